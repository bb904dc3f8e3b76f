/*
 * Keeps one process-wide assembly function behind a mutex and builds toolsets by calling it. An
 * install replaces the stored function; a request copies it out under the lock, releases the lock
 * and calls the copy. The domain factories use none of this state.
 */
#include "modules/nlp/nlp_agentic_logic/agent_toolset/toolset_entry.h"

#include <mutex>

namespace zembrota::agent_toolset {
namespace {

std::mutex g_assembly_mutex;
// Built on first use, so an install made from another source's static initialiser finds it
// constructed. The reference itself is unguarded: hold g_assembly_mutex while using it.
CreateAgentTools& assembly_slot() {
  static CreateAgentTools assembly;
  return assembly;
}

}  // namespace

// The last install wins, and installing an empty function makes later requests throw again.
void install_create_agent_tools(CreateAgentTools create_agent_tools) {
  std::lock_guard lock(g_assembly_mutex);
  assembly_slot() = std::move(create_agent_tools);
}

agent_tool::AgentTools create_pn_agent_tools(const hostkit::View* self, const ToolsetArguments& arguments) {
  CreateAgentTools assembly;
  {
    // Held for the copy only. Running the assembly under this non-recursive mutex would block
    // installs meanwhile, and deadlock if the assembly itself came back here.
    std::lock_guard lock(g_assembly_mutex);
    assembly = assembly_slot();
  }
  if (!assembly)
    throw AgentRunnersUnavailable(
        "cannot import name 'create_agent_tools': the agent runners are not loaded, so no agent toolset can be built");
  return assembly(self, arguments);
}

agent_tool::AgentTools domain_tools_01(const hostkit::View*) { return {}; }
agent_tool::AgentTools domain_tools_02(const hostkit::View*) { return {}; }
agent_tool::AgentTools domain_tools_03(const hostkit::View*) { return {}; }
agent_tool::AgentTools domain_tools_04(const hostkit::View*) { return {}; }
agent_tool::AgentTools domain_tools_05(const hostkit::View*) { return {}; }
agent_tool::AgentTools domain_tools_06(const hostkit::View*) { return {}; }
agent_tool::AgentTools domain_tools_07(const hostkit::View*) { return {}; }
agent_tool::AgentTools domain_tools_08(const hostkit::View*) { return {}; }
agent_tool::AgentTools domain_tools_09(const hostkit::View*) { return {}; }
agent_tool::AgentTools domain_tools_10(const hostkit::View*) { return {}; }
agent_tool::AgentTools domain_tools_11(const hostkit::View*) { return {}; }
agent_tool::AgentTools domain_tools_12(const hostkit::View*) { return {}; }
agent_tool::AgentTools domain_tools_13(const hostkit::View*) { return {}; }

}  // namespace zembrota::agent_toolset
