// What a chat with no sentence yet offers to ask when no language model can
// suggest: native-syntax sentences about the host's models (those of the
// chat's modules, when its scope names some), each offered only when the
// native road answers it, the chat's own way of answering.
#pragma once

#include <optional>
#include <string>

#include "hostkit/models.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/frame.h"

namespace zembrota::ask_suggester {

struct ExampleAskOptions {
  // The most examples; each is about another model.
  long long count = 3;
  // The page's locale (any form; none: the chat's language, else English).
  std::optional<std::string> locale = std::nullopt;
};

// "native_syntax" items, in random order of the models. A sentence is kept
// when the native road composes a command for each of its sentences, claims
// them and leaves no word unexplained (nothing is run or recorded). At most
// three models per example asked are tried. Never throws: a model whose
// sentence cannot be built or read is passed over (logged).
Suggestions generate_chat_example_asks(const hostkit::Record& nl_chat, const ExampleAskOptions& options = {});

}  // namespace zembrota::ask_suggester
