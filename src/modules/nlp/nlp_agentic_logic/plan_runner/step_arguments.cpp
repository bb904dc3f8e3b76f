// The call arguments of one plan step, in this order: the step's own
// arguments; the parameter mappings of the edge that led to it, each value
// converted to the parameter's declared type; for such a step, parameters the
// tool takes filled from a variable of their name (or of their "_id" name for
// an "_entity_id" parameter) where absent; the arguments the tool does not
// take dropped; an argument the planner put under a wrong name moved to the
// declared one that lacks it; empty or absent arguments filled from variables
// of the same name. Then the required parameters still missing are listed.
//
// Guesses are not made: a parameter is never filled from a variable whose
// name only resembles it, nor a date parameter from some date or from today,
// because a wrong value would run the tool on the wrong record without anyone
// seeing it; the step is skipped instead and says what it lacked.
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_step.h"

#include <cmath>

#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::plan_runner {
namespace {

using json = nlohmann::ordered_json;
using agent_tool::ArgType;
using agent_tool::kSubmitFinalAnswer;

std::string quote_name(const std::string& name) { return compat::py_repr_text(name); }

bool present(const json& mapping, const std::string& name) { return mapping.is_object() && mapping.contains(name); }
bool absent_or_null(const json& mapping, const std::string& name) {
  return !present(mapping, name) || mapping[name].is_null();
}

// The declared type of `to_param`: the run operation's, else the schema field's.
std::optional<ArgType> target_type(const agent_tool::AgentTool& tool, const std::string& to_param) {
  for (const auto& parameter : agent_tool::run_signature(tool))
    if (parameter.name == to_param && parameter.type) return parameter.type;
  if (tool.args_schema)
    if (const auto* field = tool.args_schema->field(to_param)) return field->type;
  return std::nullopt;
}

// int(value) for a value that is not an integer yet; none when Python's
// int() would refuse it.
std::optional<json> as_integer(const json& value) {
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    return json(static_cast<long long>(std::trunc(d)));
  }
  if (value.is_string()) {
    try {
      return json(compat::py_int(value.get<std::string>()));
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

std::optional<json> as_real(const json& value) {
  if (value.is_number()) return json(value.get<double>());
  if (value.is_boolean()) return json(value.get<bool>() ? 1.0 : 0.0);
  if (value.is_string())
    if (const auto d = compat::try_py_float(value.get<std::string>())) return json(*d);
  return std::nullopt;
}

json converted(const json& value, std::optional<ArgType> type) {
  if (!type) return value;
  switch (*type) {
    case ArgType::Text: return value.is_string() ? value : json(compat::py_str(value));
    case ArgType::Integer:
      if (value.is_number_integer() || value.is_boolean()) return value;
      return as_integer(value).value_or(value);
    case ArgType::Number:
      if (value.is_number_float()) return value;
      return as_real(value).value_or(value);
    default: return value;
  }
}

void apply_explicit_mappings(const agent_tool::AgentTool& tool, const json& mappings, const json& variables, json& call) {
  for (const json& mapping : mappings) {
    if (!mapping.is_object()) throw compat::TypeError("a parameter mapping is not a mapping: " + compat::py_repr(mapping));
    const json from = mapping.value("from_param", json()), to = mapping.value("to_param", json());
    if (!compat::truthy(from) || !compat::truthy(to) || !from.is_string() || !to.is_string()) continue;
    const std::string from_param = from.get<std::string>(), to_param = to.get<std::string>();
    if (!present(variables, from_param)) continue;
    call[to_param] = converted(variables[from_param], target_type(tool, to_param));
    const json from_step = mapping.value("from_step", json());
    hostkit::pn_log(1,
                    "  🔗 [P0 Explicit] " + quote_name(from_param) + " → " + quote_name(to_param) + " (from step " +
                        (from_step.is_null() ? std::string("?") : (from_step.is_string() ? from_step.get<std::string>()
                                                                                          : compat::py_str(from_step))) +
                        ")",
                    "CYAN");
  }
}

// The shortcut ladder of a step that carries mappings: a parameter the tool
// takes and the call lacks takes the variable of its own name, or for
// "<x>_entity_id" the variable "<x>_id".
void fill_from_named_variables(const agent_tool::AgentTool& tool, const json& variables,
                               const std::set<std::string>& IGNORED_PARAMS, json& call) {
  static const std::string suffix = "_entity_id";
  for (const auto& parameter : agent_tool::run_signature(tool)) {
    const std::string& name = parameter.name;
    if (parameter.catch_all || IGNORED_PARAMS.contains(name) || present(call, name)) continue;
    if (present(variables, name)) {
      call[name] = variables[name];
    } else if (name.size() > suffix.size() && name.ends_with(suffix)) {
      const std::string id_name = name.substr(0, name.size() - suffix.size()) + "_id";
      if (present(variables, id_name)) call[name] = variables[id_name];
    }
  }
}

void drop_arguments_the_tool_does_not_take(const agent_tool::AgentTool& tool, json& call) {
  const auto signature = agent_tool::run_signature(tool);
  for (const auto& parameter : signature)
    if (parameter.catch_all) return;
  json kept = json::object();
  for (auto it = call.begin(); it != call.end(); ++it)
    for (const auto& parameter : signature)
      if (parameter.name == it.key()) {
        kept[it.key()] = it.value();
        break;
      }
  call = std::move(kept);
}

void remap_misnamed_argument(const agent_tool::AgentTool& tool, const json& declared, json& call) {
  if (!declared.is_object() || declared.empty()) return;
  std::vector<std::string> undeclared, missing;
  for (auto it = call.begin(); it != call.end(); ++it)
    if (!declared.contains(it.key())) undeclared.push_back(it.key());
  for (auto it = declared.begin(); it != declared.end(); ++it)
    if (absent_or_null(call, it.key())) missing.push_back(it.key());
  std::optional<std::string> source, target;
  if (undeclared.size() == 1 && missing.size() == 1) {
    source = undeclared.front();
    target = missing.front();
  } else if (declared.size() == 1 && missing.size() == 1 && !undeclared.empty()) {
    target = missing.front();
    if (present(call, "config") && call["config"].is_string()) {
      source = "config";
    } else {
      std::size_t longest = 0;
      for (const auto& name : undeclared)
        if (call[name].is_string() && (!source || call[name].get<std::string>().size() > longest)) {
          source = name;
          longest = call[name].get<std::string>().size();
        }
    }
  }
  if (!source || !target) return;
  hostkit::pn_log(1,
                  "  🔧 Remapping planner argument " + quote_name(*source) + " -> " + quote_name(*target) + " for tool '" +
                      tool.name + "' (declared-schema mismatch safety net).",
                  "YELLOW");
  json value = call[*source];
  call.erase(*source);
  call[*target] = std::move(value);
}

}  // namespace

ResolvedArguments resolve_step_arguments(const agent_tool::AgentTool& tool, const PlanStep& step, const json& variables,
                                         const std::set<std::string>& IGNORED_PARAMS, const std::string&) {
  ResolvedArguments out;
  json& call = out.call_arguments;
  // 1. The step's own arguments ("final_answer" is the submit tool's "answer").
  if (const auto arguments = step.find("arguments"); arguments != step.end() && arguments->is_object() && !arguments->empty()) {
    call = *arguments;
    if (tool.name == kSubmitFinalAnswer && call.contains("final_answer") && !call.contains("answer")) {
      json value = call["final_answer"];
      call.erase("final_answer");
      call["answer"] = std::move(value);
    }
  }
  // 2. The mappings of the edge that led here.
  if (const auto mappings = step.find("param_mappings");
      mappings != step.end() && mappings->is_array() && !mappings->empty()) {
    apply_explicit_mappings(tool, *mappings, variables, call);
    fill_from_named_variables(tool, variables, IGNORED_PARAMS, call);
  }
  // 3-4. What the tool takes, and a misnamed argument moved.
  drop_arguments_the_tool_does_not_take(tool, call);
  const json declared = agent_tool::declared_args(tool);
  remap_misnamed_argument(tool, declared, call);
  // 5. Empty arguments from variables of their name.
  std::vector<std::string> names;
  for (auto it = call.begin(); it != call.end(); ++it) names.push_back(it.key());
  for (const auto& name : names)
    if (call[name].is_null() && present(variables, name) && !variables[name].is_null()) call[name] = variables[name];
  // 6. Absent declared arguments from variables of their name.
  for (auto it = declared.begin(); it != declared.end(); ++it)
    if (!IGNORED_PARAMS.contains(it.key()) && absent_or_null(call, it.key()) && present(variables, it.key()) &&
        !variables[it.key()].is_null())
      call[it.key()] = variables[it.key()];
  // 7. What is still missing.
  for (const auto& parameter : agent_tool::run_signature(tool))
    if (!parameter.has_default && !IGNORED_PARAMS.contains(parameter.name) && !present(call, parameter.name))
      out.missing.push_back(parameter.name);
  if (tool.args_schema)
    for (const auto& field : tool.args_schema->fields)
      if (field.required && absent_or_null(call, field.name) &&
          std::find(out.missing.begin(), out.missing.end(), field.name) == out.missing.end())
        out.missing.push_back(field.name);
  return out;
}

}  // namespace zembrota::plan_runner
