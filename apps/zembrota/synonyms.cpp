// zembrota synonyms save: replaces the host's synonyms file of a language
// with FILE, after checking every new or changed colloquial term against the
// database answering would use.
//   zembrota synonyms save [--lang en|es] [--db URL] [--json] FILE
// A row that the file in effect already holds (whitespace aside) is not
// checked again, as in the settings console. When any checked row is not
// valid nothing is written: the message, then each checked row with its
// position, its term and why; exit 1. Otherwise
// the file becomes the host's copy (written in one step) and each checked row
// is shown with its preview; exit 0. Usage errors exit 2.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/zembrota/commands.h"
#include "apps/zembrota/host_database.h"
#include "hostkit/demo/demo.h"
#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "modules/nlp/answering/ask_answerer/colloquial_definition_check.h"
#include "modules/nlp/base/schema_loader/synonyms.h"

namespace zembrota::app {
namespace {

namespace cl = zembrota::ask_answerer;
namespace sl = zembrota::schema_loader;

constexpr int kSaved = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

struct SaveArgs {
  std::string lang = "en";
  bool json = false;
  std::optional<std::string> file;
};

int usage(const std::string& message) {
  std::fprintf(stderr, "zembrota synonyms: %s\nusage: zembrota synonyms save [--lang en|es] [--db URL] [--json] FILE\n",
               message.c_str());
  return kUsage;
}

std::optional<int> read_args(const std::vector<std::string>& args, SaveArgs& out) {
  if (args.empty() || args[0] != "save") return usage(args.empty() ? "say what to do" : "unknown action '" + args[0] + "'");
  for (std::size_t k = 1; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "--lang") {
      if (k + 1 >= args.size()) return usage("missing value after --lang");
      out.lang = args[++k];
    } else if (a == "--json") {
      out.json = true;
    } else if (a.rfind("--", 0) == 0) {
      return usage("unknown option '" + a + "'");
    } else if (out.file) {
      return usage("give one FILE");
    } else {
      out.file = a;
    }
  }
  if (out.lang != "en" && out.lang != "es") return usage("--lang must be en or es");
  if (!out.file) return usage("give the FILE to save");
  return std::nullopt;
}

std::string preview_line(const cl::ColloquialCheckResult& r) {
  std::string line = "row " + std::to_string(r.row_index.value_or(0)) + " '" + r.synonym + "': ";
  if (!r.valid) {
    std::string errors;
    for (const auto& e : r.errors) errors += (errors.empty() ? "" : " ") + e;
    return line + errors;
  }
  return line + "valid, " + (r.row_count ? std::to_string(*r.row_count) : std::string("?")) + " rows on " + r.database;
}

int save_command(const std::vector<std::string>& args) {
  SaveArgs a;
  auto with_db = parse_database_option("synonyms", args);
  if (!with_db) return kUsage;
  if (auto bad = read_args(*with_db, a)) return *bad;
  // The checks log what they parse and run; a person reads only the outcome.
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  struct RestoreLog {
    ~RestoreLog() { hostkit::set_log_sink({}); }
  } restore;
  // Whoever edits a language's file reads the reasons in that language.
  const hostkit::ScopedRequestLocale locale(a.lang);
  try {
    hostkit::demo::register_demo_models();
    // As the host loads it: the check parses and matches with the services
    // that the reader and the term matcher bind when their modules load.
    hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.colloquial_lexicon");
    prepare_host_database();
    auto rows = std::make_shared<const Frame>(sl::read_synonyms_csv(*a.file));
    const std::string host_path = sl::host_synonyms_path(a.lang);
    const auto results = cl::check_synonyms_save(rows, a.lang);
    bool valid = true;
    for (const auto& r : results) valid = valid && r.valid;
    if (a.json) {
      nlohmann::ordered_json list = nlohmann::ordered_json::array();
      for (const auto& r : results) list.push_back(r.to_json());
      std::printf("%s\n", list.dump(2).c_str());
    }
    if (!valid) {
      std::fprintf(stderr, "%s\n", hostkit::_("Some colloquial terms are not valid; nothing was saved.").c_str());
      for (const auto& r : results) std::fprintf(stderr, "  %s\n", preview_line(r).c_str());
      return kRefused;
    }
    std::filesystem::create_directories(std::filesystem::path(host_path).parent_path());
    sl::write_synonyms_csv(host_path, *rows, a.lang);
    if (!a.json) {
      std::printf("saved %s (%zu colloquial term%s checked)\n", host_path.c_str(), results.size(),
                  results.size() == 1 ? "" : "s");
      for (const auto& r : results) std::printf("  %s\n", preview_line(r).c_str());
    }
    return kSaved;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zembrota synonyms: %s\n", e.what());
    return kRefused;
  }
}

int synonyms_command(const std::vector<std::string>& args) { return save_command(args); }

const bool registered = register_command("synonyms", &synonyms_command);

}  // namespace
}  // namespace zembrota::app
