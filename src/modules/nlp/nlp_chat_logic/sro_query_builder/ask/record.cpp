/*
 * Stores an ask as a sentence record linked to a chat that is looked up by a fixed name and
 * created when none is found. Chat, sentence and link are written through one session and
 * committed together, so a failure part way rolls back all three.
 */
#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/record.h"

#include <chrono>
#include <exception>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"

namespace zembrota::sro_query_builder {
namespace {

// The current time in UTC, to the second.
hostkit::DateTime now_utc() {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // The cast to seconds drops the fraction: 5.9 s since the epoch becomes 5 s, passed on as
  // 5,000,000 microseconds.
  return hostkit::DateTime(std::chrono::duration_cast<std::chrono::microseconds>(since_epoch));
}

hostkit::Record terminal_chat(hostkit::Session& session, const std::string& locale) {
  const auto& m = hostkit::host_models();
  auto found = session.select(m.NLChat, "nl_chat_name = :name", {{"name", hostkit::Value(kTerminalChatName)}});
  // An existing chat is returned unchanged, so `locale` sets the language only of a newly created
  // one.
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
    session->insert(sentence);
    // The link holds both records' keys, so it is built only after the chat and sentence are in
    // place.
    hostkit::Record link(m.has_nl_sentence);
    link.set("eid_from", chat.pk());
    link.set("eid_to", sentence.pk());
    session->insert(link);
    session->commit();
    return sentence;
  } catch (...) {
    session->rollback();
    throw;
  }
}

int record_native_answers(const hostkit::Record& /*sentence*/, const NativeAskAnswer& /*answer*/) {
  return 0;
}

}  // namespace zembrota::sro_query_builder
