// Registers the deliverable with the host's module loader. It cannot work
// without the host's mechanism records, so loading fails without them;
// loading builds nothing else.
#include "hostkit/modules.h"

namespace zembrota::mechanism_store {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.mechanism.mechanism_store",
    .loads = {"zembrota.modules.mechanism.models", "zembrota.modules.nlp.platform.data_substrate",
              "zembrota.modules.nlp.nlp_chat_logic.dataset_pool", "zembrota.modules.nlp.nlp_chat_logic.ask_answerer"},
    .on_load = {},
    .requires_every_load = true,
});

}  // namespace
}  // namespace zembrota::mechanism_store
