// zembrota schema: shows the data schema that asks are matched against, so an
// administrator can see what the engine knows.
//   zembrota schema [--lang en|es] [--json]            the host's models
//   zembrota schema --db URL [--alias NAME] [--lang en|es] [--json]
//                                   a connector's database at URL, with its overrides file
//                                   and the words by which asks name its tables and columns
// The connector behind --db is named after the URL's database (the file name
// without extension for SQLite) unless --alias names it; the name is also the
// name of its overrides file. --alias local_app_db shows the database as the
// host's own one: without the NL system's tables and secret-like columns.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/zembrota/commands.h"
#include "apps/zembrota/host_database.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/base/schema_loader/overrides.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/base/schema_loader/value_index.h"

namespace zembrota::app {
namespace {

namespace sl = zembrota::schema_loader;

struct SchemaArgs {
  std::optional<std::string> db;
  std::optional<std::string> alias;
  std::string lang = "en";
  bool json = false;
};

bool read_args(const std::vector<std::string>& args, SchemaArgs& out) {
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "--db" && k + 1 < args.size()) {
      out.db = args[++k];
    } else if (a == "--alias" && k + 1 < args.size()) {
      out.alias = args[++k];
    } else if (a == "--lang" && k + 1 < args.size()) {
      out.lang = args[++k];
    } else if (a == "--json") {
      out.json = true;
    } else {
      usage_error("schema", a == "--db" || a == "--alias" || a == "--lang" ? "missing value after " + a
                            : a.rfind("-", 0) == 0 ? "unknown option '" + a + "'"
                                                   : "unexpected argument '" + a + "'");
      return false;
    }
  }
  if (out.alias && !out.db) {
    usage_error("schema", "--alias names the connector of --db URL");
    return false;
  }
  if (out.lang != "en" && out.lang != "es") {
    usage_error("schema", "--lang must be en or es");
    return false;
  }
  if (out.db) {
    try {
      hostkit::db::Url::parse(*out.db);
    } catch (const std::exception& e) {
      usage_error("schema", e.what());
      return false;
    }
  }
  return true;
}

// What the overrides file of a connector contributes.
struct OverridesState {
  std::optional<std::filesystem::path> path;
  std::string state;  // "applied", "not found", "not applied: <problem>", "none"
};

OverridesState overrides_state(const std::string& alias) {
  OverridesState out;
  out.path = sl::connector_schema_overrides_path(alias);
  if (!out.path) {
    out.state = "none (no overrides folder is configured)";
    return out;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*out.path, ec)) {
    out.state = "not found";
    return out;
  }
  auto document = sl::load_connector_schema_overrides(alias);
  if (!document) {
    out.state = "not applied: the file cannot be read as JSON";
  } else if (sl::overrides_are_empty(*document)) {
    out.state = "empty";
  } else if (auto problem = sl::overrides_format_problem(*document)) {
    out.state = "not applied: " + *problem;
  } else {
    out.state = "applied";
  }
  return out;
}

std::string connector_name(const hostkit::db::Url& url) {
  std::string database = url.database.value_or("");
  if (url.dialect() == "sqlite" || url.dialect() == "odbc") database = std::filesystem::path(database).stem().string();
  return database.empty() ? "unknown" : database;
}

void print_text(const std::string& source, const std::string& lang, const std::string& overrides,
                const std::string& vocabulary, const sl::DataSchema& schema, const Frame& schema_words) {
  std::printf("%s (locale: %s)\n", source.c_str(), lang.c_str());
  std::printf("Overrides file: %s\n", overrides.c_str());
  std::printf("Vocabulary file: %s\n", vocabulary.c_str());
  const std::pair<const char*, const Frame*> tables[] = {{"Entity types", &schema.entity_types},
                                                         {"Entity attributes", &schema.entity_attributes},
                                                         {"Relations", &schema.relations}};
  for (const auto& [title, table] : tables)
    std::printf("\n%s (%zu)\n%s\n", title, table->rows(), table->to_markdown({.index = false}).c_str());
  if (schema_words.rows() > 0)
    std::printf("\nWords of the schema (%zu)\n%s\n", schema_words.rows(), schema_words.to_markdown({.index = false}).c_str());
}

int schema_command(const std::vector<std::string>& args) {
  SchemaArgs options;
  if (!read_args(args, options)) return kExitUsage;
  sl::DataSchema schema;
  std::shared_ptr<const sl::ValueIndex> stored_values;
  std::string source;
  nlohmann::ordered_json overrides_json = nullptr;
  std::string overrides_text;
  try {
    if (!options.db) {
      hostkit::host_models();
      hostkit::demo::register_demo_models();
      schema = sl::build_host_model_schema(sl::_iter_sqlmodel_models(), options.lang);
      source = "Schema of the host's models";
      overrides_text = "none (the host's models take no overrides file)";
    } else {
      require_existing_database(*options.db);
      hostkit::db::Url url = hostkit::db::Url::parse(*options.db);
      const std::string alias = options.alias ? *options.alias : connector_name(url);
      hostkit::db::Engine engine(url);
      schema = sl::schema_loader_data_model_from_engine(
          engine, alias, {.locale = options.lang, .host_database = alias == sl::LOCAL_APP_DB_ALIAS});
      // The stored values, which the lexicon's words give way to as they do
      // when asks are answered.
      if (const sl::ValueIndexCaps caps = sl::ValueIndexCaps::from_config(); caps.enabled)
        stored_values = sl::build_value_index(engine, schema, caps);
      source = "Schema of the database " + url.render() + " as connector \"" + alias + "\"";
      OverridesState state = overrides_state(alias);
      overrides_text = (state.path ? state.path->string() + " -- " : std::string()) + state.state;
      overrides_json = {{"path", state.path ? nlohmann::ordered_json(state.path->string()) : nlohmann::ordered_json()},
                        {"state", state.state}};
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zembrota schema: %s\n", e.what());
    return 1;
  }
  // The synonyms and keywords asks are read with, from the working directory's
  // ../config/synonyms/ or else the packaged copy.
  const std::string vocabulary = sl::synonyms_file_path(options.lang);
  // The words a reflected schema is named by besides the vocabulary's (none
  // for the host's models, which the vocabulary names).
  const Frame schema_words =
      sl::schema_vocabulary(schema, options.lang, sl::read_synonyms_csv(vocabulary), stored_values.get());
  if (options.json) {
    nlohmann::ordered_json out;
    out["source"] = source;
    out["locale"] = options.lang;
    out["overrides"] = overrides_json;
    out["vocabulary"] = vocabulary;
    out["entity_types"] = schema.entity_types.to_records();
    out["entity_attributes"] = schema.entity_attributes.to_records();
    out["relations"] = schema.relations.to_records();
    out["schema_words"] = schema_words.to_records();
    // Names read from a database may hold invalid UTF-8: replaced, not fatal.
    std::printf("%s\n", out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
  } else {
    print_text(source, options.lang, overrides_text, vocabulary, schema, schema_words);
  }
  return 0;
}

const bool registered = register_command("schema", &schema_command);

}  // namespace
}  // namespace zembrota::app
