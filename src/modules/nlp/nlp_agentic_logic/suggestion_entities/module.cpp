// Registers the deliverable with the host's module loader. It holds no state:
// loading builds nothing, and the schema functions are reached only when an
// entity is asked for its relations or fields.
#include "hostkit/modules.h"

namespace zembrota::suggestion_entities {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_agentic_logic.suggestion_entities",
    .loads = {"zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_chat_logic.schema_loader"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::suggestion_entities
