// Registers the deliverable with the host's module loader. Loading builds
// nothing.
#include "hostkit/modules.h"

namespace zembrota::scope_resolver {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.scope_resolver",
    .loads = {"zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_chat_logic.schema_loader"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::scope_resolver
