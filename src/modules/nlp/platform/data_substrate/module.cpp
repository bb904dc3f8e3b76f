// Registers the deliverable with the host's module loader.
#include "hostkit/modules.h"

namespace zembrota::data_substrate {
namespace {
const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.platform.data_substrate",
    .loads = {},
    .on_load = nullptr,
});
}  // namespace
}  // namespace zembrota::data_substrate
