// Registers the deliverable with the host's module loader. Loading builds
// nothing: the two script patterns are compiled on first use.
#include "hostkit/modules.h"
#include "modules/nlp/views/answer_page/answer_page.h"

namespace zembrota::answer_page {

hostkit::ModuleInfo module_info() {
  return {.name = kModuleName,
          .loads = {"zembrota.modules.nlp.nlp_chat_logic.ask_answerer", "zembrota.modules.nlp.platform.result_views",
                    "zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_chat_logic.svo_reader",
                    "zembrota.modules.nlp.nlp_chat_logic.dataset_pool", "zembrota.modules.nlp.platform.pipeline_fetcher"},
          .on_load = {}};
}

namespace {
const bool registered = hostkit::register_module(module_info());
}  // namespace

}  // namespace zembrota::answer_page
