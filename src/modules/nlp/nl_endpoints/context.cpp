// The chat and sentence context shared by the endpoint handlers: the settings
// a chat hands down to its sentences, the sentence languages, the request's
// locale and user, and the clearing of stored answers.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "hostkit/auth.h"
#include "hostkit/crud.h"
#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/data_substrate/utilities.h"

namespace zembrota::nl_endpoints {

// Hands endpoint handlers small lookups that answer with a fallback instead of an error: "en" for
// a language, no value for a locale or target. Chat settings travel through the field map, which
// turns each known chat key into its sentence key before the chat's linked sentences are updated.
// That step returns the eids of the updated sentences, the same kind of list that the clearing of
// answers takes. Database work runs in the session passed in, and nothing here commits it.
const std::vector<std::pair<std::string, std::string>>& NLCHAT_TO_NLSENTENCE_FIELD_MAP() {
  static const std::vector<std::pair<std::string, std::string>> map = {
      {"show_nl_chat_composition", "show_nl_sentence_composition"},
      {"show_results_context", "show_results_context"},
      {"nl_chat_view_type", "nl_sentence_view_type"},
      {"nl_chat_name", "nl_sentence_name"},
      {"nl_chat_language", "nl_sentence_language"},
      {"large_row_threshold", "large_row_threshold"},
      {"nl_chat_large_results_view_type", "nl_sentence_large_results_view_type"},
      {"maximum_chart_columns", "maximum_chart_columns"},
      {"row_limit", "row_limit"}};
  return map;
}

// The codes are lower case and matched exactly, so text from outside must be trimmed and lowered
// first. Adding a code here changes what both language helpers below accept.
const std::set<std::string>& _SUPPORTED_LANGUAGES() {
  static const std::set<std::string> languages = {"en", "es"};
  return languages;
}

// Turns a JSON value into a supported code: " ES " gives "es", while "fr", null and a number give
// "en". A regional form such as "es-MX" also gives "en", since the whole text must match.
std::string _normalize_language(const nlohmann::ordered_json& language) {
  if (!language.is_string()) return "en";
  std::string code = language.get<std::string>();
  const auto first = code.find_first_not_of(" \t\r\n\f\v");
  const auto last = code.find_last_not_of(" \t\r\n\f\v");
  // Blank text has no first character to keep, and substr from npos would throw, so it becomes an
  // empty code, which ends as "en".
  code = first == std::string::npos ? "" : code.substr(first, last - first + 1);
  code = ascii_lower(code);
  return _SUPPORTED_LANGUAGES().count(code) ? code : "en";
}

// Missing or blank text skips the detector. A detector that throws, or names a language outside
// the set, also gives "en".
std::string _detect_language_from_text(const std::optional<std::string>& text) {
  if (!text || text->find_first_not_of(" \t\r\n\f\v") == std::string::npos) return "en";
  try {
    const std::string detected = data_substrate::detect_language(*text);
    return _SUPPORTED_LANGUAGES().count(detected) ? detected : "en";
  } catch (const std::exception&) {
    return "en";
  }
}

// An explicit lang wins over the header and is returned as given, neither trimmed nor checked
// against the supported languages. No value means the request states no preference; the request
// pointer may be null.
std::optional<std::string> _resolve_request_locale(const std::optional<std::string>& lang,
                                                    const hostkit::http::Request* request) {
  if (lang && !lang->empty()) return lang;
  if (!request) return std::nullopt;
  const std::string header = request->header("accept-language");
  if (header.empty()) return std::nullopt;
  return hostkit::resolve_locale_from_accept_language(header);
}

// Without a user, or with an empty login, nothing is set.
void _set_request_user(const hostkit::http::Request& request) {
  try {
    if (!request.user || request.user->login.empty()) return;
    confidence_ledger::nlp_request_user().set(hostkit::auth::user_record(*request.user));
  } catch (const std::exception&) {
    // Recording the user never fails the request.
  }
}

// A result holds exactly one record. No value covers an incomplete target, an unknown type, a
// denied record and a missing one alike, so callers can't tell these apart.
std::optional<std::vector<hostkit::Record>> _resolve_target_entities(const std::optional<std::string>& target_entity_type,
                                                                     std::optional<long long> target_entity_id,
                                                                     hostkit::Session& session,
                                                                     const hostkit::http::User& user) {
  // The id is tested for presence, not value, so an id of 0 goes on to the lookup.
  if (!target_entity_type || target_entity_type->empty() || !target_entity_id) return std::nullopt;
  const hostkit::Model* model = data_substrate::pn_obtain_model_by_name(*target_entity_type);
  // User records are no resource of the pages: such a type is unknown.
  if (!model || !model->has_table() || hostkit::auth::is_private_model(*model)) {
    hostkit::pn_log(1, "_resolve_target_entities: unknown target_entity_type '" + *target_entity_type + "'");
    return std::nullopt;
  }
  std::optional<hostkit::Record> record;
  // Access is decided before the record is loaded. A denied record stays unset and takes the same
  // "not found" path as one that doesn't exist.
  if (hostkit::auth::record_access(session, user, *model, *target_entity_id) == hostkit::auth::Access::Allowed)
    record = session.get(*model, hostkit::Value(*target_entity_id));
  if (!record) {
    hostkit::pn_log(1, {"_resolve_target_entities:", *target_entity_type, std::to_string(*target_entity_id), "not found"});
    return std::nullopt;
  }
  return std::vector<hostkit::Record>{std::move(*record)};
}

// A payload of {"nl_chat_name": "Sales", "other": 1} applies only {"nl_sentence_name": "Sales"};
// keys outside the map are ignored. The applied fields are listed even when the chat has no
// sentences.
AppliedSettings _apply_nlchat_settings_to_sentences(hostkit::Session& session, long long nl_chat_eid,
                                                    const nlohmann::ordered_json& payload) {
  AppliedSettings result;
  if (!payload.is_object()) return result;
  nlohmann::ordered_json applied = nlohmann::ordered_json::object();
  const auto& map = NLCHAT_TO_NLSENTENCE_FIELD_MAP();
  for (const auto& [key, value] : payload.items())
    for (const auto& [chat_field, sentence_field] : map)
      if (key == chat_field) {
        applied[sentence_field] = value;
        result.applied_fields.push_back(sentence_field);
      }
  // With no known key the sentences are neither loaded nor updated, and both result lists stay
  // empty.
  if (applied.empty()) return result;
  const auto& h = hostkit::host_models();
  auto sentences = session.select(h.NLSentence, "eid IN (SELECT eid_to FROM has_nl_sentence WHERE eid_from = :chat)",
                                  {{"chat", hostkit::Value(nl_chat_eid)}});
  for (auto& sentence : sentences) {
    hostkit::assign_writable_fields(sentence, applied, session);
    session.update(sentence);
    result.sentence_eids.push_back(sentence.pk().as_int());
  }
  return result;
}

// Deletes the answer records linked to the sentences, along with their links, and returns the
// deleted eids in ascending order. The sentences themselves stay.
std::vector<long long> _clear_db_queries_for_sentences(hostkit::Session& session,
                                                       const std::vector<long long>& sentence_eids) {
  // Returning here keeps an empty list out of the IN clause.
  if (sentence_eids.empty()) return {};
  const auto& h = hostkit::host_models();
  std::vector<hostkit::Value> ids(sentence_eids.begin(), sentence_eids.end());
  auto answers = session.select(h.NLAnswer, "eid IN (SELECT eid_to FROM is_interpreted_as WHERE eid_from IN (:ids))",
                                {hostkit::db::list_param("ids", ids)});
  std::vector<long long> cleared;
  for (const auto& answer : answers) {
    // The eid is noted before the record is deleted.
    cleared.push_back(answer.pk().as_int());
    hostkit::delete_record_with_links(session, answer);
  }
  // The select states no order, so sorting makes the result predictable.
  std::sort(cleared.begin(), cleared.end());
  return cleared;
}

}  // namespace zembrota::nl_endpoints
