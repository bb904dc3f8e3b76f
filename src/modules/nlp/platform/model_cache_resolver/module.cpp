// Registers the deliverable with the host's module loader. Loading creates
// nothing but the empty model map and its lock (both built on first use).
#include "hostkit/modules.h"

namespace zembrota::model_cache_resolver {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.platform.model_cache_resolver",
    .loads = {"zembrota.modules.nlp.platform.result_views"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::model_cache_resolver
