// Registers the deliverable with the host's module loader. Unlike most
// deliverables it names every deliverable its query actions bind, so that its
// load fails when one of them cannot be loaded. Loading builds nothing: the
// client slots start empty.
#include "hostkit/modules.h"
#include "modules/nlp/answering/action_executor/query_actions.h"

namespace zembrota::action_executor {
namespace {

const bool registered = hostkit::register_module({
    .name = kActionExecutorModule,
    .loads = {"zembrota.modules.nlp.platform.result_views",
              "zembrota.modules.nlp.nlp_agentic_logic.plan_ledger",
              "zembrota.modules.nlp.nlp_agentic_logic.confidence_ledger",
              "zembrota.modules.nlp.nlp_agentic_logic.query_ledger",
              "zembrota.modules.nlp.nlp_chat_logic.sro_query_builder",
              "zembrota.modules.nlp.nlp_chat_logic.dataset_pool",
              "zembrota.modules.nlp.nlp_chat_logic.provider_catalog",
              "zembrota.modules.nlp.platform.data_substrate",
              "zembrota.modules.nlp.nlp_chat_logic.schema_loader",
              "zembrota.modules.nlp.nlp_chat_logic.colloquial_lexicon",
              "zembrota.modules.nlp.nlp_chat_logic.svo_reader"},
    .on_load = {},
    .requires_every_load = true,
});

}  // namespace
}  // namespace zembrota::action_executor
