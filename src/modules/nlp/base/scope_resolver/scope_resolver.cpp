/*
 * Finds the chat behind a chat or sentence record and decodes its three stored scope columns into
 * sets of allowed ids. For a sentence, the chat's eid comes from the link table or from a memo
 * active on the thread; the chat record then comes from a holder active on the thread or from a
 * query. Each column is parsed on its own, so a malformed one leaves the other two in force. A
 * separate lookup collects the connector eids linked to a stored answer.
 */
#include "modules/nlp/base/scope_resolver/scope_resolver.h"

#include <cmath>
#include <mutex>

#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::scope_resolver {
namespace {

namespace sql = hostkit::sql;

// A null eid, or one of another type, counts as no eid, which lets callers skip their query.
std::optional<long long> eid_of(const hostkit::Record& record) {
  const hostkit::Value& eid = record.get("eid");
  if (eid.is_int()) return eid.as_int();
  return std::nullopt;
}

// The first column of every row of a select on the own database.
std::vector<hostkit::Value> first_column(const sql::Select& select, const hostkit::db::Params& params) {
  auto result = data_substrate::pn_execute_orm(select, {.orm_command_parameters = params});
  std::vector<hostkit::Value> values;
  // A failed select gives the same empty list as one without rows, so callers cannot tell the two
  // apart from the result.
  if (!result.success || !result.rset.rset) return values;
  for (const auto& row : *result.rset.rset)
    if (const auto* cells = std::get_if<hostkit::db::Row>(&row); cells && !cells->empty()) values.push_back(cells->front());
  return values;
}

// The members of a stored list that a scope field can hold: texts for module
// ids and URLs, whole numbers for connector eids. Members of another JSON
// type would never equal an id, so they are left out.
std::set<std::string> text_members(const nlohmann::json& list) {
  std::set<std::string> out;
  for (const auto& item : list)
    if (item.is_string()) out.insert(item.get<std::string>());
  return out;
}

std::set<std::int64_t> eid_members(const nlohmann::json& list) {
  std::set<std::int64_t> out;
  for (const auto& item : list) {
    if (item.is_number_integer()) {
      out.insert(item.get<std::int64_t>());
    } else if (item.is_number_float()) {
      // A JSON number written as 7.0 is decoded as a float but still names connector 7; 7.5 is
      // dropped, and so is the text "7". The finite test comes first because infinity equals its
      // own floor.
      const double d = item.get<double>();
      if (std::isfinite(d) && d == std::floor(d)) out.insert(static_cast<std::int64_t>(d));
    }
  }
  return out;
}

// Python's truth of a decoded JSON value.
bool json_truthy(const nlohmann::json& json) {
  if (json.is_null()) return false;
  if (json.is_boolean()) return json.get<bool>();
  if (json.is_number()) return json.get<double>() != 0.0;
  if (json.is_string()) return !json.get<std::string>().empty();
  return !json.empty();
}

// A column that holds something other than a list is reported once per chat
// and column: the chat is answered as not delimited by it, every time.
void report_not_a_list(const hostkit::Record& chat, const char* column) {
  static std::mutex lock;
  static std::set<std::pair<std::string, std::string>> reported;
  const std::string chat_key = chat.get("eid").is_null() ? std::string("?") : chat.get("eid").to_text();
  {
    // The lock covers only the insertion, so the logging runs outside it. Chats without an eid
    // share the key "?" and thus one report per column.
    std::lock_guard guard(lock);
    if (!reported.emplace(chat_key, column).second) return;
  }
  hostkit::pn_log(1, std::string("scope_resolver: ") + column + " of chat " + chat_key +
                         " is not a list; the chat is not delimited by it");
}

std::optional<nlohmann::json> scope_list(const hostkit::Record& chat, const char* column) {
  bool not_a_list = false;
  auto list = _load_scope_json(chat.get(column), &not_a_list);
  if (not_a_list) report_not_a_list(chat, column);
  return list;
}

std::optional<hostkit::Record> chat_record(long long chat_eid) {
  const auto& m = hostkit::host_models();
  sql::Entity chat(m.NLChat);
  sql::Select select({chat});
  select.select_from(chat).where(sql::compare(*chat.column("eid"), sql::CompareOp::Eq, sql::literal(hostkit::Value(static_cast<std::int64_t>(chat_eid))))).limit(1);
  auto result = data_substrate::pn_execute_orm(select);
  if (!result.success || result.rset.rowcount <= 0) return std::nullopt;
  return result.rset.get_entity(0, 0);
}

// The chat's eid read from the link table.
std::optional<long long> chat_eid_read(long long sentence_eid) {
  const auto& m = hostkit::host_models();
  sql::Entity link(m.has_nl_sentence);
  sql::Select select({*link.column("eid_from")});
  // Ordering by the link's own eid makes the choice of the first chat repeatable: with link 4 to
  // chat 20 and link 9 to chat 11, the result is 20.
  select.select_from(link)
      .where(sql::compare(*link.column("eid_to"), sql::CompareOp::Eq, sql::literal(hostkit::Value(static_cast<std::int64_t>(sentence_eid)))))
      .order_by(link.column("eid")->asc())
      .limit(1);
  auto values = first_column(select, {});
  if (values.empty() || !values.front().is_int()) return std::nullopt;
  return values.front().as_int();
}

// These point to the innermost live object of each type on this thread, or are null. A constructor
// saves the old pointer and the destructor puts it back, so objects may nest but must end in
// reverse order of creation, on the thread that made them. A nested memo starts empty and hides
// the outer one.
thread_local ChatOfSentenceMemo* t_chat_memo = nullptr;
thread_local ChatJustRead* t_chat_just_read = nullptr;

}  // namespace

