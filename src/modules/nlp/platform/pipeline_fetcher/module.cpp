// Registers the deliverable with the host's module loader. The fetcher keeps
// no state in memory, so loading it builds nothing.
#include "hostkit/modules.h"

namespace zembrota::pipeline_fetcher {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.platform.pipeline_fetcher",
    .loads = {"zembrota.modules.nlp.platform.result_views"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::pipeline_fetcher
