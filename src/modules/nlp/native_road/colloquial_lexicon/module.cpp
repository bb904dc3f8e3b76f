// Registers the deliverable with the host's module loader. Loading builds
// nothing.
#include "hostkit/modules.h"
#include "modules/nlp/native_road/colloquial_lexicon/texts.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"

namespace zembrota::colloquial_lexicon {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.colloquial_lexicon",
    .loads = {"zembrota.modules.nlp.nlp_chat_logic.sro_query_builder", "zembrota.modules.nlp.nlp_chat_logic.ask_answerer",
              "zembrota.modules.nlp.nlp_chat_logic.action_executor", "zembrota.modules.nlp.platform.data_substrate",
              "zembrota.modules.nlp.nlp_chat_logic.svo_reader"},
    .on_load = {},
});

// Every answer card's support shows how the sentence's colloquial terms were
// read; the views below know nothing of terms, so the hook is handed to them.
const bool support_decorated = (result_views::install_support_content_decorator(&add_interpretations_to_support_content), true);

}  // namespace
}  // namespace zembrota::colloquial_lexicon
