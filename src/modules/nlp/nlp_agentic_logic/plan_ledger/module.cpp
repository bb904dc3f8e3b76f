// Registers the deliverable with the host's module loader. Loading builds
// nothing: the savings columns are checked at first use.
#include "hostkit/modules.h"

namespace zembrota::plan_ledger {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_agentic_logic.plan_ledger",
    .loads = {"zembrota.modules.nlp.platform.data_substrate"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::plan_ledger
