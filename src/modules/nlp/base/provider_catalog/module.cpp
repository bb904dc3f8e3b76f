// Registers the deliverable with the host's module loader. Loading builds
// nothing: the registry is made on first use.
#include "hostkit/modules.h"

namespace zembrota::provider_catalog {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.provider_catalog",
    .loads = {"zembrota.modules.nlp.platform.data_substrate"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::provider_catalog
