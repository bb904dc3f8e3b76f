// One agent tool from one registry entry: its typed argument schema, what
// runs when it is called, and the attributes by which the rest of the
// system recognises and routes API tools.
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_builder.h"

#include <map>

#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/builtin_tools/builtin_tools.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/discovery.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::tool_scanner {
namespace {

using agent_tool::ArgField;
using agent_tool::ArgType;

// A missing key and an explicit null both give the fallback, but an empty text counts as present:
// a "path" of "" stays "" and does not become "/". A value of another type, such as the number 5,
// is rendered as its Python text, not refused.
std::string text_or(const ordered_json& meta, const char* key, const std::string& fallback) {
  auto it = meta.find(key);
  if (it == meta.end() || it->is_null()) return fallback;
  return it->is_string() ? it->get<std::string>() : compat::py_str(*it);
}

// A parameter list of the entry ("path", "query" or "body"); a list that is
// not a list is a malformed entry.
ordered_json parameter_list(const ordered_json& parameters, const char* which) {
  auto it = parameters.find(which);
  if (it == parameters.end() || it->is_null()) return ordered_json::array();
  if (!it->is_array()) throw std::invalid_argument(std::string("the \"") + which + "\" parameters are not a list");
  return *it;
}

// The result refers into `parameter`, so the record must outlive its use. The checks come first
// because operator[] on a const object must not be given a missing key.
const std::string& parameter_name(const ordered_json& parameter) {
  if (!parameter.is_object() || !parameter.contains("name") || !parameter["name"].is_string())
    throw std::invalid_argument("a parameter entry is not a mapping with a \"name\"");
  return parameter["name"].get_ref<const std::string&>();
}

// Case is ignored, so "Integer" and "int" both give Integer. Words outside these three groups,
// "array" and "object" among them, are offered as Text.
ArgType _py_type(const ordered_json& type_word) {
  std::string word = type_word.is_string() ? type_word.get<std::string>() : compat::py_str(type_word);
  for (auto& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (word == "int" || word == "integer") return ArgType::Integer;
  if (word == "float" || word == "number") return ArgType::Number;
  if (word == "bool" || word == "boolean") return ArgType::Boolean;
  return ArgType::Text;
}

// A default as the argument schema takes it. A text that begins
// "annotation=" is the text form of a framework parameter object: its
// "default=<raw>" is read as an integer, a number, a truth value or text.
ordered_json schema_default(const ordered_json& value) {
  // rfind with position 0 can match only at the very start, so this is a prefix test; other values
  // pass through unchanged.
  if (!value.is_string() || value.get<std::string>().rfind("annotation=", 0) != 0) return value;
  // `\S+` ends at the first white space: "annotation=int default=50 gt=0" yields the raw text
  // "50".
  static const Regex raw_default(R"(default=(\S+))");
  const std::string& text = value.get_ref<const std::string&>();
  auto m = raw_default.search(text);
  if (!m) return value;
  const std::string raw(m->group(1));
  auto digits_only = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
  };
  if (digits_only(raw)) {
    try {
      return compat::py_int(raw);
    } catch (const compat::ValueError&) {
      return raw;  // beyond 64 bits: kept as its text
    }
  }
  // One dot among digits makes a number: "1.5" without its dot is "15", so it is read as 1.5.
  // "1.2.3" has two dots and "." leaves nothing, so both stay text.
  if (std::count(raw.begin(), raw.end(), '.') == 1) {
    std::string without = raw;
    without.erase(without.find('.'), 1);
    if (digits_only(without)) return compat::py_float(raw);
  }
  std::string lower = raw;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "true") return true;
  if (lower == "false") return false;
  return raw;
}

// A parameter that says nothing about "required" is required; only a falsy value makes it
// optional.
bool is_required(const ordered_json& parameter) {
  auto it = parameter.find("required");
  return it == parameter.end() || compat::truthy(*it);
}

// A body taken whole: its one parameter is the request's JSON body.
bool is_whole_body(const ordered_json& parameter) {
  return parameter.is_object() && compat::truthy(parameter.value("whole_body", ordered_json(false)));
}

// The first flagged parameter wins. The declared name is returned, not the sanitised one, because
// the executor settings expect the declared one.
std::optional<std::string> whole_body_param(const ordered_json& body_params) {
  for (const auto& parameter : body_params)
    if (is_whole_body(parameter)) return parameter_name(parameter);
  return std::nullopt;
}

