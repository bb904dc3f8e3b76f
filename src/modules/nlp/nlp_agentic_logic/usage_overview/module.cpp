// Registers the deliverable with the host's module loader. Loading installs
// the native answers' savings stamp into the answering plug-ins' seam (a
// function slot, nothing else): native analytical answers are stamped with their
// text-to-query estimate from then on.
#include "hostkit/modules.h"
#include "modules/nlp/nlp_agentic_logic/answering_plugins/answering_plugins.h"
#include "modules/nlp/nlp_agentic_logic/query_ledger/query_ledger.h"

namespace zembrota::usage_overview {
namespace {

void install_native_savings_stamp() {
  answering_plugins::install_native_savings_stamp([](std::optional<std::int64_t> nlanswer_eid, const std::string& action) {
    query_ledger::stamp_native_query_ledger(nlanswer_eid ? hostkit::Value(*nlanswer_eid) : hostkit::Value(), action);
  });
}

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_agentic_logic.usage_overview",
    .loads = {"zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_agentic_logic.plan_ledger",
              "zembrota.modules.nlp.nlp_agentic_logic.query_ledger",
              "zembrota.modules.nlp.nlp_chat_logic.ask_answerer"},
    .on_load = [] { install_native_savings_stamp(); },
});

}  // namespace
}  // namespace zembrota::usage_overview
