// Registers the deliverable with the host's module loader. Loading builds
// nothing: the model-list cache starts empty.
#include "hostkit/modules.h"

namespace zembrota::model_lister {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.model_lister",
    .loads = {"zembrota.modules.nlp.nlp_chat_logic.action_executor", "zembrota.modules.nlp.platform.data_substrate",
              "zembrota.modules.nlp.nlp_chat_logic.provider_catalog"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::model_lister