ArgField argument_field(const ordered_json& parameter) {
  ArgField field;
  field.name = _sanitize_param_name(parameter_name(parameter));
  field.type = _py_type(parameter.contains("type") ? parameter["type"] : ordered_json("str"));
  // The schema says that the body is a JSON object, not a text.
  if (is_whole_body(parameter)) {
    field.type = ArgType::Json;
    field.json_schema = {{"type", "object"}};
  }
  auto description = parameter.find("description");
  // A missing description falls back to the declared name, leading underscores included, while an
  // explicit null gives an empty text.
  field.description = description == parameter.end() ? parameter_name(parameter)
                      : description->is_string()     ? description->get<std::string>()
                      : description->is_null()       ? std::string()
                                                     : compat::py_str(*description);
  field.required = is_required(parameter);
  // A required field never carries a default, even when the entry has one. An optional field
  // without a "default" gets null.
  if (!field.required) field.default_value = schema_default(parameter.contains("default") ? parameter["default"] : nullptr);
  return field;
}

// The fields in the order their sanitised names first appear; a later
// parameter of the same name replaces the field at its place.
std::vector<ArgField> argument_fields(const ordered_json& all_params) {
  std::vector<ArgField> fields;
  for (const auto& parameter : all_params) {
    ArgField field = argument_field(parameter);
    // Names are compared after sanitising, so "_id" and "id" are one field.
    auto same = std::find_if(fields.begin(), fields.end(), [&](const ArgField& f) { return f.name == field.name; });
    if (same == fields.end())
      fields.push_back(std::move(field));
    else
      *same = std::move(field);
  }
  return fields;
}

// Works byte by byte, so "GET__a-b" becomes "GET__a_b" and a multi-byte character becomes one
// underscore per byte. The test against 0x80 keeps out bytes that a locale may count as letters.
std::string safe_name(const std::string& tool_key) {
  std::string out = tool_key;
  for (auto& c : out)
    if (!(std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) && c != '_') c = '_';
  return out;
}

// The first non-empty segment, so "/users/{id}" and "//users" both give "users". "/" and "" give
// an empty group.
std::string route_group(const std::string& path) {
  std::string_view rest = path;
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    if (!segment.empty()) return std::string(segment);
    if (slash == std::string_view::npos) break;
    rest = rest.substr(slash + 1);
  }
  return {};
}

// A path that _crud_route_model refuses by throwing counts as not generic, so it does not stop the
// tool from being built.
bool generic_crud(const std::string& path) {
  try {
    return _crud_route_model(path).has_value();
  } catch (const std::exception&) {
    return false;
  }
}

// Returns the declared name of the first flagged query parameter, or an empty text when none is
// flagged.
std::string free_text_search_param(const ordered_json& query_params) {
  for (const auto& parameter : query_params)
    if (parameter.is_object() && compat::truthy(parameter.value("free_text_search", ordered_json(false))))
      return parameter_name(parameter);
  return {};
}

// An empty list, or a value that is no list, counts as undeclared: the fields are then parsed from
// the description.
std::vector<std::string> declared_output_fields(const ordered_json& meta, const std::string& description) {
  auto it = meta.find("output_fields");
  if (it != meta.end() && it->is_array() && !it->empty()) {
    std::vector<std::string> fields;
    for (const auto& f : *it) fields.push_back(f.is_string() ? f.get<std::string>() : compat::py_str(f));
    return fields;
  }
  return _parse_output_fields_from_description(description);
}

// Runs a built-in function, its failure as the tool's result text.
ToolFunction builtin_executor(ToolFunction function, const std::string& tool_key) {
  // Function and key are captured by value because the closure lives on in the tool after the
  // builder has returned.
  return [function = std::move(function), tool_key](const ordered_json& kwargs) -> std::string {
    try {
      return function(kwargs);
    } catch (const std::exception& e) {
      // TOOL_ERROR_MARKER has no closing bracket, so each message adds its own: here
      // "[TOOL_ERROR]", in the role check "[TOOL_ERROR 403]".
      return std::string(TOOL_ERROR_MARKER) + "] Error executing builtin tool '" + tool_key + "': " + e.what();
    }
  };
}

// The body every tool runs: the role check, then the tool's function.
agent_tool::ToolBody guarded(ToolFunction function, ordered_json allowed_roles, std::string tool_key) {
  return [function = std::move(function), allowed_roles = std::move(allowed_roles),
          tool_key = std::move(tool_key)](const ordered_json& args) {
    // The user is looked up at each call, not when the tool is built, because one built tool can
    // be cached and serve calls for different users.
    const std::optional<ActingUser> user = acting_user();
    if (!roles_allow(allowed_roles, user))
      return compat::PyValue::str(std::string(TOOL_ERROR_MARKER) + " 403] The tool '" + tool_key + "' is not allowed for " +
                                  (user ? "the role '" + user->role + "'" : std::string("an agent acting for nobody")) + ".");
    return compat::PyValue::str(function(args));
  };
}

}  // namespace

