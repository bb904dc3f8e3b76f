/*
 * Answers an ask by having the model submit a list of tool steps in one structured call and then
 * running that list. The entry point at the end offers the tools, makes the planning call and has
 * valid_execution_plan check the reply; the steps then go to run_plan, or the ask goes to
 * run_fallback_agent when the check fails. Both give an AgentState, to which the entry point adds
 * the token counts and what the planner said. A token block is filled only when its scope closes,
 * so the scopes sit in inner blocks that end before the counts are read.
 */
#include "modules/nlp/nlp_agentic_logic/plan_runner/agentic_planner.h"

#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/agent_loop/tool_loop.h"
#include "modules/nlp/nlp_agentic_logic/agent_toolset/tool_cap.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/token_usage.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/flat_executor.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_step.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::plan_runner {
namespace {

using json = nlohmann::ordered_json;
using provider_catalog::ChatMessage;
namespace pc = provider_catalog;

constexpr const char* kExecutorNode = "deterministic_executor";

// Built once, on first use, and shared by later calls. The schema only tells the model which shape
// is wanted; a reply can still depart from it, so valid_execution_plan checks the steps and
// clamped_confidence the number.
const pc::ToolSpec& plan_tool() {
  static const pc::ToolSpec spec = [] {
    const json mapping = {{"type", "object"},
                          {"properties",
                           {{"from_param", {{"type", "string"}, {"description", "The output field of the earlier step."}}},
                            {"to_param", {{"type", "string"}, {"description", "The argument of this step it fills."}}},
                            {"from_step", {{"type", "string"}, {"description", "The number of the earlier step."}}}}},
                          {"required", {"from_param", "to_param"}}};
    const json step = {{"type", "object"},
                       {"properties",
                        {{"action", {{"type", "string"}, {"description", "The name of the tool to call."}}},
                         {"arguments", {{"type", "object"}, {"description", "The argument values known now."}}},
                         {"param_mappings", {{"type", "array"}, {"items", mapping}}}}},
                       {"required", {"action"}}};
    return pc::ToolSpec{
        .name = kPlanTool,
        .description = "Submit the tool calls that answer the request, in order.",
        .parameters = {{"type", "object"},
                       {"properties",
                        {{"steps", {{"type", "array"}, {"items", step}}},
                         {"confidence", {{"type", "number"}, {"description", "From 0 to 1: how sure you are that the steps answer the request."}}},
                         {"reasoning", {{"type", "string"}, {"description", "Why these steps, in one or two sentences."}}}}},
                       {"required", {"steps"}}}};
  }();
  return spec;
}

std::string tool_line(const agent_tool::AgentTool& tool) {
  std::string line = "- " + tool.name + ": " + py_text::strip(tool.description);
  const json arguments = agent_tool::declared_args(tool);
  if (!arguments.empty()) line += "\n  arguments: " + compat::json_dumps(arguments, {.ensure_ascii = false});
  // A later step's "from_param" has to name one of these fields, so the model must see them while
  // it plans.
  if (!tool.output_fields.empty()) {
    json outputs = tool.output_fields;
    line += "\n  returns the fields: " + compat::json_dumps(outputs, {.ensure_ascii = false});
  }
  return line;
}

// The tools a plan may name: every tool but the one that ends agent runs.
agent_tool::AgentTools offered(const agent_tool::AgentTools& tools) {
  // run_plan makes the submit call itself from the run's result, so a plan has no step to spend on
  // that tool.
  agent_tool::AgentTools out;
  for (const auto& tool : tools)
    if (tool->name != agent_tool::kSubmitFinalAnswer) out.push_back(tool);
  return out;
}

// The pointer is borrowed and does not keep the tool alive; it is null when no tool has the name.
const agent_tool::AgentTool* tool_named(const agent_tool::AgentTools& tools, const std::string& name) {
  for (const auto& tool : tools)
    if (tool->name == name) return tool.get();
  return nullptr;
}

// A confidence that is missing or no number counts as 1.0. A number is cut to the range: 1.7 gives
// 1.0 and -0.2 gives 0.0.
double clamped_confidence(const json& arguments) {
  const auto it = arguments.find("confidence");
  if (it == arguments.end() || !it->is_number()) return 1.0;
  return std::clamp(it->get<double>(), 0.0, 1.0);
}

// The text a tool's output gives as an answer: a mapping's "llm_response" or
// "answer" entry, else the output as it came.
std::string answer_text_of(const std::string& output) {
  try {
    const json parsed = compat::json_loads(output);
    // The keys are tried in this order, so {"llm_response": "A", "answer": "B"} gives "A". A value
    // that is no string is passed over, and a mapping with neither key is returned as its full
    // text.
    if (parsed.is_object())
      for (const char* key : {"llm_response", "answer"})
        if (const auto it = parsed.find(key); it != parsed.end() && it->is_string()) return it->get<std::string>();
  } catch (const std::exception&) {
  }
  return output;
}

// The final answer of an executed plan, as the arguments of a submit call.
json final_answer_of(const AgentState& state) {
  const json& values = state.values;
  const json error = values.value("error_state", json());
  // An error text settles the matter: it becomes the answer itself, with has_answer false,
  // whatever the tools returned before it.
  if (error.is_string())
    return {{"answer", error}, {"has_answer", false}, {"confidence", 0.0}};
  std::string answer;
  // A direct answer goes before the messages. Without one the search runs from the end, so the
  // latest tool result is taken, in line with the prompt's rule that the last step answers the
  // request.
  if (const json direct = values.value("direct_answer", json()); direct.is_string()) {
    answer = answer_text_of(direct.get<std::string>());
  } else if (state.messages) {
    for (auto it = state.messages->rbegin(); it != state.messages->rend(); ++it)
      if (it->role == ChatMessage::Role::Tool) {
        answer = answer_text_of(it->content);
        break;
      }
  }
  // A tool's error, or a database error its output carries, answers nothing.
  const bool failed = py_text::strip(answer).empty() || agent_tool::looks_like_failed_output(answer);
  // A failed output still goes out as the answer text; only the flag and the confidence mark it. A
  // run that succeeded without an "execution_confidence" counts as 1.0.
  return {{"answer", answer},
          {"has_answer", !failed},
          {"confidence", failed ? 0.0 : values.value("execution_confidence", 1.0)}};
}

// The submit call that closes an executed plan, with the tool's answer to it.
agent_loop::Messages closing_messages(const json& final_answer, const agent_tool::AgentTools& tools) {
  // The call and its result carry the same id, which is what ties a tool message to the call it
  // answers.
  const std::string call_id = new_call_id();
  // The answer's own JSON is the result to fall back on, so the call gets its tool message even
  // when the list has no submit tool or that tool throws.
  std::string result = compat::json_dumps(final_answer, {.ensure_ascii = false});
  if (const auto* submit = tool_named(tools, agent_tool::kSubmitFinalAnswer)) {
    try {
      result = agent_loop::tool_output_text(submit->call(final_answer));
    } catch (const std::exception&) {
    }
  }
  return {ChatMessage::ai("", {{.id = call_id, .name = agent_tool::kSubmitFinalAnswer, .args = final_answer}}),
          ChatMessage::tool(result, call_id, agent_tool::kSubmitFinalAnswer)};
}

AgentState run_plan(const std::string& ask, const json& steps, double plan_confidence,
                    const agent_tool::AgentTools& agent_tools, agent_loop::CheckpointerPtr checkpointer,
                    const agent_loop::RunConfig& agent_config) {
  agent_loop::StateGraph graph;
  // The node keeps a reference to agent_tools, so the graph must not outlive this call; it is a
  // local and is invoked below.
  graph.add_node(kExecutorNode, [&agent_tools](const AgentState& state, const agent_loop::RunConfig&) {
    return deterministic_executor(state, agent_tools);
  });
  graph.set_entry_point(kExecutorNode);
  graph.add_edge(kExecutorNode, agent_loop::END);
  AgentState input{.messages = agent_loop::Messages{ChatMessage::human(ask)}};
  input.values["execution_plan"] = steps;
  input.values["plan_confidence_score"] = plan_confidence;
  input.values["route_decision"] = "deterministic";
  input.values["current_step_index"] = 0;
  AgentState state = graph.compile(std::move(checkpointer)).invoke(input, agent_config);
  // Must come before the merge: the closing pair holds a Tool message, which the search from the
  // end would otherwise take for the last step's result.
  const json final_answer = final_answer_of(state);
  state.merge(AgentState{.messages = closing_messages(final_answer, agent_tools)});
  state.values["answer"] = final_answer["answer"];
  state.values["responding_node"] = kExecutorNode;
  return state;
}

AgentState run_fallback_agent(const std::string& ask, const pc::LlmClientPtr& llm, const agent_tool::AgentTools& agent_tools,
                              agent_loop::CheckpointerPtr checkpointer, const std::string& fallback_system_prompt,
                              const agent_loop::RunConfig& agent_config) {
  // The agent gets the list with submit_final_answer still in it, unlike the planner, because
  // calling that tool is how it gives its final answer. The turn limit comes from agent_max_steps.
  const agent_loop::ToolCallingAgent agent(
      llm, agent_toolset::cap_agent_tools_for_llm_provider(agent_tools, {.llm_type = llm->provider()}),
      {.system_prompt = fallback_system_prompt,
       .checkpointer = std::move(checkpointer),
       .max_model_turns = agent_loop::agent_max_steps(),
       .final_answer_tool = agent_tool::kSubmitFinalAnswer});
  agent_loop::AgentRun run = agent.invoke({ChatMessage::human(ask)}, agent_config);
  AgentState state{.messages = std::move(run.messages)};
  state.values["route_decision"] = "agentic";
  state.values["responding_node"] = "planner_fallback_agent";
  return state;
}

}  // namespace

