// Registers the deliverable with the host's module loader. Loading builds
// only the empty context variables.
#include "hostkit/modules.h"

namespace zembrota::confidence_ledger {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_agentic_logic.confidence_ledger",
    .loads = {"zembrota.modules.nlp.platform.data_substrate"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::confidence_ledger
