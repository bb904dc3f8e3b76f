// The HTTP face of the NL module: one router holding the host's generic
// routes of the three link tables, then the module's 106 routes in their
// fixed family order (chat and sentence content and management, chat scope
// and suggestions, database connectors, plans, reports, plan baselines, API
// tools, dashboard and reporting pages, the AI console, schema lookups and
// summaries, the connection test last). The host mounts it under "/api".
//
// Routes whose feature is not built yet answer 501 with a "detail" naming
// the feature they wait for; their declarations (verb, path, tag, parameters)
// are complete, so parameter checks already answer 422.
//
// Access: every route needs a signed-in user; the server's rights check
// (hostkit/auth.h) keeps the Admin families and other users' chats and
// sentences apart by each route's tag and path.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/http.h"
#include "hostkit/session.h"

namespace zembrota::nl_endpoints {

// The module's router, built when the module loads.
const hostkit::http::Router& router();

// What the connector record routes show in place of a stored password.
inline constexpr const char* kConnectorPasswordMask = "********";
// The host's record routes of DbConnector under "/pn_dbconnector" (Admin):
// the password encrypted on every write, answered as the mask ("" when none);
// a change that sends the mask back keeps the stored password.
hostkit::http::Router connector_record_router();

// ---- chat and sentence context ------------------------------------------------

// Chat setting field -> sentence setting field, 9 pairs in order.
const std::vector<std::pair<std::string, std::string>>& NLCHAT_TO_NLSENTENCE_FIELD_MAP();
// {"en", "es"}.
const std::set<std::string>& _SUPPORTED_LANGUAGES();

// A language code of _SUPPORTED_LANGUAGES (stripped, lower-cased), else "en".
std::string _normalize_language(const nlohmann::ordered_json& language);
// "en" or "es"; "en" for a blank text or a failing detection.
std::string _detect_language_from_text(const std::optional<std::string>& text);
// `lang` when it is a non-empty text, else the Accept-Language header's
// locale, else none.
std::optional<std::string> _resolve_request_locale(const std::optional<std::string>& lang,
                                                    const hostkit::http::Request* request);
// Records the request's signed-in user for the answering code.
void _set_request_user(const hostkit::http::Request& request);

// The host record on whose page a chat or sentence is embedded, as a list of
// one; none when the type is empty, the id absent, the model unknown (user
// records count as unknown), the record missing or not the user's to see.
std::optional<std::vector<hostkit::Record>> _resolve_target_entities(const std::optional<std::string>& target_entity_type,
                                                                     std::optional<long long> target_entity_id,
                                                                     hostkit::Session& session,
                                                                     const hostkit::http::User& user);

struct AppliedSettings {
  std::vector<std::string> applied_fields;  // the sentence fields set
  std::vector<long long> sentence_eids;
};
// Copies the mapped chat settings of `payload` to the chat's sentences (no
// commit); nothing is read when no key is mapped.
AppliedSettings _apply_nlchat_settings_to_sentences(hostkit::Session& session, long long nl_chat_eid,
                                                    const nlohmann::ordered_json& payload);
// Deletes the stored answers of the sentences with their link rows (no
// commit); returns the deleted answers' eids, sorted.
std::vector<long long> _clear_db_queries_for_sentences(hostkit::Session& session,
                                                       const std::vector<long long>& sentence_eids);

// ---- settings catalogue ---------------------------------------------------------

struct AiConfigKey {
  std::string section;
  std::string key;
  std::string type;
  std::string subsection;
  std::string label;
  std::string tooltip;
};
// {"nlp", "LLM", "documents"}.
const std::set<std::string>& _AI_RELEVANT_SECTIONS();
// The 95 settings the AI management console shows, in console order.
const std::vector<AiConfigKey>& _AI_CONFIG_KEYS();
// One entry as the JSON mapping of its six fields, in order.
nlohmann::ordered_json ai_config_key_json(const AiConfigKey& entry);
// The inclusive range a numeric ("int" or "float") setting of the catalogue
// must lie in; every numeric entry has one (a save outside it is refused).
struct SettingRange {
  double min = 0;
  double max = 0;
};
std::optional<SettingRange> setting_range(const std::string& key);

// ---- API tool constants -----------------------------------------------------------

const std::vector<std::string>& _API_TOOL_CREATE_FIELDS();
const std::set<std::string>& _KNOWN_RESOURCES();
// Python-compatible full-text tests ("\d" any Unicode decimal digit, "$"
// also before one final line break).
bool _RE_UUID_matches(std::string_view text);
bool _RE_NUMERIC_matches(std::string_view text);
bool _RE_DATE_matches(std::string_view text);

// ---- AI console constants -----------------------------------------------------------

const std::vector<std::string>& _SUPPORTED_SYNONYM_LANGUAGES();
struct ClassificationFile {
  std::string kind;  // "entity_types", "attribute_types"
  std::string file_stem;
  std::string column_name;
  std::vector<std::string> header_lines;
};
const std::vector<ClassificationFile>& _CLASSIFICATION_FILES();

// ---- dashboard and reporting-page tables ------------------------------------------

// The ten chart panels, each {"model", "chart_title", "chart_url", "source_type", "source_page"}.
const nlohmann::ordered_json& _DASHBOARD_CHART_PANELS();
// Page key -> grid cells {"id", "html_style", "min_width", "max_width", "min_height", "max_height", "row", "col"}.
const nlohmann::ordered_json& _PAGE_CHART_CELLS();
// Page key -> cell id -> {"chart_url", "chart_title"}.
const nlohmann::ordered_json& _PAGE_CHART_META();
inline constexpr const char* _PREFS_LAYOUT_TYPE = "ReportingLayoutGrid";

}  // namespace zembrota::nl_endpoints
