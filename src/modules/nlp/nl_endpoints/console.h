// The AI management console's server side: its settings, its two vocabularies
// (synonyms per locale, the classification files), the names the native
// parser can answer against, and the KPI cards. The routes (tag
// "ai-management", the counts of the host's personalization pages under
// "personalization") call these functions; they are Admin-only by tag.
//
// Saves are checked whole before anything is written: a request that is
// malformed answers 400 with a "detail" text, content that fails its check
// 422 with a "detail" mapping holding a "message" and the rejected items;
// either way no file changes. Every file is replaced in one step (a
// temporary ".tmp" file beside it, renamed over it), so a reader sees the old
// or the new file, never a part of one.
#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/http.h"
#include "hostkit/session.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::nl_endpoints {

using Json = nlohmann::ordered_json;

// Longest text a console save accepts in one cell, name or single-line
// setting, and in a multi-line setting.
inline constexpr std::size_t kConsoleTextLimit = 1000;
inline constexpr std::size_t kConsoleMultilineLimit = 10000;

// ---- settings: GET and PUT /ai-config/ini ------------------------------------

// The host's override copy, <working directory>/config/pn_config.ini.
std::filesystem::path ai_config_override_path();

// {"sections": {"nlp": [...], "LLM": [...], "documents": [...]}}: every
// catalogue entry with its value in effect ("" when unset). A URL value that
// carries a password (stored by hand) is shown with the password masked.
Json get_ai_config_ini();

// Applies {"updates": {section: {key: value}}} to the override: a value equal
// to the packaged default removes the key, any other is stored as text (true
// as "True", 0.50 as "0.5"). Only catalogue settings are accepted, each value
// of its catalogue type: a truth value, a whole number, a number, a text on
// one line or a multi-line text; a folder setting ("..._dir") must stay
// inside the working directory (symbolic links followed); a URL must not
// carry a password; a '%' must be "%%" or start a "%(key)s" reference that
// the configuration can resolve. One bad item refuses all: 422 {"message",
// "rejected": [{"section", "key", "reason"}]}. No updates: 400 "No updates
// provided". After the save the configuration memo is cleared and, when the
// request names the section "LLM", the cached LLM clients are dropped.
// Returns {"status": "ok"}.
Json update_ai_config_ini(const Json& body);

// ---- synonyms: GET and PUT /ai-config/synonyms/{locale} ---------------------------

std::string _host_synonyms_path(const std::string& locale);
std::string _package_synonyms_path(const std::string& locale);
// The host's copy when it exists, else the packaged template.
std::string _resolve_synonyms_path(const std::string& locale);

// {"locale", "rows", "path"}; 400 for a locale other than "en" and "es"; 500
// "Could not read synonyms: ..." when the file cannot be read.
Json get_synonyms(const std::string& locale);
// Replaces the host's copy with {"rows": [...]}: cells as text with their
// whitespace collapsed, rows without term, synonym or keyword type dropped;
// new and changed colloquial terms checked first (one invalid definition:
// 422, nothing written). A body without "rows", or rows none of which is
// kept, is refused with 422 and nothing written: only "rows": [] empties
// the file. {"status", "locale", "rows_written", "colloquial_lexicon"}.
Json update_synonyms(const std::string& locale, const Json& body);

// ---- classification files: GET and PUT /ai-config/classification ------------------

// Held while a save replaces the two files.
std::mutex& _CLASSIFICATION_FILES_LOCK();
// The names of a classification file (host copy, else template); empty when
// it cannot be read.
std::vector<std::string> _read_classification_names(const std::string& file_stem);

struct AppSchemaEntityType {
  std::string name;
  std::string label;
  std::vector<std::string> attributes;  // in schema order, repeats kept
};
// The entity types of the host models' English schema, in schema order.
std::vector<AppSchemaEntityType> _app_schema_entity_types_and_attributes();

