// Registers the deliverable with the host's module loader. Loading builds
// nothing.
#include "hostkit/modules.h"

namespace zembrota::query_ledger {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_agentic_logic.query_ledger",
    .loads = {"zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_agentic_logic.plan_ledger"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::query_ledger