ChatOfSentenceMemo::ChatOfSentenceMemo() : previous_(t_chat_memo) { t_chat_memo = this; }
ChatOfSentenceMemo::~ChatOfSentenceMemo() { t_chat_memo = previous_; }

// Only a reference to the record is kept, so the record must outlive this object.
ChatJustRead::ChatJustRead(const hostkit::Record& chat) : previous_(t_chat_just_read), chat_(chat) { t_chat_just_read = this; }
ChatJustRead::~ChatJustRead() { t_chat_just_read = previous_; }

std::optional<long long> chat_eid_of(const hostkit::Record& entity) {
  const std::string& kind = entity.model().class_name;
  if (kind == "NLChat") return eid_of(entity);
  auto sentence_eid = eid_of(entity);
  // Records of any other class, and sentences without an eid, belong to no chat and cause no
  // query.
  if (kind != "NLSentence" || !sentence_eid) return std::nullopt;
  ChatOfSentenceMemo* memo = t_chat_memo;
  if (!memo) return chat_eid_read(*sentence_eid);
  for (const auto& [sentence, chat] : memo->chats_)
    if (sentence == *sentence_eid) return chat;
  const auto chat = chat_eid_read(*sentence_eid);
  if (chat) memo->chats_.emplace_back(*sentence_eid, *chat);
  return chat;
}

std::optional<nlohmann::json> _load_scope_json(const hostkit::Value& raw, bool* not_a_list) {
  if (not_a_list) *not_a_list = false;
  if (!raw.is_text() || raw.as_text().empty()) return std::nullopt;
  // The last argument turns off exceptions: malformed text comes back as a discarded value and is
  // treated like an empty column.
  auto json = nlohmann::json::parse(raw.as_text(), nullptr, false);
  if (json.is_discarded() || !json_truthy(json)) return std::nullopt;
  // Only a flat list passes: [1, "a"] is returned, while [1, [2]] and {"a": 1} set the flag. The
  // flag stays false for empty or unparsable text, so those are not reported.
  bool scalars = json.is_array();
  if (scalars)
    for (const auto& item : json) scalars = scalars && !item.is_array() && !item.is_object();
  if (!scalars) {
    if (not_a_list) *not_a_list = true;
    return std::nullopt;
  }
  return json;
}

ChatScope resolve_chat_scope(const hostkit::Record& entity) {
  ChatScope scope;
  std::optional<hostkit::Record> chat;
  if (entity.model().class_name == "NLChat") {
    chat = entity;
  } else if (auto chat_eid = chat_eid_of(entity)) {
    const ChatJustRead* read = t_chat_just_read;
    // The held record serves only if its eid is the one just looked up. As chat_eid has a value
    // here, a held record without an eid cannot match and the chat is queried.
    if (read && read->chat_.model().class_name == "NLChat" && eid_of(read->chat_) == chat_eid) chat = read->chat_;
    else chat = chat_record(*chat_eid);
  }
  // A chat that cannot be found, or whose model has no scope_modules column, leaves all three sets
  // absent, which means no delimitation.
  if (!chat || !chat->model().column("scope_modules")) return scope;
  // A stored [] gives no list and leaves the modules open, whereas [5] is a list without texts and
  // gives a present but empty set, which allows no module.
  if (auto list = scope_list(*chat, "scope_modules")) scope.modules = text_members(*list);
  if (auto list = scope_list(*chat, "scope_db_connector_eids")) scope.db_connector_eids = eid_members(*list);
  if (auto list = scope_list(*chat, "scope_document_urls")) scope.document_urls = text_members(*list);
  return scope;
}

std::set<long long> resolve_nlanswer_db_connector_eids(const hostkit::Record& nlanswer) {
  std::set<long long> eids;
  auto answer_eid = eid_of(nlanswer);
  if (!answer_eid) return eids;
  try {
    const auto& m = hostkit::host_models();
    sql::Entity link(m.connects_via_db_connection);
    sql::Select select({*link.column("eid_to")});
    select.select_from(link).where(sql::compare(*link.column("eid_from"), sql::CompareOp::Eq, sql::literal(hostkit::Value(static_cast<std::int64_t>(*answer_eid)))));
    for (const auto& v : first_column(select, {}))
      if (v.is_int()) eids.insert(v.as_int());
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "resolve_nlanswer_db_connector_eids: could not resolve connectors for NLAnswer " +
                           std::to_string(*answer_eid) + ": " + e.what());
    // Eids gathered before an exception are discarded, so a caller gets no partial set from a
    // lookup that threw.
    return {};
  }
  return eids;
}

}  // namespace zembrota::scope_resolver