// Only leading underscores go: "__user_id" becomes "user_id", while "___" stays as it is.
std::string _sanitize_param_name(const std::string& name) {
  const auto first = name.find_first_not_of('_');
  return first == std::string::npos ? name : name.substr(first);
}

std::shared_ptr<const agent_tool::AgentTool> _build_langchain_tool(const std::string& tool_key, const ordered_json& meta,
                                                                   ToolFunction executor_fn) {
  if (!meta.is_object()) throw std::invalid_argument("the registry entry of '" + tool_key + "' is not a mapping");
  // The nested call passes the function found, so `executor_fn` is set there and this branch is
  // skipped: the recursion ends after one step. A key without a built-in function is logged and
  // goes on below as an HTTP tool.
  if (!executor_fn && meta.contains("executor") && meta["executor"] == "builtin") {
    if (const auto* builtin = builtin_tools::BUILTIN_EXECUTORS().find(tool_key))
      return _build_langchain_tool(tool_key, meta, *builtin);
    hostkit::pn_log(1, "tool_scanner: builtin executor not found for '" + tool_key + "'");
  }
  const std::string method = text_or(meta, "http_method", "GET");
  const std::string path = text_or(meta, "path", "/");
  const std::string description = text_or(meta, "description", "");
  const ordered_json parameters = meta.contains("parameters") && !meta["parameters"].is_null() ? meta["parameters"]
                                                                                               : ordered_json::object();
  if (!parameters.is_object()) throw std::invalid_argument("the \"parameters\" of '" + tool_key + "' are not a mapping");
  const ordered_json path_params = parameter_list(parameters, "path");
  const ordered_json query_params = parameter_list(parameters, "query");
  // A falsy "body", such as false or an empty object, means no body and is not checked further. A
  // truthy one must be a list, or parameter_list throws.
  const ordered_json body_params = compat::truthy(parameters.value("body", ordered_json(nullptr)))
                                       ? parameter_list(parameters, "body")
                                       : ordered_json::array();
  // The order path, query, body sets the order of the schema's fields and decides which of two
  // parameters with the same sanitised name is kept: the later one.
  ordered_json all_params = path_params;
  for (const auto* list : {&query_params, &body_params})
    for (const auto& p : *list) all_params.push_back(p);

  // Holds only names that sanitising changed: "_limit" adds "limit" -> "_limit", while "limit"
  // adds nothing. The executor needs it to send an argument under its declared name.
  std::map<std::string, std::string> name_map;
  for (const auto& parameter : all_params) {
    const std::string& name = parameter_name(parameter);
    if (_sanitize_param_name(name) != name) name_map[_sanitize_param_name(name)] = name;
  }
  ToolFunction function;
  if (executor_fn) {
    function = builtin_executor(std::move(executor_fn), tool_key);
  } else {
    const ToolBase base = tool_base_url(meta);
    // The initialiser is positional and must follow the member order of ExecutorSettings.
    // `method`, `path` and `base.base` are all strings, so the compiler would not notice a swap.
    function = _make_executor({method, path, base.base, path_params, query_params, name_map, _tool_timeout_seconds(meta),
                               base.own_api, whole_body_param(body_params)});
  }
  auto tool = std::make_shared<agent_tool::AgentTool>();
  tool->name = tool_key;
  tool->description = description;
  std::vector<ArgField> fields = argument_fields(all_params);
  // Without parameters args_schema stays unset. Otherwise the schema of "GET__users" is named
  // "_GET__users_args".
  if (!fields.empty()) tool->args_schema = agent_tool::ArgSchema{"_" + safe_name(tool_key) + "_args", std::move(fields)};
  // Returning directly is the default; an entry must carry a falsy "return_direct" to turn it off.
  tool->return_direct = meta.contains("return_direct") ? compat::truthy(meta["return_direct"]) : true;
  tool->output_fields = declared_output_fields(meta, description);
  tool->pn_tool_module = text_or(meta, "module", "");
  // Read again instead of reusing `path`, which falls back to "/" and turns other types into text.
  // Here anything but a text counts as an empty path.
  const std::string entry_path = meta.contains("path") && meta["path"].is_string() ? meta["path"].get<std::string>() : "";
  tool->pn_tool_route_group = route_group(entry_path);
  tool->pn_tool_is_generic_crud = generic_crud(entry_path);
  tool->pn_free_text_search_param = free_text_search_param(query_params);
  // A missing list is passed as null, which roles_allow treats as ["*"].
  tool->run = guarded(std::move(function), meta.contains("allowed_roles") ? meta["allowed_roles"] : ordered_json(nullptr),
                      tool_key);
  return tool;
}

}  // namespace zembrota::tool_scanner
