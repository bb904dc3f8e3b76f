// User-defined agent tools: each row of nl_tools.csv (name, description)
// becomes a tool that the chat model acts out, told its name and description,
// its reply being the tool's result. The file is looked up under
// <assets_dir>/<df_dir_id>/, then config/nl_tools/ of the working directory,
// then the package's config/nl_tools/; the first path that exists is used,
// and it is read again at every assembly (edits need no restart).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::ask_answerer {

struct ToolDefinition {
  std::string name;
  std::string description;
};

// The argument schema every user-defined tool shares: one optional text
// "input_str" ("Free-form input text for the tool."), so that a caller can
// call the tool with no arguments at all.
const agent_tool::ArgSchema& _GenericLLMToolInput();

// The model's reply, unchanged, to the tool's input; the model is obtained at
// the call (building the tools never initialises it). Throws when no chat
// model is configured or the call fails.
std::string llm_based_tool_executor(const std::string& input_str, const std::string& current_tool_name,
                                    const std::string& current_tool_description);

class ToolsCreator {
 public:
  // One tool per definition, in file order; a definition that cannot make a
  // tool is logged and skipped.
  agent_tool::AgentTools create_user_defined_tools() const;
  // The rows of the file (first column the name, second the description);
  // none when the file is missing (logged at level 2) or unreadable or not of
  // two columns (logged at level 1).
  std::vector<ToolDefinition> get_user_defined_tools_definitions(const std::string& df_dir_id = "nl_tools",
                                                                 const std::string& assets_dir = "../config/") const;
  // The three places searched, in order.
  static std::vector<std::filesystem::path> candidate_paths(const std::string& df_dir_id, const std::string& assets_dir);
};

}  // namespace zembrota::ask_answerer
