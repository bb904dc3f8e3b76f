// Registers the deliverable with the host's module loader. Loading builds the
// executor table and the compiled patterns.
#include "hostkit/modules.h"
#include "modules/nlp/nlp_agentic_logic/builtin_tools/builtin_tools.h"

namespace zembrota::builtin_tools {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_agentic_logic.builtin_tools",
    .loads = {"zembrota.modules.nlp.platform.data_substrate"},
    .on_load = [] { BUILTIN_EXECUTORS(); },
});

}  // namespace
}  // namespace zembrota::builtin_tools
