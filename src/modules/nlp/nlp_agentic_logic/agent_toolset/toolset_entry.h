// The generic agent toolset entry: the perform-action executor obtains the
// tools the agent runners assemble through create_pn_agent_tools, which finds
// the assembly in a seam the agent runners install when they load (this
// deliverable loads nothing of the system itself, so the runners may load it
// while they are being loaded). Also the thirteen per-domain tool factories,
// which stand in for business-domain toolsets a generic host does not have
// and contribute no tools.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::agent_toolset {

// What the tools are built over besides the calling answerer (every field optional).
struct ToolsetArguments {
  std::shared_ptr<const Frame> schema_entity_types = nullptr;
  std::shared_ptr<const Frame> schema_entity_attributes = nullptr;
  std::shared_ptr<const Frame> schema_relations = nullptr;
  std::shared_ptr<const Frame> synonyms_df = nullptr;
  std::optional<std::string> sentence_executable_command_type = std::nullopt;
  dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr;
  // The sentence or answer the tools are built for (finds the chat and its scope).
  const hostkit::Record* entity = nullptr;
};

// The agent runners' assembly of the generic toolset (create_agent_tools).
using CreateAgentTools =
    std::function<agent_tool::AgentTools(const hostkit::View* self, const ToolsetArguments& arguments)>;
// Installed by the agent runners when they load; empty until then.
void install_create_agent_tools(CreateAgentTools create_agent_tools);

// The agent runners cannot be reached: they are not loaded, or provide no assembly.
class AgentRunnersUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Exactly the list the agent runners' assembly returns for the same values
// (uncapped, unfiltered). Throws AgentRunnersUnavailable when no assembly is
// installed; the assembly's own errors pass through.
agent_tool::AgentTools create_pn_agent_tools(const hostkit::View* self, const ToolsetArguments& arguments = {});

// The per-domain tool factories: each returns a new, empty list.
agent_tool::AgentTools domain_tools_01(const hostkit::View* calling_class);
agent_tool::AgentTools domain_tools_02(const hostkit::View* calling_class);
agent_tool::AgentTools domain_tools_03(const hostkit::View* calling_class);
agent_tool::AgentTools domain_tools_04(const hostkit::View* calling_class);
agent_tool::AgentTools domain_tools_05(const hostkit::View* calling_class);
agent_tool::AgentTools domain_tools_06(const hostkit::View* calling_class);
agent_tool::AgentTools domain_tools_07(const hostkit::View* calling_class);
agent_tool::AgentTools domain_tools_08(const hostkit::View* calling_class);
agent_tool::AgentTools domain_tools_09(const hostkit::View* calling_class);
agent_tool::AgentTools domain_tools_10(const hostkit::View* calling_class);
agent_tool::AgentTools domain_tools_11(const hostkit::View* calling_class);
agent_tool::AgentTools domain_tools_12(const hostkit::View* calling_class);
agent_tool::AgentTools domain_tools_13(const hostkit::View* calling_class);

}  // namespace zembrota::agent_toolset
