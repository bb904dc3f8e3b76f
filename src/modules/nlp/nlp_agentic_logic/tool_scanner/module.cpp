// Registers the deliverable with the host's module loader. Loading builds
// nothing: the registry is read, routes are scanned and tools are built when
// they are first asked for.
#include "hostkit/modules.h"

namespace zembrota::tool_scanner {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_agentic_logic.tool_scanner",
    .loads = {"zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_chat_logic.schema_loader",
              "zembrota.modules.nlp.nlp_agentic_logic.builtin_tools"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::tool_scanner
