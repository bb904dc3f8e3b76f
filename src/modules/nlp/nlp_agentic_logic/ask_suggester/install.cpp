// The rephrasing of an ask the native method left unanswered, and its block,
// offered to the answering cascade through the plug-ins' seam.
#include "modules/nlp/nlp_agentic_logic/answering_plugins/answering_plugins.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/ask_suggester.h"

namespace zembrota::ask_suggester {

void install_into_answering_cascade() {
  answering_plugins::install_native_syntax_alternative(
      [](const std::string& sentence, const Frame* schema_entity_types, const std::string& locale) {
        return generate_native_syntax_alternative(sentence, schema_entity_types, locale);
      },
      render_native_syntax_alternative_html);
}

}  // namespace zembrota::ask_suggester