// The key names in this text must match the schema in plan_tool and the checks in
// valid_execution_plan. The empty list it asks for when no tool can answer is refused by that
// check, which sends the ask to the fallback agent.
std::string planner_system_prompt(const agent_tool::AgentTools& offered_tools, const std::string& today) {
  std::string tools;
  for (const auto& tool : offered_tools) tools += (tools.empty() ? "" : "\n") + tool_line(*tool);
  return "You plan how to answer a request with the tools listed below. Reply by calling the tool '" +
         std::string(kPlanTool) +
         "' once, with:\n"
         "- steps: the tool calls to make, in order. Each step names its tool under \"action\" and gives the argument "
         "values it knows now under \"arguments\". When a step needs a value that an earlier step returns, do not "
         "invent it: add {\"from_param\": the field the earlier step returns, \"to_param\": the argument, "
         "\"from_step\": the earlier step's number} to the step's \"param_mappings\".\n"
         "- confidence: from 0 to 1, how sure you are that the steps answer the request.\n"
         "- reasoning: one or two sentences on why these steps.\n"
         "Use only the tools listed, with the arguments they declare. The answer is the result of the last step, so "
         "end with the step that answers the request. When no tool can answer it, submit an empty list of steps.\n\n"
         "The current date today is: " +
         today + ".\n\nTools:\n" + tools;
}

