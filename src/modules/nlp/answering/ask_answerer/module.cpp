// Registers the deliverable with the host's module loader. Loading builds
// nothing: the context variables start at their defaults and the document
// store is opened at first use. It hands the agent toolset its tool assembly;
// loading the suggestions module gives the cascade its native-syntax
// rephrasing.
#include "hostkit/modules.h"
#include "modules/nlp/answering/ask_answerer/agent_tools.h"
#include "modules/nlp/nlp_agentic_logic/agent_toolset/toolset_entry.h"

namespace zembrota::ask_answerer {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.ask_answerer",
    .loads = {"zembrota.modules.nlp.nlp_chat_logic.sro_query_builder", "zembrota.modules.nlp.nlp_chat_logic.action_executor",
              "zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_chat_logic.svo_reader",
              "zembrota.modules.nlp.nlp_agentic_logic.plan_ledger", "zembrota.modules.nlp.nlp_chat_logic.schema_loader",
              "zembrota.modules.nlp.nlp_chat_logic.similarity_core", "zembrota.modules.nlp.nlp_chat_logic.scope_resolver",
              "zembrota.modules.nlp.nlp_agentic_logic.agent_toolset", "zembrota.modules.nlp.nlp_agentic_logic.workflow_graph",
              "zembrota.modules.nlp.nlp_agentic_logic.plan_runner", "zembrota.modules.nlp.nlp_agentic_logic.tool_scanner",
              // Puts the native-syntax rephrasing into the cascade beside the
              // direct LLM answer, for every caller of the cascade (the
              // endpoints and the terminal's ask alike).
              "zembrota.modules.nlp.nlp_agentic_logic.ask_suggester"},
    .on_load = [] { agent_toolset::install_create_agent_tools(create_agent_tools); },
});

}  // namespace
}  // namespace zembrota::ask_answerer
