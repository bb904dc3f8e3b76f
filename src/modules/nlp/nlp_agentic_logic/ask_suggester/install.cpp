// The rephrasing of an ask the native method left unanswered, and its block,
// in the answering cascade's methods.
#include "modules/nlp/nlp_agentic_logic/ask_suggester/ask_suggester.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/cascade_methods.h"

namespace zembrota::ask_suggester {

void install_into_answering_cascade() {
  ask_answerer::CascadeMethods methods = ask_answerer::installed_cascade_methods();
  methods.native_syntax_alternative = [](const ask_answerer::FallbackRequest& r) {
    return generate_native_syntax_alternative(r.sentence_text, r.schema_entity_types.get(), r.locale);
  };
  methods.render_native_syntax_alternative = render_native_syntax_alternative_html;
  ask_answerer::install_cascade_methods(std::move(methods));
}

}  // namespace zembrota::ask_suggester
