// Registers the facade. It names no module it loads: the answer page is
// bound on the first use of an operation, not when the facade loads.
#include "hostkit/modules.h"

namespace zembrota::nl_facade {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nl_facade",
    .loads = {},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::nl_facade
