// Registers the deliverable with the host's module loader. Loading builds
// nothing: the client slots start empty.
#include "hostkit/modules.h"

namespace zembrota::action_executor {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.action_executor",
    .loads = {"zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_chat_logic.provider_catalog"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::action_executor
