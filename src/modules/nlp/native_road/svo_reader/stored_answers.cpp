/*
 * Finds an answer stored earlier for the same query text, so that it can be reused, and reads the
 * action kept with such an answer. A lookup first fixes the scope it may search, then tries the
 * plain text and after it the variants composed with earlier sentences, each through the optional
 * memo before the database. An answer that is found must still pass a check against the chat's
 * database connectors.
 */
#include "modules/nlp/native_road/svo_reader/stored_answers.h"

#include <nlohmann/json.hpp>

#include "hostkit/nl_models.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::svo_reader {
namespace {

namespace sql = hostkit::sql;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string strip(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && is_space(s[b])) ++b;
  while (e > b && is_space(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Line breaks are deleted, not turned into spaces, so "total \nsales" becomes "total sales". The
// lookup compares whole texts, so any change here changes which stored descriptions match.
std::string without_line_breaks(std::string s) {
  std::erase(s, '\r');
  std::erase(s, '\n');
  return strip(s);
}

hostkit::Value int_value(long long v) { return hostkit::Value(static_cast<std::int64_t>(v)); }

std::optional<long long> eid_of(const hostkit::Record& record) {
  const hostkit::Value& eid = record.get("eid");
  if (eid.is_int()) return eid.as_int();
  return std::nullopt;
}

// Which answers a lookup may see: those of one sentence, or of one chat.
struct SearchScope {
  // Exactly one of the two ids is set by search_scope; answer_query relies on this and
  // dereferences chat_eid whenever sentence_eid is empty.
  std::optional<long long> sentence_eid;
  std::optional<long long> chat_eid;
};

std::optional<SearchScope> search_scope(const hostkit::Record& entity, bool same_sentence_only) {
  const std::string& kind = entity.model().class_name;
  if (kind == "NLSentence" && same_sentence_only) {
    // A sentence without an integer eid falls through to the wider chat scope instead of failing.
    if (auto eid = eid_of(entity)) return SearchScope{eid, std::nullopt};
  }
  if (auto chat = scope_resolver::chat_eid_of(entity)) return SearchScope{std::nullopt, chat};
  return std::nullopt;  // no chat: another user's answers must never be found
}

// Links run from chat to sentence (has_nl_sentence) and from sentence to answer
// (is_interpreted_as), with eid_from on the left and eid_to on the right. A sentence scope needs
// the second link only; a chat scope joins both.
sql::Select answer_query(const DialectFilter& dialect, const SearchScope& scope) {
  const auto& m = hostkit::host_models();
  sql::Entity answer(m.NLAnswer);
  sql::Entity interpreted(m.is_interpreted_as);
  sql::Select select({answer});
  select.select_from(answer);
  select.join(interpreted, sql::compare(*interpreted.column("eid_to"), sql::CompareOp::Eq, *answer.column("eid")));
  // Whole-text, case-insensitive equality: no character of the text is a wildcard.
  select.where(sql::compare(sql::func("lower", {*answer.column("nl_answer_description")}), sql::CompareOp::Eq,
                            sql::func("lower", {sql::bindparam("dbquery_text")})));
  if (const auto* list = std::get_if<std::vector<std::string>>(&dialect)) {
    std::vector<hostkit::Value> values(list->begin(), list->end());
    select.where(sql::in(*answer.column("db_query_dialect"), values));
  } else {
    select.where(sql::compare(*answer.column("db_query_dialect"), sql::CompareOp::Eq,
                              sql::literal(hostkit::Value(std::get<std::string>(dialect)))));
  }
  if (scope.sentence_eid) {
    select.where(sql::compare(*interpreted.column("eid_from"), sql::CompareOp::Eq, sql::literal(int_value(*scope.sentence_eid))));
  } else {
    sql::Entity has_sentence(m.has_nl_sentence);
    select.join(has_sentence,
                sql::compare(*has_sentence.column("eid_to"), sql::CompareOp::Eq, *interpreted.column("eid_from")));
    select.where(sql::compare(*has_sentence.column("eid_from"), sql::CompareOp::Eq, sql::literal(int_value(*scope.chat_eid))));
  }
  // When several answers match, the one with the lowest eid wins; without the ordering, the limit
  // would pick an arbitrary row.
  select.order_by(answer.column("eid")->asc()).limit(1);
  return select;
}

std::optional<hostkit::Record> query_answer(const std::string& description, const DialectFilter& dialect,
                                            const SearchScope& scope) {
  auto result = data_substrate::pn_execute_orm(
      answer_query(dialect, scope), {.orm_command_parameters = {{"dbquery_text", hostkit::Value(description)}},
                                     .pn_action = "obtain_existing_db_query_rset",
                                     .pn_log_message = "",
                                     .use_db_query_if_available = false});
  if (result.rset.rowcount > 0) return result.rset.get_entity(0, 0);
  return std::nullopt;
}

std::optional<hostkit::Record> find_answer(const std::string& description, const DialectFilter& dialect,
                                           const SearchScope& scope, StoredAnswerMemo* memo) {
  if (!memo) return query_answer(description, dialect, scope);
  // Dialect and scope belong to the key along with the text: without them, an answer kept for one
  // chat could be returned for the same words in another.
  StoredAnswerMemo::Key key{description, dialect, scope.sentence_eid, scope.chat_eid};
  if (const auto* kept = memo->find(key)) return *kept;
  auto answer = query_answer(description, dialect, scope);
  // A miss is handed to the memo as well as a hit, so an empty result is kept under its key too.
  memo->keep(std::move(key), answer);
  return answer;
}

// True only when both sides are known and share no connector. With chat connectors {1, 2}, an
// answer using {3} is outside, while one using {2, 3} is not. A chat without a connector set, or
// an answer with no connectors resolved, excludes nothing.
bool outside_chat_connectors(const hostkit::Record& entity, const hostkit::Record& answer) {
  auto scope = scope_resolver::resolve_chat_scope(entity);
  if (!scope.db_connector_eids) return false;
  auto used = scope_resolver::resolve_nlanswer_db_connector_eids(answer);
  if (used.empty()) return false;
  for (long long eid : used)
    if (scope.db_connector_eids->count(eid)) return false;
  return true;
}

}  // namespace

// "total sales " with the sentence "Show 2023" gives "total sales for [Show 2023]"; only the query
// text is stripped.
std::string compose_reused_db_query_text(const std::string& dbquery_text, const std::string& reused_sentence_text) {
  return strip(dbquery_text) + " for [" + reused_sentence_text + "]";
}

std::optional<hostkit::Record> obtain_existing_db_query_for_sentence(const void*, const hostkit::Record& entity,
                                                                    const std::string& dbquery_text,
                                                                    const StoredAnswerLookupOptions& options) {
  // An option set by the caller, even to false, overrides the configuration, which is read only
  // when the option is unset.
  bool enabled = options.use_db_query_in_nlp_if_available.has_value()
                     ? *options.use_db_query_in_nlp_if_available
                     : data_substrate::pn_obtain_config()->getboolean("nlp", "use_db_query_in_nlp_if_available");
  if (!enabled || !data_substrate::orm_execution_supported()) return std::nullopt;
  const std::string text = without_line_breaks(dbquery_text);
  auto scope = search_scope(entity, options.only_use_db_queries_from_the_same_nl_sentence);
  if (!scope) return std::nullopt;
  std::optional<hostkit::Record> answer = find_answer(text, options.db_query_dialect, *scope, options.memo);
  const auto& earlier = options.search_in_reused_sentence_texts;
  // Walks the earlier sentences from the last in the list to the first and stops at the first hit,
  // so later entries take precedence.
  for (auto it = earlier.rbegin(); !answer && it != earlier.rend(); ++it)
    answer = find_answer(compose_reused_db_query_text(text, *it), options.db_query_dialect, *scope, options.memo);
  // The check runs once, on the answer that ended the search; if it is rejected, the lookup
  // returns nothing and tries no further candidates.
  if (answer && outside_chat_connectors(entity, *answer)) return std::nullopt;
  return answer;
}

// Takes the first element of the stored JSON: '["open", "close"]' gives "open", and the JSON
// string "run" gives "r". Objects, numbers, null, and empty arrays or strings give nothing.
std::optional<std::string> nl_answer_action_to_execute(const hostkit::Record& NLAnswer_entity) {
  const hostkit::Value& stored = NLAnswer_entity.get("action_to_execute");
  std::string text = stored.is_text() ? stored.as_text() : "";
  // With exceptions switched off, malformed JSON yields a discarded value instead of throwing. The
  // empty text used for a non-text field ends the same way.
  auto decoded = nlohmann::ordered_json::parse(text, nullptr, false);
  if (decoded.is_discarded()) return std::nullopt;
  if (decoded.is_array()) {
    if (decoded.empty()) return std::nullopt;
    const auto& first = decoded[0];
    return first.is_string() ? first.get<std::string>() : compat::py_str(first);
  }
  if (decoded.is_string()) {
    // Python indexes a text by character: the first code point.
    std::string s = decoded.get<std::string>();
    if (s.empty()) return std::nullopt;
    // The lead byte tells the UTF-8 length: "é" starts with 0xC3, which is at least 0xC0 but below
    // 0xE0, so two bytes are kept. Cutting after one byte would leave invalid UTF-8.
    size_t len = 1;
    unsigned char lead = static_cast<unsigned char>(s[0]);
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    return s.substr(0, std::min(len, s.size()));
  }
  return std::nullopt;
}

}  // namespace zembrota::svo_reader
