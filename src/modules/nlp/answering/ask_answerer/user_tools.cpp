/*
 * Turns rows of an nl_tools.csv file into agent tools whose work is done by a chat model. The
 * first existing candidate file is parsed into name and description pairs, and each pair becomes a
 * tool with a shared one-field argument schema. Running a tool sends its description as the system
 * message and the input as the human message. File and definition errors are logged and shrink the
 * result, while errors during a tool's run go to its caller.
 */
#include "modules/nlp/answering/ask_answerer/user_tools.h"


#include "hostkit/files.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_answerer {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

std::vector<ToolDefinition> definitions_of(std::string_view text) {
  // A UTF-8 byte order mark would otherwise become part of the first header cell.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::vector<compat::CsvRecord> records = compat::read_csv_records(text);
  if (records.empty()) throw std::runtime_error("No columns to parse from file");
  // Only the number of header cells is checked, not their names; columns are taken by position,
  // name first.
  if (records.front().cells.size() != 2)
    throw std::runtime_error("the file has " + std::to_string(records.front().cells.size()) +
                             " columns; it must have two (name, description)");
  std::vector<ToolDefinition> out;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const auto& cells = records[r].cells;
    // One row with too many cells rejects the whole file, while a row with a single cell becomes a
    // tool with an empty description.
    if (cells.size() > 2)
      throw std::runtime_error("Expected 2 fields in line " + std::to_string(records[r].line) + ", saw " +
                               std::to_string(cells.size()));
    out.push_back({cells.at(0), cells.size() > 1 ? cells[1] : std::string()});
  }
  return out;
}

agent_tool::AgentToolPtr user_tool(const ToolDefinition& definition) {
  // Thrown while the tool is built, so create_user_defined_tools drops this one row and keeps the
  // others.
  if (definition.name.empty()) throw std::invalid_argument("a tool needs a name");
  agent_tool::AgentTool tool{.name = definition.name, .description = definition.description,
                             .args_schema = _GenericLLMToolInput()};
  // Name and description are captured by value because the tool outlives the definition it was
  // built from.
  tool.run = [name = definition.name, description = definition.description](const json& args) {
    // A missing or non-string input_str becomes an empty text, and the model is still called.
    const auto input = args.find("input_str");
    const std::string text = input != args.end() && input->is_string() ? input->get<std::string>() : std::string();
    return compat::PyValue::str(llm_based_tool_executor(text, name, description));
  };
  return std::make_shared<const agent_tool::AgentTool>(std::move(tool));
}

}  // namespace

const agent_tool::ArgSchema& _GenericLLMToolInput() {
  // Built once on first use and shared by the tools; the returned reference stays valid until the
  // program ends.
  static const agent_tool::ArgSchema schema{
      .class_name = "_GenericLLMToolInput",
      .fields = {{.name = "input_str", .type = agent_tool::ArgType::Text, .required = false, .default_value = "",
                  .description = "Free-form input text for the tool."}}};
  return schema;
}

std::string llm_based_tool_executor(const std::string& input_str, const std::string& current_tool_name,
                                    const std::string& current_tool_description) {
  hostkit::pn_log(0, "LLM-based Tool '" + current_tool_name + "' called with input: '" + input_str + "'");
  // The client is obtained anew on each call, so a missing one shows up when a tool runs, not when
  // it is created.
  const action_executor::ChatLlm chat = action_executor::obtain_chat_llm();
  if (!chat.client) throw std::runtime_error("No LLM API key/provider configured.");
  const std::vector<provider_catalog::ChatMessage> messages = {
      provider_catalog::ChatMessage::system(
          "You are a helpful assistant. Your task is to act as a specific tool based on its description. The tool's "
          "name is '" + current_tool_name + "'. The tool's description is: '" + current_tool_description + "'.\n\n" +
          "Given the user's input, provide the output as described by the tool. Only output the result of the tool, "
          "do not add any conversational remarks unless the tool description explicitly asks for it."),
      provider_catalog::ChatMessage::human("Tool input: " + input_str)};
  return chat.client->invoke(messages).content;
}

// The order is the precedence: the assets directory, then config under the working directory, then
// the packaged config.
std::vector<fs::path> ToolsCreator::candidate_paths(const std::string& df_dir_id, const std::string& assets_dir) {
  const fs::path relative = fs::path(df_dir_id) / "nl_tools.csv";
  return {fs::path(assets_dir) / relative, fs::current_path() / "config" / relative,
          data_substrate::packaged_nlp_dir() / "config" / relative};
}

std::vector<ToolDefinition> ToolsCreator::get_user_defined_tools_definitions(const std::string& df_dir_id,
                                                                             const std::string& assets_dir) const {
  const std::vector<fs::path> paths = candidate_paths(df_dir_id, assets_dir);
  for (const fs::path& path : paths) {
    // With an error code, exists() reports a failed lookup as false instead of throwing, and the
    // search moves to the next path.
    std::error_code ec;
    if (!fs::exists(path, ec)) continue;
    try {
      const std::string text = hostkit::read_file_bytes(path);
      if (compat::utf8_error_offset(text)) throw std::runtime_error("the file is not UTF-8 text");
      return definitions_of(text);
    } catch (const std::exception& e) {
      hostkit::pn_log(1, "An error has occurred in get_user_defined_tools_definitions.");
      hostkit::pn_log(1, {"Could not read nl_tools.csv at:", path.string(), e.what()});
      // A file that exists but cannot be read or parsed ends the search with no tools; later
      // candidates are not tried in its place.
      return {};
    }
  }
  // Reached only when none of the candidates exists; the paths tried are logged as one list.
  compat::PyValue::Items listed;
  for (const fs::path& path : paths) listed.push_back(compat::PyValue::str(path.string()));
  hostkit::pn_log(2, {"No nl_tools.csv found in any of:", compat::py_str(compat::PyValue::list(std::move(listed)))});
  return {};
}

agent_tool::AgentTools ToolsCreator::create_user_defined_tools() const {
  agent_tool::AgentTools tools;
  for (const ToolDefinition& definition : get_user_defined_tools_definitions()) {
    // The try block sits inside the loop so that a bad definition costs only its own tool. Rows
    // that repeat a name each yield a tool, in file order.
    try {
      tools.push_back(user_tool(definition));
    } catch (const std::exception& e) {
      hostkit::pn_log(1, {"An error has occurred in create_user_defined_tools while trying to create the tool named:",
                          definition.name});
      hostkit::pn_log(1, {"Ignoring tool named:", definition.name});
      hostkit::pn_log(1, e.what());
    }
  }
  return tools;
}

}  // namespace zembrota::ask_answerer
