// Registers the deliverable with the host's module loader. Loading builds
// nothing: the catalogue is read on every call.
#include "hostkit/modules.h"

namespace zembrota::tool_candidates {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_agentic_logic.tool_candidates",
    .loads = {"zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_agentic_logic.tool_scanner"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::tool_candidates
