/*
 * Handles the database a command works on: takes its URL from the arguments, checks that a SQLite
 * file exists, and fills the host database. The option must be parsed before the preparation,
 * which uses whatever engine is configured by then.
 */
#include "apps/zembrota/host_database.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "apps/zembrota/commands.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"

namespace zembrota::app {

std::optional<std::vector<std::string>> parse_database_option(const std::string& command,
                                                              const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--db") {
      if (i + 1 >= args.size()) {
        usage_error(command, "--db needs a database URL");
        return std::nullopt;
      }
      try {
        hostkit::db::Url::parse(args[i + 1]);
      } catch (const std::exception& e) {
        usage_error(command, e.what());
        return std::nullopt;
      }
      // Reached only with a URL that parsed; ++i also steps over it, so it is not returned as an
      // argument.
      hostkit::db::configure_host_database(args[++i]);
    } else {
      rest.push_back(args[i]);
    }
  }
  return rest;
}

void require_existing_database(const std::string& url_text) {
  const hostkit::db::Url url = hostkit::db::Url::parse(url_text);
  if (url.dialect() != "sqlite") return;
  const std::string path = url.database.value_or("");
  // An empty path or ":memory:" names no file that could be missing.
  if (path.empty() || path == ":memory:") return;
  // With an error code the check returns false instead of throwing, so an unreadable path gets the
  // message below too, as does a directory.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    throw std::runtime_error("the database file '" + path + "' does not exist (only the host database is created)");
}

std::string prepare_host_database(bool describe) {
  auto engine = hostkit::db::get_engine();
  auto summary = hostkit::demo::ensure_demo_database(*engine, describe);
  return engine->url().render() + ": " + summary.message;
}

}  // namespace zembrota::app
