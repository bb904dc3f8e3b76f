// Registers the deliverable with the host's module loader and hands the plan
// runner its entry: the plan runner reaches tool chaining only through that
// binding (this deliverable depends on it), when no registered plan matches.
#include "hostkit/modules.h"
#include "modules/nlp/nlp_agentic_logic/tool_chainer/tool_chainer.h"

namespace zembrota::tool_chainer {
namespace {

const bool registered = [] {
  plan_runner::bind_tool_chainer([](const std::string& user_query, const ordered_json& asked_action,
                                    const ordered_json& attributes_values, const AgentTools& agent_tools,
                                    const hostkit::Record* entity) {
    return answer_ask_using_tool_chainer(user_query, asked_action, attributes_values, agent_tools, entity);
  });
  return hostkit::register_module({
      .name = "zembrota.modules.nlp.nlp_agentic_logic.tool_chainer",
      .loads = {"zembrota.modules.nlp.nlp_chat_logic.sro_query_builder", "zembrota.modules.nlp.platform.data_substrate",
                "zembrota.modules.nlp.nlp_agentic_logic.plan_runner", "zembrota.modules.nlp.nlp_agentic_logic.plan_ledger",
                "zembrota.modules.nlp.nlp_agentic_logic.confidence_ledger"},
      .on_load = {},
  });
}();

}  // namespace
}  // namespace zembrota::tool_chainer
