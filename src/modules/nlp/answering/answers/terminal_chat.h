// Keeping terminal asks: each ask becomes a sentence of the host's chat named
// "terminal", and each answered sentence of it an answer of that sentence, so
// the asks made at the terminal show up in the host application like any
// other chat's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"

namespace zembrota::sro_query_builder {

// The name of the chat that terminal asks are stored in.
inline constexpr const char* kTerminalChatName = "terminal";

// Stores `ask` as a new sentence of the "terminal" chat (the chat is created
// when the host database has none) and returns the stored sentence with its
// eid. Sentence and link are written in one transaction. Throws when the host
// database cannot be written.
hostkit::Record store_terminal_sentence(const std::string& ask, const std::string& locale);

// The sentence an apply option changes: its schemas and its database.
struct PreviousSentence {
  std::vector<SRO_sentence_schema_class> schemas;
  std::optional<data_substrate::DbConnector> connector;  // none: the host's own database
};

// The chat's latest sentence (other than `sentence`) whose recorded answer
// kept its sentence schema, read back with the connector it ran on; none for
// a sentence of no chat or a chat without such an answer.
std::optional<PreviousSentence> latest_recorded_sentence(const hostkit::Record& sentence);

}  // namespace zembrota::sro_query_builder
