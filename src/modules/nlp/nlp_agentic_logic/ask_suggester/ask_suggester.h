// Suggested sentences: what a user could ask next on the chat page and on
// the host's pages, and the native-syntax rephrasing of an ask the native
// method could not answer. The deliverable installs its rephrasing into the
// answering cascade when it loads (the endpoints put its generators behind
// their suggestion routes). The entity adapter's labels and entities are
// offered here too.
#pragma once

#include "modules/nlp/nlp_agentic_logic/ask_suggester/chat_page.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/frame.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/native_alternative.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_generators.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/entities.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/labels.h"

namespace zembrota::ask_suggester {

using suggestion_entities::_as_identified_entity;
using suggestion_entities::_ConnectorEntity;
using suggestion_entities::_display_label;

inline constexpr const char* kModuleName = "zembrota.modules.nlp.nlp_agentic_logic.ask_suggester";

// Puts the rephrasing (and its block) into the answering cascade's methods;
// done when the module loads.
void install_into_answering_cascade();

}  // namespace zembrota::ask_suggester
