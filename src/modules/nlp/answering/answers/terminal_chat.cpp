/*
 * Stores an ask as a sentence of the terminal chat, and finds the newest other sentence of a chat
 * whose answer kept its schema. Storing goes through one host session, which finds or creates the
 * chat, inserts the sentence and links the two before a single commit. Reading back uses a direct
 * SQL query over the answer and link tables, then rebuilds the schemas from the answer's JSON and
 * looks up its connector.
 */
#include "modules/nlp/answering/answers/terminal_chat.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"

namespace zembrota::sro_query_builder {
namespace {

// The current time in UTC, to the second.
hostkit::DateTime now_utc() {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return hostkit::DateTime(std::chrono::duration_cast<std::chrono::microseconds>(since_epoch));
}

// Gives the first chat of that name or inserts one. It doesn't commit, so the caller's transaction
// decides whether a new chat stays. The locale matters only for a new chat.
hostkit::Record terminal_chat(hostkit::Session& session, const std::string& locale) {
  const auto& m = hostkit::host_models();
  auto found = session.select(m.NLChat, "nl_chat_name = :name", {{"name", hostkit::Value(kTerminalChatName)}});
  if (!found.empty()) return found.front();
  hostkit::Record chat(m.NLChat);
  chat.set("nl_chat_name", hostkit::Value(kTerminalChatName));
  chat.set("nl_chat_language", hostkit::Value(locale));
  chat.set("created_by", hostkit::Value("terminal"));
  chat.set("creation_date", hostkit::Value(now_utc()));
  session.insert(chat);
  return chat;
}

}  // namespace

hostkit::Record store_terminal_sentence(const std::string& ask, const std::string& locale) {
  const auto& m = hostkit::host_models();
  auto session = hostkit::get_session();
  try {
    hostkit::Record chat = terminal_chat(*session, locale);
    hostkit::Record sentence(m.NLSentence);
    sentence.set("nl_sentence", hostkit::Value(ask));
    sentence.set("nl_sentence_language", hostkit::Value(locale));
    sentence.set("creation_date", hostkit::Value(now_utc()));
    // The sentence goes in before the link, which needs its key.
    session->insert(sentence);
    hostkit::Record link(m.has_nl_sentence);
    link.set("eid_from", chat.pk());
    link.set("eid_to", sentence.pk());
    session->insert(link);
    session->commit();
    return sentence;
  } catch (...) {
    // This also takes back a chat inserted during the same call.
    session->rollback();
    throw;
  }
}

std::optional<PreviousSentence> latest_recorded_sentence(const hostkit::Record& sentence) {
  const auto chat = scope_resolver::chat_eid_of(sentence);
  if (!chat) return std::nullopt;
  const hostkit::Value& own = sentence.get("eid");
  // A sentence without an integer eid is compared as -1: against NULL the SQL test for "not equal"
  // holds for no row, so nothing would be found.
  hostkit::db::Params params = {{"chat", hostkit::Value(*chat)}, {"own", own.is_int() ? own : hostkit::Value(-1)}};
  auto connection = hostkit::db::get_engine()->connect();
  auto found = connection->execute(
      "SELECT a.eid, a.nl_answer_content_json FROM pn_nlanswer a"
      " JOIN is_interpreted_as i ON i.eid_to = a.eid JOIN has_nl_sentence h ON h.eid_to = i.eid_from"
      " WHERE h.eid_from = :chat AND i.eid_from <> :own AND a.nl_answer_content_json IS NOT NULL"
      " AND a.nl_answer_content_json <> '' ORDER BY i.eid_from DESC, a.eid DESC LIMIT 1",
      params);
  connection->close();
  if (found.rows.empty()) return std::nullopt;
  const auto& row = found.rows.front();
  PreviousSentence previous;
  previous.schemas = {SRO_sentence_schema_class::from_json_str(row[1].as_text())};
  relink_shared_modifiers(previous.schemas);
  hostkit::Record answer(hostkit::host_models().NLAnswer);
  answer.set("eid", row[0]);
  // The first eid that yields a connector wins; if none does, the field stays empty.
  for (long long eid : scope_resolver::resolve_nlanswer_db_connector_eids(answer))
    if (auto connector = data_substrate::pn_obtain_db_connector_by_eid(hostkit::Value(eid)).first) {
      previous.connector = connector;
      break;
    }
  return previous;
}

}  // namespace zembrota::sro_query_builder
