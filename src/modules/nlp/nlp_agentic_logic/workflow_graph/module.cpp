// Registers the deliverable with the host's module loader. Loading defines
// the functions and nothing else; a graph is built per answer.
#include "hostkit/modules.h"

namespace zembrota::workflow_graph {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_agentic_logic.workflow_graph",
    .loads = {"zembrota.modules.nlp.nlp_chat_logic.dataset_pool", "zembrota.modules.nlp.nlp_agentic_logic.agent_toolset"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::workflow_graph
