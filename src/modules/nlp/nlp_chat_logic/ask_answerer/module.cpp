// Registers the deliverable with the host's module loader. Loading builds
// nothing: the context variables start at their defaults and the document
// store is opened at first use.
#include "hostkit/modules.h"

namespace zembrota::ask_answerer {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.ask_answerer",
    .loads = {"zembrota.modules.nlp.nlp_chat_logic.sro_query_builder", "zembrota.modules.nlp.nlp_chat_logic.action_executor",
              "zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_chat_logic.svo_reader",
              "zembrota.modules.nlp.nlp_agentic_logic.plan_ledger", "zembrota.modules.nlp.nlp_chat_logic.schema_loader",
              "zembrota.modules.nlp.nlp_chat_logic.similarity_core", "zembrota.modules.nlp.nlp_chat_logic.scope_resolver"},
    .on_load = {},
});

}  // namespace
}  // namespace zembrota::ask_answerer
