// Registers the deliverable with the host's module loader. Loading defines
// the functions and nothing else: the agent runners and the perform-action
// executor load names from it while they are being loaded.
#include "hostkit/modules.h"

namespace zembrota::agent_toolset {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_agentic_logic.agent_toolset",
    .loads = {},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::agent_toolset
