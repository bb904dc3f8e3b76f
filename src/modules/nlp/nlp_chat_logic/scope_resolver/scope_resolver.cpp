/*
 * Works out which database connectors and modules a chat is limited to, and which connectors an
 * answer is linked to. A sentence is first traced to its chat through a link table, then the chat
 * row is loaded and its two stored scope texts are parsed; a chat record passed in is used
 * directly. Failed lookups mostly end as empty results, so callers get a default scope or an empty
 * set.
 */
#include "modules/nlp/nlp_chat_logic/scope_resolver/scope_resolver.h"

#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::scope_resolver {
namespace {

namespace sql = hostkit::sql;

// An eid that is not an integer, such as a null one, gives no value, and the callers stop there
// instead of querying with it.
std::optional<long long> eid_of(const hostkit::Record& record) {
  const hostkit::Value& eid = record.get("eid");
  if (eid.is_int()) return eid.as_int();
  return std::nullopt;
}

// The first column of every row of a select on the own database.
std::vector<hostkit::Value> first_column(const sql::Select& select, const hostkit::db::Params& params) {
  // A failed query and one without rows both return an empty list; callers cannot tell them apart
  // here.
  auto result = data_substrate::pn_execute_orm(select, {.orm_command_parameters = params});
  std::vector<hostkit::Value> values;
  if (!result.success || !result.rset.rset) return values;
  for (const auto& row : *result.rset.rset)
    if (const auto* cells = std::get_if<hostkit::db::Row>(&row); cells && !cells->empty()) values.push_back(cells->front());
  return values;
}

// "[1, 2]" or "1, 2": the connector eids of a stored scope.
std::set<long long> parse_eids(const std::string& text) {
  // Parsing without exceptions lets text that is not JSON fall through to the digit scan. A bare
  // "5" is valid JSON but no array, so it is scanned too and gives 5.
  std::set<long long> eids;
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_array()) {
    for (const auto& item : json)
      if (item.is_number_integer()) eids.insert(item.get<long long>());
    return eids;
  }
  std::string number;
  // The added comma flushes the last number: in "1, 2" the first comma stores 1, the space finds
  // nothing collected, and the added comma stores 2.
  for (char c : text + ",") {
    if (c >= '0' && c <= '9') {
      number += c;
    } else if (!number.empty()) {
      eids.insert(std::stoll(number));
      number.clear();
    }
  }
  return eids;
}

// "[\"a.modules.b\"]" or "a.modules.b, c.modules.d": the module ids of a stored scope.
std::vector<std::string> parse_module_ids(const std::string& text) {
  // Order and duplicates are kept. Items of a JSON array are taken as they stand, while those of a
  // comma list are trimmed; empty ones are dropped from both.
  std::vector<std::string> ids;
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_array()) {
    for (const auto& item : json)
      if (item.is_string() && !item.get<std::string>().empty()) ids.push_back(item.get<std::string>());
    return ids;
  }
  std::string id;
  for (char c : text + ",") {
    if (c == ',') {
      auto b = id.find_first_not_of(" \t\r\n"), e = id.find_last_not_of(" \t\r\n");
      if (b != std::string::npos) ids.push_back(id.substr(b, e - b + 1));
      id.clear();
    } else {
      id += c;
    }
  }
  return ids;
}

// Gives nothing both when the query fails and when no chat has this eid.
std::optional<hostkit::Record> chat_record(long long chat_eid) {
  const auto& m = hostkit::host_models();
  sql::Entity chat(m.NLChat);
  sql::Select select({chat});
  select.select_from(chat).where(sql::compare(*chat.column("eid"), sql::CompareOp::Eq, sql::literal(hostkit::Value(static_cast<std::int64_t>(chat_eid))))).limit(1);
  auto result = data_substrate::pn_execute_orm(select);
  if (!result.success || result.rset.rowcount <= 0) return std::nullopt;
  return result.rset.get_entity(0, 0);
}

}  // namespace

// A chat answers with its own eid and needs no query. For a sentence, the link row with the lowest
// eid decides if several lead to it; other kinds of record have no chat here.
std::optional<long long> chat_eid_of(const hostkit::Record& entity) {
  const std::string& kind = entity.model().class_name;
  if (kind == "NLChat") return eid_of(entity);
  auto sentence_eid = eid_of(entity);
  if (kind != "NLSentence" || !sentence_eid) return std::nullopt;
  const auto& m = hostkit::host_models();
  sql::Entity link(m.has_nl_sentence);
  sql::Select select({*link.column("eid_from")});
  select.select_from(link)
      .where(sql::compare(*link.column("eid_to"), sql::CompareOp::Eq, sql::literal(hostkit::Value(static_cast<std::int64_t>(*sentence_eid)))))
      .order_by(link.column("eid")->asc())
      .limit(1);
  auto values = first_column(select, {});
  if (values.empty() || !values.front().is_int()) return std::nullopt;
  return values.front().as_int();
}

// Without a chat the scope keeps its defaults, as does a field whose stored value is not text.
ChatScope resolve_chat_scope(const hostkit::Record& entity) {
  ChatScope scope;
  std::optional<hostkit::Record> chat;
  if (entity.model().class_name == "NLChat") {
    chat = entity;
  } else if (auto chat_eid = chat_eid_of(entity)) {
    chat = chat_record(*chat_eid);
  }
  if (!chat) return scope;
  const hostkit::Value& stored = chat->get("scope_db_connector_eids");
  if (stored.is_text()) {
    auto eids = parse_eids(stored.as_text());
    // Text without any eid, such as "[]", leaves the connectors at their default instead of
    // setting an empty set.
    if (!eids.empty()) scope.db_connector_eids = std::move(eids);
  }
  const hostkit::Value& modules = chat->get("scope_modules");
  // Unlike the connectors, modules are assigned even when the text yields no ids.
  if (modules.is_text()) scope.modules = parse_module_ids(modules.as_text());
  return scope;
}

// The set merges repeated links to one connector, and values that are not integers are skipped.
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
    // An exception is logged and yields an empty set, so a caller never receives part of the
    // connectors.
    return {};
  }
  return eids;
}

}  // namespace zembrota::scope_resolver
