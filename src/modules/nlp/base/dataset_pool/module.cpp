// Registers the deliverable with the host's module loader. Loading builds
// nothing: pools are made per chat request.
#include "hostkit/modules.h"

namespace zembrota::dataset_pool {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.dataset_pool",
    .loads = {"zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_chat_logic.sro_query_builder"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::dataset_pool