// One bad step rejects the whole plan before anything has run, so no tool is called for a plan
// that names an unknown tool further down. "arguments" and "param_mappings" may be absent, but
// must have the right type when present.
std::optional<json> valid_execution_plan(const json& plan_arguments, const agent_tool::AgentTools& offered_tools) {
  if (!plan_arguments.is_object()) return std::nullopt;
  const auto steps = plan_arguments.find("steps");
  if (steps == plan_arguments.end() || !steps->is_array() || steps->empty()) return std::nullopt;
  for (const json& step : *steps) {
    if (!step.is_object()) return std::nullopt;
    const auto action = step.find("action");
    // The type test has to come before get, which throws on a value that is no string.
    if (action == step.end() || !action->is_string() || !tool_named(offered_tools, action->get<std::string>()))
      return std::nullopt;
    if (const auto arguments = step.find("arguments"); arguments != step.end() && !arguments->is_object())
      return std::nullopt;
    if (const auto mappings = step.find("param_mappings"); mappings != step.end()) {
      if (!mappings->is_array()) return std::nullopt;
      for (const json& mapping : *mappings)
        if (!mapping.is_object()) return std::nullopt;
    }
  }
  return *steps;
}

AgentState answer_ask_using_agentic_planner_and_deterministic_executor(const std::string& ask, pc::LlmClientPtr llm,
                                                                       const agent_tool::AgentTools& agent_tools,
                                                                       agent_loop::CheckpointerPtr checkpointer,
                                                                       const std::string& fallback_system_prompt,
                                                                       const agent_loop::RunConfig& agent_config) {
  // Tested first because the client is dereferenced for its provider right after the scope opens.
  if (!llm) throw std::invalid_argument("the agentic planner needs a language model");
  plan_ledger::TokenBlock run_tokens, planner_tokens;
  AgentState state;
  json plan_arguments;
  std::optional<json> steps;
  {
    plan_ledger::capture_token_usage run_scope(run_tokens);
    // The same list goes into the prompt and into the check of the reply, so a plan can name only
    // tools the model was shown. The ask is passed along as query text for the capping.
    const agent_tool::AgentTools candidates = agent_toolset::cap_agent_tools_for_llm_provider(
        offered(agent_tools), {.llm_type = llm->provider(), .query_text = ask});
    {
      plan_ledger::capture_token_usage planning(planner_tokens);
      try {
        plan_arguments = pc::invoke_structured(
            *llm, {ChatMessage::system(planner_system_prompt(candidates, today_iso())), ChatMessage::human(ask)},
            plan_tool());
      } catch (const pc::LlmError& e) {
        // A malformed reply leaves plan_arguments null, which valid_execution_plan refuses, so the
        // fallback agent answers. Errors of other kinds leave the function.
        if (e.kind() != pc::LlmErrorKind::Malformed) throw;
        hostkit::pn_log(1, std::string("The agentic planner gave no plan: ") + e.what(), "YELLOW");
      }
    }
    steps = valid_execution_plan(plan_arguments, candidates);
    if (steps) {
      // Gets agent_tools rather than the candidates, since closing_messages looks for
      // submit_final_answer, which the candidates were built without. The checkpointer may be
      // moved in both branches because only one of them runs.
      state = run_plan(ask, *steps, clamped_confidence(plan_arguments), agent_tools, std::move(checkpointer), agent_config);
    } else {
      hostkit::pn_log(1, "The agentic planner's reply is no plan the tools can run: the agent answers instead.", "YELLOW");
      state = run_fallback_agent(ask, llm, agent_tools, std::move(checkpointer), fallback_system_prompt, agent_config);
    }
  }
  // The run's scope counted the planning call too (a closing scope hands its
  // totals to the one around it).
  state.values["_full_run_token_usage"] = run_tokens.to_json();
  // A part of the figure above, not an addition to it: planning at 900/120 and tools at 300/40
  // give 1200/160 there and 900/120 here.
  state.values["agentic_planner_tokens"] = planner_tokens.to_json();
  if (steps) {
    state.values["execution_plan"] = *steps;
    state.values["plan_confidence_score"] = clamped_confidence(plan_arguments);
  }
  // plan_arguments is null when the call gave no plan, so the object test is repeated before the
  // iterator is read. Reasoning that is absent or no string becomes an empty text.
  const auto reasoning = plan_arguments.is_object() ? plan_arguments.find("reasoning") : plan_arguments.end();
  state.values["planner_reasoning"] =
      plan_arguments.is_object() && reasoning != plan_arguments.end() && reasoning->is_string() ? *reasoning : json("");
  return state;
}

}  // namespace zembrota::plan_runner
