// Registers the deliverable with the host's module loader. Loading builds
// nothing: the plan registry is read at every use.
#include "hostkit/modules.h"

namespace zembrota::plan_runner {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_agentic_logic.plan_runner",
    .loads = {"zembrota.modules.nlp.nlp_chat_logic.sro_query_builder", "zembrota.modules.nlp.platform.data_substrate",
              "zembrota.modules.nlp.nlp_chat_logic.similarity_core"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::plan_runner
