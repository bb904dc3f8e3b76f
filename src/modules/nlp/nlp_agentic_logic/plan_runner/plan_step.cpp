/*
 * Runs one plan step as one tool call and reports the result as a StepOutcome. Control goes from
 * finding the tool by name, through resolve_step_arguments, to the call, and then to fold_output
 * on success or to failed_call on an exception or an error text. The caller's variables and
 * captured entity data link the steps: a success writes into them, and later steps draw arguments
 * from the variables. The last step is judged more strictly, since a problem there halts the run
 * while an earlier one may be skipped.
 */
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_step.h"

#include <algorithm>
#include <random>

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::plan_runner {
namespace {

using json = nlohmann::ordered_json;
using compat::PyValue;
using provider_catalog::ChatMessage;

const std::string kStepLogSeparator(84, '_');

void log(const std::string& message, const char* color = "") { hostkit::pn_log(1, message, color); }

// Null entries are passed over and the first exact, case-sensitive match wins. The pointer is
// borrowed from the list, so it must not outlive the tool held there; nullptr means no such tool.
const agent_tool::AgentTool* step_tool_named(const agent_tool::AgentTools& tools, const std::string& name) {
  for (const auto& tool : tools)
    if (tool && tool->name == name) return tool.get();
  return nullptr;
}

std::string listed(const std::vector<std::string>& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + compat::py_repr_text(names[i]);
  return out + "]";
}

std::string left_trimmed(const std::string& text) {
  // Text of nothing but whitespace gives npos here, and substr would throw on that, hence the
  // separate empty result.
  const std::size_t first = text.find_first_not_of(" \t\r\n\f\v");
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The mapping a tool's output carries, if any.
std::optional<json> parsed_output(const PyValue& output) {
  // Looks at the first element alone: [{"a": 1}, {"b": 2}] yields {"a": 1}, while [3, {"a": 1}]
  // yields nothing.
  const auto first_mapping = [](const json& list) -> std::optional<json> {
    if (!list.empty() && list[0].is_object()) return list[0];
    return std::nullopt;
  };
  switch (output.kind()) {
    case PyValue::Kind::Dict: return compat::to_json(output);
    case PyValue::Kind::List:
    case PyValue::Kind::Tuple:
      if (!output.items().empty() && output.items()[0].kind() == PyValue::Kind::Dict)
        return compat::to_json(output.items()[0]);
      return std::nullopt;
    case PyValue::Kind::Str: {
      json parsed;
      try {
        parsed = compat::json_loads(py_text::strip(output.as_str()));
      } catch (const std::exception&) {
        // Text that is not JSON is an ordinary tool answer and no failure; it just has nothing to
        // fold.
        return std::nullopt;
      }
      if (parsed.is_array()) return first_mapping(parsed);
      if (parsed.is_object()) return parsed;
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// Folds a mapping-shaped output into the run: the first record of a "data",
// "results", "items" or "records" envelope adds the keys the output lacks;
// "entity_data" updates the captured entity data; every key becomes a variable.
void fold_output(const PyValue& output, json& variables, json& captured_entity_data) {
  const std::optional<json> parsed = parsed_output(output);
  if (!parsed) return;
  json clean = *parsed;
  // A key already present is kept, so {"id": 1, "data": [{"id": 2, "name": "x"}]} ends with id 1
  // and name "x". For the same reason a record under "data" takes precedence over one under
  // "results".
  for (const char* envelope : {"data", "results", "items", "records"}) {
    const auto list = clean.find(envelope);
    if (list == clean.end() || !list->is_array() || list->empty() || !(*list)[0].is_object()) continue;
    // This has to be a copy: adding keys to an ordered_json object may reallocate its storage,
    // which would leave a reference into the list dangling.
    const json first = (*list)[0];
    for (auto it = first.begin(); it != first.end(); ++it)
      if (!clean.contains(it.key())) clean[it.key()] = it.value();
  }
  if (const auto entity_data = clean.find("entity_data"); entity_data != clean.end() && entity_data->is_object()) {
    for (auto it = entity_data->begin(); it != entity_data->end(); ++it) captured_entity_data[it.key()] = it.value();
    for (auto it = entity_data->begin(); it != entity_data->end(); ++it) variables[it.key()] = it.value();
  }
  // Comes after the entity data, so a top-level key wins in the variables: {"id": 7,
  // "entity_data": {"id": 5}} leaves id 7 there and id 5 in the captured entity data.
  for (auto it = clean.begin(); it != clean.end(); ++it) variables[it.key()] = it.value();
}

// "get_customer_orders" -> "Get Customer Orders".
std::string display_name(std::string tool_name) {
  std::replace(tool_name.begin(), tool_name.end(), '_', ' ');
  return py_text::title(tool_name);
}

std::string braced_set(const std::set<std::string>& names) {
  std::string out = "{";
  bool first = true;
  for (const auto& name : names) {
    out += (first ? "" : ", ") + compat::py_repr_text(name);
    first = false;
  }
  return out + "}";
}

// Decides whether a failed call ends the run: it does at the last step, or when a later step needs
// the tool's outputs. Otherwise the outcome has failed set and halt unset, and the run can go on.
// In both cases the crash text becomes the result line and the messages passed in are handed on.
StepOutcome failed_call(const agent_tool::AgentTool& tool, const std::string& error, bool is_last_step,
                        const std::string& step_label, const HardDependencyCheck& hard_dependency_check,
                        std::vector<ChatMessage> messages) {
  const std::string crash = "Tool '" + tool.name + "' crashed: " + error;
  const std::set<std::string> failed_outputs(tool.output_fields.begin(), tool.output_fields.end());
  // The check is tested before it is called because calling an empty std::function throws. Without
  // a check, or for a tool with no declared output fields, a failure before the last step counts
  // as non-critical.
  const bool hard_dependency =
      !is_last_step && !failed_outputs.empty() && hard_dependency_check && hard_dependency_check(failed_outputs);
  StepOutcome outcome{.messages = std::move(messages), .result_line = crash, .failed = true};
  if (is_last_step || hard_dependency) {
    // The raw error goes to the log and the result line; the error state carries this general
    // message instead.
    const std::string message = hostkit::_(
        "The service '" + display_name(tool.name) +
        "' is currently unavailable. Please try again later or contact your administrator if the issue persists.");
    log(kStepLogSeparator);
    log("❌ CRITICAL FAILURE (step " + step_label + ", tool='" + tool.name + "'): " + error, "RED");
    if (hard_dependency)
      log("   Dependency analysis: outputs " + braced_set(failed_outputs) + " required by later step(s)", "RED");
    log("   User-facing message: " + message, "RED");
    log(kStepLogSeparator);
    log("  📊 Step confidence: 0.00 (failed — critical)", "RED");
    outcome.halt = true;
    outcome.error_state = message;
    return outcome;
  }
  log("⚠️  Non-critical step '" + tool.name +
          "' failed but its output is not a hard dependency for subsequent steps — skipping and continuing.",
      "ORANGE");
  log("   Original error: " + error, "ORANGE");
  log(kStepLogSeparator);
  log("  📊 Step confidence: 0.00 (failed — non-critical, skipped)", "ORANGE");
  return outcome;
}

}  // namespace

std::string new_call_id() {
  // Each thread has its own generator, so concurrent calls need no lock. A draw of 255 gives
  // "call_000000ff", the padding keeping the width at eight digits.
  thread_local std::mt19937 generator{std::random_device{}()};
  return fmt::format("call_{:08x}", static_cast<std::uint32_t>(generator()));
}

StepOutcome _execute_deterministic_step(const PlanStep& step, std::size_t, bool is_last_step, const std::string& step_label,
                                        const agent_tool::AgentTools& agent_tools, json& variables,
                                        json& captured_entity_data, const std::string& today,
                                        const std::set<std::string>& IGNORED_PARAMS,
                                        const HardDependencyCheck& hard_dependency_check) {
  const json& action = step.at("action");
  const std::string tool_name = action.is_string() ? action.get<std::string>() : compat::py_str(action);
  const agent_tool::AgentTool* tool = step_tool_named(agent_tools, tool_name);
  // An unknown tool halts the run only at the last step. Earlier, the step is passed over without
  // consulting hard_dependency_check, and failed stays false because nothing was called.
  if (!tool) {
    const std::string text = "Error: Tool " + tool_name + " not found.";
    if (is_last_step) {
      log("❌ " + text, "RED");
      return {.result_line = text, .halt = true, .error_state = text};
    }
    log("⚠️  " + text + " (Skipping intermediate step)", "YELLOW");
    return {.result_line = text};
  }

  // Stands outside the try block, so an exception thrown while building arguments reaches the
  // caller and is not reported as a tool crash.
  const ResolvedArguments resolved = resolve_step_arguments(*tool, step, variables, IGNORED_PARAMS, today);
  if (!resolved.missing.empty()) {
    const std::string text = "Skipped '" + tool_name + "' due to missing parameters: " + listed(resolved.missing);
    if (is_last_step) {
      log(kStepLogSeparator);
      log("❌ FINAL STEP FAILED: " + text, "RED");
      log(kStepLogSeparator);
      return {.result_line = text, .halt = true, .error_state = text};
    }
    log("⚠️  " + text, "YELLOW");
    return {.result_line = text};
  }

  // The same id goes into the AI message's tool call and into the tool message, which ties the
  // answer to its call.
  const std::string call_id = new_call_id();
  std::vector<ChatMessage> messages{
      ChatMessage::ai("", {{.id = call_id, .name = tool_name, .args = resolved.call_arguments}})};
  try {
    log(kStepLogSeparator);
    log("Running " + tool_name + " | Inputs: " + compat::py_str(resolved.call_arguments), "BLUE");
    log(kStepLogSeparator);
    const PyValue output = tool->call(resolved.call_arguments);
    const std::string output_text = compat::py_str(output);
    // A tool may also report failure as text that begins with the marker, leading whitespace
    // aside. The test comes before fold_output so that an error text adds nothing to the run's
    // variables.
    if (output.kind() == PyValue::Kind::Str &&
        left_trimmed(output.as_str()).starts_with(agent_tool::TOOL_ERROR_MARKER))
      return failed_call(*tool, output.as_str(), is_last_step, step_label, hard_dependency_check, std::move(messages));
    StepOutcome outcome{.result_line = "Tool " + tool_name + " Output: " + output_text};
    if (is_last_step && tool->return_direct) outcome.direct_answer = output_text;
    messages.push_back(ChatMessage::tool(output_text, call_id, tool_name));
    outcome.messages = messages;
    fold_output(output, variables, captured_entity_data);
    log("Updated State Variables: " + compat::json_dumps(variables), "BLUE");
    return outcome;
  } catch (const std::exception& e) {
    return failed_call(*tool, e.what(), is_last_step, step_label, hard_dependency_check, std::move(messages));
  }
}

}  // namespace zembrota::plan_runner
