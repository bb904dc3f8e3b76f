// Registers the deliverable with the host's module loader. Loading builds
// nothing.
#include "hostkit/modules.h"

namespace zembrota::colloquial_lexicon {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.colloquial_lexicon",
    .loads = {"zembrota.modules.nlp.nlp_chat_logic.sro_query_builder", "zembrota.modules.nlp.nlp_chat_logic.ask_answerer",
              "zembrota.modules.nlp.nlp_chat_logic.action_executor", "zembrota.modules.nlp.platform.data_substrate",
              "zembrota.modules.nlp.nlp_chat_logic.svo_reader"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::colloquial_lexicon
