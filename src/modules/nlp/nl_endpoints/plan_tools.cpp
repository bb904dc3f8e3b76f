/*
 * Resolves tool names for the plan builder from two sources, the rows of nl_tools.csv and the API
 * tools registry. list_agent_toolset merges both into the palette, while _find_plan_tools turns
 * names into tool objects. auto_detect_param_mappings and get_tool_params read their names from a
 * body through member_text, resolve them with _find_plan_tools and work on the tools' declared
 * parameters. No state is kept between calls, so the CSV is read anew when a call needs it.
 */
#include "modules/nlp/nl_endpoints/plan_tools.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "hostkit/files.h"
#include "hostkit/http.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/candidates.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_builder.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/compat_csv.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::nl_endpoints {
namespace {

using json = nlohmann::ordered_json;
using hostkit::http::HttpError;
namespace fs = std::filesystem;

// One data row of nl_tools.csv; a missing column or a row too short for it leaves the field empty.
struct ToolRow {
  std::string name;         // trimmed
  std::string description;  // as stored
};

// The rows of the first nl_tools.csv that exists and can be read; none when
// there is none. Text that is not UTF-8 is an error.
std::optional<std::vector<ToolRow>> user_defined_rows() {
  for (const auto& candidate : _nl_tools_paths()) {
    std::error_code ec;
    // The error_code form does not throw: a path that cannot be examined counts as absent and the
    // next one is tried.
    if (!fs::exists(candidate, ec)) continue;
    std::string text;
    try {
      text = hostkit::read_file_bytes(candidate);
    } catch (const fs::filesystem_error&) {
      continue;
    }
    // Thrown outside the try, so a badly encoded file ends the search instead of giving way to the
    // next candidate.
    if (!compat::is_valid_utf8(text)) throw std::runtime_error("nl_tools.csv is not UTF-8 text: " + candidate);
    const auto rows = compat::csv_rows(text);
    std::vector<ToolRow> out;
    // An empty file still counts as found: the result is an empty list, not nullopt, and later
    // candidates are not read.
    if (rows.empty()) return out;
    const auto& header = rows.front();
    // Columns are found by exact header name, so their order is free. With the header
    // "description,name", a row holding only "x" has the description "x" and an empty name.
    const auto column = [&](const char* name) -> std::optional<std::size_t> {
      auto it = std::find(header.begin(), header.end(), name);
      return it == header.end() ? std::nullopt : std::optional(static_cast<std::size_t>(it - header.begin()));
    };
    const auto name_at = column("name"), description_at = column("description");
    for (std::size_t r = 1; r < rows.size(); ++r) {
      const auto& row = rows[r];
      if (row.empty()) continue;
      const auto cell = [&](std::optional<std::size_t> at) { return at && *at < row.size() ? row[*at] : std::string(); };
      out.push_back({py_text::strip(cell(name_at)), cell(description_at)});
    }
    return out;
  }
  return std::nullopt;
}

// Gives a CSV row the same form as an API tool, so parameter code can treat both alike. Its run
// ignores the input and returns an empty text.
agent_tool::AgentToolPtr user_defined_tool(const ToolRow& row, const std::string& name) {
  auto tool = std::make_shared<agent_tool::AgentTool>();
  tool->name = name;
  tool->description = row.description;
  tool->args_schema = agent_tool::ArgSchema{name, {agent_tool::ArgField{.name = "tool_input"}}};
  tool->run = [](const json&) { return compat::PyValue::str(""); };
  return tool;
}

// Absent, null and other false values all become "", which the callers test for required members.
std::string member_text(const json& body, const char* name) {
  auto it = body.find(name);
  if (it == body.end() || !compat::truthy(*it)) return "";
  if (!it->is_string()) throw HttpError(422, std::string(name) + " must be a text");
  return py_text::strip(it->get<std::string>());
}

bool usable_api_entry(const json& entry) {
  // "enabled" must be the JSON value true; 1 or "true" does not pass, and neither does an entry
  // without it. A missing "status" is accepted.
  return entry.is_object() && entry.value("enabled", json(false)) == json(true) && entry.value("status", json()) != "orphaned";
}

}  // namespace

std::vector<std::string> _nl_tools_paths() {
  // Taken at each call, so the first two paths follow the process when its working directory
  // changes.
  const fs::path cwd = fs::current_path();
  return {(cwd / ".." / "config" / "nl_tools" / "nl_tools.csv").string(),
          (cwd / "config" / "nl_tools" / "nl_tools.csv").string(),
          (data_substrate::packaged_nlp_dir() / "config" / "nl_tools" / "nl_tools.csv").string()};
}