// {"entity_types", "attribute_types", "schema_entity_types", "enabled", "path"}.
Json get_classification();
// Saves {"entity_types": [...], "attribute_types": [...]} after checking every
// name against the schema (422 with the unknown names, nothing written; 422
// too when either member is missing: emptying a file takes its []);
// both files are staged before either replaces its target, so a failure
// leaves both as they were. {"status", "entity_types", "attribute_types"}.
Json update_classification(const Json& body);

// ---- answerable schemas ---------------------------------------------------------

// One schema the native parser can answer against: its label, its entity
// types and attributes, or the text of the error that kept it from loading
// (then both tables are empty).
struct AnswerableSchema {
  std::string source;
  std::shared_ptr<const Frame> entity_types;
  std::shared_ptr<const Frame> entity_attributes;
  std::optional<std::string> error;
};
// A pull source: each call loads and hands over the next schema ("App
// database" first, then the connectors by database_priority, the alias
// "local_app_db" skipped); no value at the end. A failure to read the
// connectors ends it with that failure.
using AnswerableSchemas = std::function<std::optional<AnswerableSchema>()>;
AnswerableSchemas _answerable_schemas(hostkit::Session& session);

// {"connectors": [{"eid", "database_alias", "database_name",
// "database_server_type", "host_name", "database_host_port",
// "database_priority"}]}, by database_priority.
Json list_dbconnectors(hostkit::Session& session);
// {"fields": [{"source", "entity_type", "field"}], "errors": [{"source", "error"}]}.
Json list_entity_type_fields(const std::string& term, hostkit::Session& session);
// {"names": [...], "errors": [...]}; kind "entity_type" or "attribute".
Json list_schema_names(const std::string& kind, hostkit::Session& session);

// ---- KPI cards ---------------------------------------------------------------------

using DateBound = std::optional<std::string>;

// Where the KPI cards take their figures, looked up at each request: the
// report builders the report routes call, the tools registry, the host's
// personalization pieces. A source left empty (the host has no such piece)
// and a source that fails give the card's defaults.
struct ConsoleSources {
  // build_savings_summary of plan_ledger, of query_ledger; build_confidence_summary
  // of confidence_ledger; build_execution_overview_summary of usage_overview.
  std::function<Json(const DateBound& start_date, const DateBound& end_date)> plan_savings_summary;
  std::function<Json(const DateBound& start_date, const DateBound& end_date)> query_savings_summary;
  std::function<Json(const DateBound& start_date, const DateBound& end_date)> confidence_summary;
  std::function<Json(const DateBound& start_date, const DateBound& end_date)> execution_overview_summary;
  // The API tools registry after discovery and merge (tool_scanner's
  // discover_api_tools_metadata, then load_and_merge_registry, which rewrites
  // the registry file).
  std::function<Json()> api_tools_registry;
  // The host application's business-rules module (_load, then _rules_list of
  // its data) and page-template resolver (list_all_templates).
  std::function<Json()> business_rules_load;
  std::function<Json(const Json& data)> business_rules_list;
  std::function<Json()> list_all_templates;
};
// The sources in effect (a copy).
ConsoleSources console_sources();
// Replaces them all; tests install stand-ins and put the previous ones back.
void set_console_sources(ConsoleSources sources);

// {"active_plan_count", "total_executions", "total_tokens_saved"} over the
// whole history.
Json plans_summary();
// {"total", "enabled", "disabled", "modules"} of the API tools registry.
Json api_tools_summary();
// The four report families, figures in the locale of `lang`, else of the
// request's Accept-Language header.
Json ai_wardence_summary(const hostkit::http::Request* request, const std::optional<std::string>& lang,
                         const DateBound& start_date, const DateBound& end_date);

// {"total", "label_singular", "label_plural"} of the host's four
// personalization pages.
Json personalization_business_rules_summary();
Json personalization_journeys_summary();
Json personalization_pageconfig_summary();
Json personalization_templates_summary();

}  // namespace zembrota::nl_endpoints
