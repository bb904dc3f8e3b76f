// Registers the deliverable with the host's module loader. Loading builds
// the reply patterns and installs the rephrasing into the answering cascade:
// no thread, connection or model (the LLM stack is reached at the first
// probe).
#include "hostkit/modules.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/ask_suggester.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/replies.h"

namespace zembrota::ask_suggester {
namespace {

const bool registered = hostkit::register_module({
    .name = kModuleName,
    .loads = {"zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_agentic_logic.suggestion_entities",
              "zembrota.modules.nlp.nlp_chat_logic.schema_loader", "zembrota.modules.nlp.nlp_agentic_logic.plan_runner",
              "zembrota.modules.nlp.nlp_agentic_logic.tool_scanner",
              "zembrota.modules.nlp.nlp_chat_logic.action_executor", "zembrota.modules.nlp.nlp_chat_logic.ask_answerer"},
    .on_load =
        [] {
          _TOOL_NAME_LEAK_PATTERN();
          _UNRESOLVABLE_PAGE_CONTEXT_PATTERN();
          install_into_answering_cascade();
        },
});

}  // namespace
}  // namespace zembrota::ask_suggester