json list_agent_toolset() {
  json tools = json::array();
  std::set<std::string> seen;
  // User-defined rows go first and claim their names in `seen`: an API tool of the same name is
  // then left out, as is a second row with that name.
  if (const auto rows = user_defined_rows())
    for (const auto& row : *rows)
      if (!row.name.empty() && seen.insert(row.name).second)
        tools.push_back({{"name", row.name}, {"description", py_text::strip(row.description)}, {"source", "user-defined"}});
  for (const auto& item : tool_scanner::get_enabled_tools_metadata())
    if (seen.insert(item.value("name", "")).second) tools.push_back(item);
  return {{"data", tools}, {"total", tools.size()}};
}

// The order of the result is by source, not by `tool_names`: if "a" is user-defined and "b" an API
// tool, asking for a, b gives b, a. Callers with several names must match by name.
agent_tool::AgentTools _find_plan_tools(const std::vector<std::string>& tool_names) {
  agent_tool::AgentTools found;
  const json registry = tool_scanner::_load_registry();
  const json api_tools = registry.is_object() ? registry.value("tools", json::object()) : json::object();
  for (const auto& name : tool_names)
    if (api_tools.is_object() && api_tools.contains(name) && usable_api_entry(api_tools[name]))
      if (auto tool = tool_scanner::_build_langchain_tool(name, api_tools[name])) found.push_back(tool);
  // The outer optional tells whether the CSV was looked for, the inner one whether a file was
  // found. The file is thus read at most once per call, and not at all when the API tools cover
  // every name.
  std::optional<std::optional<std::vector<ToolRow>>> rows;
  for (const auto& name : tool_names) {
    if (std::any_of(found.begin(), found.end(), [&](const auto& t) { return t->name == name; })) continue;
    if (!rows) rows = user_defined_rows();
    if (!*rows) continue;
    for (const auto& row : **rows)
      if (row.name == name) {
        found.push_back(user_defined_tool(row, name));
        // The first row of a name wins, as in the palette.
        break;
      }
  }
  return found;
}

json auto_detect_param_mappings(const json& body) {
  const std::string from = member_text(body, "from_tool_name");
  const std::string to = member_text(body, "to_tool_name");
  const std::string step = member_text(body, "from_step_id");
  if (from.empty() || to.empty()) throw HttpError(400, "from_tool_name and to_tool_name are required");
  auto mappings = plan_ledger::compute_param_mappings(from, to, step, _find_plan_tools({from, to}));
  // A stable sort keeps mappings with the same "to_param" in the order they were computed.
  std::stable_sort(mappings.begin(), mappings.end(),
                   [](const json& a, const json& b) { return a.value("to_param", "") < b.value("to_param", ""); });
  // Rebuilt so that the answer carries just these three members, with null for one a mapping
  // lacks.
  json data = json::array();
  for (const auto& m : mappings)
    data.push_back({{"from_param", m.value("from_param", json())}, {"to_param", m.value("to_param", json())},
                    {"from_step", m.value("from_step", json())}});
  return {{"data", data}, {"total", data.size()}};
}

json get_tool_params(const json& body) {
  const std::string name = member_text(body, "tool_name");
  if (name.empty()) throw HttpError(400, "tool_name is required");
  const auto tools = _find_plan_tools({name});
  // An unknown tool is answered with empty lists, not with an error.
  if (tools.empty()) return {{"inputs", json::array()}, {"outputs", json::array()}};
  const auto declared = plan_ledger::tool_param_names(*tools.front());
  std::vector<std::string> inputs(declared.begin(), declared.end());
  std::sort(inputs.begin(), inputs.end());
  // Every input is also offered as an output; the words of the name are added to these.
  std::vector<std::string> outputs = inputs;
  // The words of the key's path segments: what a route's result may hold.
  std::size_t at = name.find("__");
  // The part before the first "__" is not used. For "get__plans__42__id" the words are "plans",
  // "42" and "id"; "42" is dropped as a number, so "plans" and "id" join the outputs unless
  // already there.
  while (at != std::string::npos) {
    const std::size_t from = at + 2;
    const std::size_t next = name.find("__", from);
    const std::string word =
        compat::py_lower(py_text::strip(name.substr(from, next == std::string::npos ? std::string::npos : next - from)));
    const bool digits = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (word.size() >= 2 && !digits && std::find(outputs.begin(), outputs.end(), word) == outputs.end())
      outputs.push_back(word);
    at = next;
  }
  // Sorted again because the words were appended after the sorted inputs.
  std::sort(outputs.begin(), outputs.end());
  return {{"inputs", inputs}, {"outputs", outputs}};
}

}  // namespace zembrota::nl_endpoints
