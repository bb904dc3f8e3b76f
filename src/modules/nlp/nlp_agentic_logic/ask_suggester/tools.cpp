#include "modules/nlp/nlp_agentic_logic/ask_suggester/tools.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/discovery.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_suggester {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// An entry's member, as dict.get(key) would read it: null when absent.
const ordered_json& member(const ordered_json& mapping, const char* key) {
  static const ordered_json absent;
  const auto it = mapping.find(key);
  return it == mapping.end() ? absent : *it;
}

std::string text_of(const ordered_json& value) { return value.is_string() ? value.get<std::string>() : compat::py_str(value); }

void require_mapping(const ordered_json& value, const std::string& what) {
  if (!value.is_object()) throw std::invalid_argument(what + " is not a mapping");
}

// config/nl_tools/nl_tools.csv of the working directory, then of the package.
std::vector<fs::path> nl_tools_paths() {
  const fs::path relative = fs::path("config") / "nl_tools" / "nl_tools.csv";
  return {fs::current_path() / relative, data_substrate::packaged_nlp_dir() / relative};
}

// The name and description of every data row of the user-defined tools file.
void append_user_defined_tools(const fs::path& file, std::vector<ActionableToolItem>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string_view text = buffer.view();
  if (compat::utf8_error_offset(text)) throw std::runtime_error(file.string() + " is not UTF-8 text");
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // The same reading of the file as the agents' user-defined tools get (blank lines are no rows).
  const std::vector<compat::CsvRecord> records = compat::read_csv_records(text);
  if (records.empty()) throw std::runtime_error("No columns to parse from file");
  const auto& header = records.front().cells;
  const auto column = [&](const char* name) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < header.size(); ++i)
      if (header[i] == name) return i;
    return std::nullopt;
  };
  const auto name_at = column("name"), description_at = column("description");
  for (std::size_t r = 1; r < records.size(); ++r) {
    const auto& row = records[r].cells;
    if (row.size() > header.size())
      throw std::runtime_error("Expected " + std::to_string(header.size()) + " fields in line " +
                               std::to_string(records[r].line) + ", saw " + std::to_string(row.size()));
    const auto cell = [&](std::optional<std::size_t> at) { return at && *at < row.size() ? row[*at] : std::string(); };
    out.push_back({cell(name_at), cell(description_at)});
  }
}

// The API tools registry, read under its lock as every reader of the file
// does, so that a scan saving it at the same time is never seen half done.
ordered_json registry_as_readers_see_it() {
  std::lock_guard lock(tool_scanner::_REGISTRY_LOCK());
  return tool_scanner::_load_registry();
}

}  // namespace

const std::set<std::string>& _UNSUPPLIABLE_PARAM_TYPES() {
  static const std::set<std::string> types = {"uploadfile"};
  return types;
}

bool _tool_requires_unsuppliable_input(const ordered_json& tool) {
  require_mapping(tool, "the tool entry");
  const ordered_json& parameters = member(tool, "parameters");
  if (!compat::truthy(parameters)) return false;
  require_mapping(parameters, "the tool's parameters");
  for (const char* list : {"path", "query"}) {
    const ordered_json& params = member(parameters, list);
    if (!compat::truthy(params)) continue;
    if (!params.is_array()) throw std::invalid_argument(std::string("the tool's ") + list + " parameters are not a list");
    for (const auto& param : params) {
      require_mapping(param, "a tool parameter");
      const ordered_json& type = member(param, "type");
      const std::string type_text = compat::truthy(type) ? text_of(type) : "";
      if (_UNSUPPLIABLE_PARAM_TYPES().count(similarity_core::text::lower(type_text))) return true;
    }
  }
  return false;
}

void append_registry_tools(const ordered_json& registry, const std::optional<std::string>& role,
                           std::vector<ActionableToolItem>& out) {
  require_mapping(registry, "the registry");
  const ordered_json& tools = member(registry, "tools");
  if (!compat::truthy(tools)) return;
  require_mapping(tools, "the registry's tools");
  // The host's tools first, as agents are offered them: the prompt's block
  // is cut to a few tools, and those must be the business ones.
  for (const std::string& key : tool_scanner::offering_order(tools)) {
    const ordered_json& entry = tools.at(key);
    require_mapping(entry, "the entry of " + key);
    // Only what the user's agent would be offered: a suggestion must be one
    // it can carry out.
    if (!tool_scanner::offered_to(entry, role)) continue;
    if (_tool_requires_unsuppliable_input(entry)) continue;
    std::string description = key;
    if (compat::truthy(member(entry, "description"))) description = text_of(member(entry, "description"));
    else if (compat::truthy(member(entry, "summary"))) description = text_of(member(entry, "summary"));
    out.push_back({key, std::move(description)});
  }
}

std::vector<ActionableToolItem> _load_actionable_tools(const std::optional<std::string>& role,
                                                       std::optional<std::size_t> limit) {
  std::vector<ActionableToolItem> tools;
  try {
    append_registry_tools(registry_as_readers_see_it(), role, tools);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("ask_suggester: could not load api_tools_registry.json: ") + e.what());
  }
  for (const fs::path& file : nl_tools_paths()) {
    std::error_code ec;
    if (!fs::exists(file, ec)) continue;
    // Only the first file that exists is read, whether or not it reads.
    try {
      append_user_defined_tools(file, tools);
    } catch (const std::exception& e) {
      hostkit::pn_log(1, std::string("ask_suggester: could not load nl_tools.csv: ") + e.what());
    }
    break;
  }
  if (limit && tools.size() > *limit) tools.resize(*limit);
  return tools;
}

std::optional<std::string> role_of(const hostkit::http::User* user) {
  return user ? std::optional<std::string>(user->role) : std::nullopt;
}

std::string tool_lines(const std::vector<ActionableToolItem>& tools) {
  std::string lines;
  for (const auto& tool : tools) lines += (lines.empty() ? "" : "\n") + ("- " + tool.name + ": " + tool.description);
  return lines.empty() ? "(no actionable tools registered)" : lines;
}

}  // namespace zembrota::ask_suggester
