// Registers the deliverable with the host's module loader. Loading builds the
// scorer table and the empty embedding caches (all on first use); no model is
// loaded and no language pipeline is touched.
#include "hostkit/modules.h"

namespace zembrota::similarity_core {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.similarity_core",
    .loads = {"zembrota.modules.nlp.nlp_chat_logic.sro_query_builder", "zembrota.modules.nlp.platform.result_views",
              "zembrota.modules.nlp.platform.model_cache_resolver"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::similarity_core
