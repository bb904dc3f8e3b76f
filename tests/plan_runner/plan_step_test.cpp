// One plan step with in-process tools: argument resolution from the step, its
// mappings and the run's variables; skips, failures critical or not, output
// folding; and the flat executor over a list of such steps.
#include <gtest/gtest.h>

#include "modules/nlp/nlp_agentic_logic/plan_runner/flat_executor.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_step.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/regex.h"
#include "support/log_capture.h"

namespace pr = zembrota::plan_runner;
namespace at = zembrota::agent_tool;
using json = nlohmann::ordered_json;
using zembrota::compat::PyValue;

namespace {

// Tools hold a plain pointer to it, so a recorder has to outlive the calls made through them.
struct Recorder {
  std::vector<json> calls;
};

// A tool whose body records its arguments and answers `output` (a JSON text
// output is given as text).
at::AgentToolPtr tool(const std::string& name, std::vector<at::ArgField> fields, PyValue output, Recorder* recorder = nullptr,
                      std::vector<std::string> output_fields = {}, bool return_direct = false,
                      std::optional<std::vector<at::RunParameter>> signature = std::nullopt) {
  at::AgentTool t{.name = name, .description = name, .return_direct = return_direct, .output_fields = std::move(output_fields)};
  // With no fields the tool has no argument schema at all, which is not the same as a schema with
  // an empty list.
  if (!fields.empty()) t.args_schema = at::ArgSchema{.class_name = "_" + name, .fields = std::move(fields)};
  t.run_parameters = std::move(signature);
  // The output is captured by value because the tool outlives this function's parameters. Each
  // call gives the same answer whatever the arguments.
  t.run = [output, recorder](const json& args) {
    if (recorder) recorder->calls.push_back(args);
    return output;
  };
  return std::make_shared<const at::AgentTool>(std::move(t));
}

// A tool that throws when called. Its output_fields name what it would have produced; the
// dependency check is asked about these names after the failure.
at::AgentToolPtr failing(const std::string& name, std::vector<std::string> output_fields = {}) {
  at::AgentTool t{.name = name, .description = name, .output_fields = std::move(output_fields)};
  // The return type is written out because a body that only throws would be deduced as void, which
  // does not fit a run function that gives a PyValue.
  t.run = [](const json&) -> PyValue { throw std::runtime_error("connection refused"); };
  return std::make_shared<const at::AgentTool>(std::move(t));
}

// Leaves the type at ArgField's default, while integer() sets it, which is what lets a resolved
// "12" become 12.
at::ArgField text(const std::string& name, bool required = true) { return {.name = name, .required = required}; }
at::ArgField integer(const std::string& name, bool required = true) {
  return {.name = name, .type = at::ArgType::Integer, .required = required};
}

// Runs a step as index 0 with a fixed date. The variables are passed by reference, so outputs
// folded in by one call are there for the next; entity data is local and dropped, so a test that
// checks it has to call the step function itself.
pr::StepOutcome run_step(const json& step, const at::AgentTools& tools, json& variables, bool last = false,
                         pr::HardDependencyCheck check = {}) {
  json entity_data = json::object();
  return pr::_execute_deterministic_step(step, 0, last, "1/2", tools, variables, entity_data, "2026-04-01",
                                         pr::IGNORED_PARAMS(), check);
}

// Only the resolution is tested here; no tool is run, so the "ok" outputs play no part.
TEST(PlanStepArguments, ComeFromTheStepItsMappingsAndTheVariables) {
  // "kw" differs from the others by its catch-all run parameter: arguments its schema does not
  // declare are kept for it, where "find" loses them.
  const at::AgentTools tools = {
      tool("find", {text("city"), integer("limit", false)}, PyValue::str("ok")),
      tool("kw", {text("city", false)}, PyValue::str("ok"), nullptr, {}, false,
           std::vector<at::RunParameter>{{.name = "kwargs", .catch_all = true}}),
      tool("two", {text("city"), text("date")}, PyValue::str("ok")),
      tool("only_q", {text("query")}, PyValue::str("ok")),
      tool(at::kSubmitFinalAnswer, {text("answer")}, PyValue::str("ok")),
      tool("by_entity", {integer("customer_entity_id")}, PyValue::str("ok")),
  };
  // A row leaves missing empty when the arguments resolve in full. The call is checked even when
  // something is missing: for "two", the undeclared x is dropped, so the call is empty and both
  // city and date are reported.
  struct Case {
    const char* name;
    std::string tool;
    json step;       // without "action"
    json variables;
    json call;       // the expected call arguments
    std::vector<std::string> missing = {};
  };
  // In the remap rows the source argument is moved, not copied: q "Paris" becomes city and q is
  // gone. "config" wins over a longer text; without it the longest text does, so b "abcd" is taken
  // and a "ab" stays. A mapping beats the step's own value, as limit 3 becomes 12. A null variable
  // still applies, while an absent one leaves the target alone. json::array is spelled out because
  // nlohmann reads a brace list of pairs that start with a string as an object.
  const Case cases[] = {
      {"final_answer is the submit tool's answer", at::kSubmitFinalAnswer, {{"arguments", {{"final_answer", "42"}}}},
       json::object(), {{"answer", "42"}}},
      {"both kept", at::kSubmitFinalAnswer, {{"arguments", {{"final_answer", "1"}, {"answer", "2"}}}}, json::object(),
       {{"answer", "2"}}},
      {"another tool keeps final_answer, dropped as undeclared", "find",
       {{"arguments", {{"final_answer", "1"}, {"city", "Madrid"}}}}, json::object(), {{"city", "Madrid"}}},
      {"a mapping converts to the declared integer", "find",
       {{"arguments", {{"city", "x"}, {"limit", 3}}}, {"param_mappings", json::array({{{"from_param", "n"}, {"to_param", "limit"}}})}},
       {{"n", "12"}}, {{"city", "x"}, {"limit", 12}}},
      {"a text that is no integer stays", "find",
       {{"arguments", {{"city", "x"}}}, {"param_mappings", json::array({{{"from_param", "n"}, {"to_param", "limit"}}})}},
       {{"n", "abc"}}, {{"city", "x"}, {"limit", "abc"}}},
      {"a mapping from no variable is skipped", "find",
       {{"arguments", {{"city", "x"}}}, {"param_mappings", json::array({{{"from_param", "gone"}, {"to_param", "limit"}}})}},
       json::object(), {{"city", "x"}}},
      {"a mapping from a null variable applies", "find",
       {{"arguments", {{"city", "x"}}}, {"param_mappings", json::array({{{"from_param", "n"}, {"to_param", "limit"}}})}},
       {{"n", nullptr}}, {{"city", "x"}, {"limit", nullptr}}},
      {"catch-all keeps what the schema lacks; remap to the declared one", "kw", {{"arguments", {{"q", "Paris"}}}},
       json::object(), {{"city", "Paris"}}},
      {"config is the source of a lone declared argument", "kw",
       {{"arguments", {{"config", "Lyon"}, {"other", "a much longer text"}}}}, json::object(),
       {{"other", "a much longer text"}, {"city", "Lyon"}}},
      {"the longest text otherwise", "kw", {{"arguments", {{"a", "ab"}, {"b", "abcd"}}}}, json::object(),
       {{"a", "ab"}, {"city", "abcd"}}},
      {"two missing, no remap", "two", {{"arguments", {{"x", "1"}}}}, json::object(), json::object(), {"city", "date"}},
      {"null backfilled from a variable", "find", {{"arguments", {{"city", nullptr}}}}, {{"city", "Rome"}}, {{"city", "Rome"}}},
      {"absent declared argument from a variable", "find", json::object(), {{"city", "Oslo"}, {"limit", 5}},
       {{"city", "Oslo"}, {"limit", 5}}},
      {"an _entity_id parameter from the _id variable, with mappings", "by_entity",
       {{"param_mappings", json::array({{{"from_param", "unused"}, {"to_param", "x"}}})}}, {{"customer_id", 7}},
       {{"customer_entity_id", 7}}},
      {"no guess from a resembling name", "only_q", {{"param_mappings", json::array({{{"from_param", "u"}, {"to_param", "x"}}})}},
       {{"queries", "near"}}, json::object(), {"query"}},
  };
  for (const Case& c : cases) {
    const at::AgentTool* t = nullptr;
    // The row's tool has to be one of the tools above, since the pointer found here is
    // dereferenced below.
    for (const auto& candidate : tools)
      if (candidate->name == c.tool) t = candidate.get();
    json step = c.step;
    step["action"] = c.tool;
    const pr::ResolvedArguments resolved = pr::resolve_step_arguments(*t, step, c.variables, pr::IGNORED_PARAMS(), "2026-04-01");
    // ordered_json compares objects with their key order, so the expected call also fixes the
    // order: a remapped city comes after the arguments that were kept.
    EXPECT_EQ(resolved.call_arguments, c.call) << c.name << ": " << resolved.call_arguments.dump();
    EXPECT_EQ(resolved.missing, c.missing) << c.name;
  }
}

// One log capture and one recorder serve the whole test, so the order of the steps matters: the
// skip is checked while the recorder is still empty, and each counted line has to come from a
// single step.
TEST(PlanStep, OutcomesOfLookupSkipCallAndFailure) {
  testsupport::LogCapture log;
  Recorder recorder;
  const at::AgentTools tools = {tool("get", {text("city")}, PyValue::str("Madrid has 3"), &recorder),
                                tool("direct", {}, PyValue::str("the answer"), nullptr, {}, true),
                                failing("get_customer_orders", {"order_id", "customer_id"}),
                                tool("marked", {}, PyValue::str(" [TOOL_ERROR] 500 upstream"))};
  json variables = {{"city", "Madrid"}};

  // An unknown tool gives an error line but lets the run go on when other steps follow. At the
  // last step the same error halts the run and becomes its error_state.
  auto missing_tool = run_step({{"action", "Get"}}, tools, variables);
  EXPECT_EQ(missing_tool.result_line, "Error: Tool Get not found.") << "lookup is exact";
  EXPECT_FALSE(missing_tool.halt);
  auto missing_last = run_step({{"action", "nope"}}, tools, variables, true);
  EXPECT_TRUE(missing_last.halt);
  EXPECT_EQ(missing_last.error_state, "Error: Tool nope not found.");

  // A separate set of variables without a city, so the required argument cannot be filled. A skip
  // is not a failure, and the tool's body is not reached.
  json empty = json::object();
  auto skipped = run_step({{"action", "get"}}, tools, empty);
  EXPECT_EQ(skipped.result_line, "Skipped 'get' due to missing parameters: ['city']");
  EXPECT_FALSE(skipped.failed);
  EXPECT_TRUE(recorder.calls.empty());

  // The city comes from the variables, as the step gives no arguments. A successful call yields
  // two messages, the one that asks for the tool and the one with its output, tied together by the
  // call id.
  auto ok = run_step({{"action", "get"}}, tools, variables);
  ASSERT_EQ(ok.messages.size(), 2u);
  EXPECT_EQ(ok.messages[0].tool_calls.at(0).args, json({{"city", "Madrid"}}));
  EXPECT_EQ(ok.messages[1].tool_call_id, ok.messages[0].tool_calls.at(0).id);
  EXPECT_EQ(ok.messages[1].content, "Madrid has 3");
  EXPECT_EQ(ok.result_line, "Tool get Output: Madrid has 3");
  EXPECT_FALSE(ok.direct_answer);
  EXPECT_TRUE(zembrota::Regex("^call_[0-9a-f]{8}$").fullmatch(ok.messages[0].tool_calls.at(0).id)) << "call id";

  // A return_direct tool gives its output as the direct answer just when its step is the last one;
  // earlier, the output is an ordinary result.
  EXPECT_FALSE(run_step({{"action", "direct"}}, tools, variables).direct_answer) << "only at the last step";
  EXPECT_EQ(run_step({{"action", "direct"}}, tools, variables, true).direct_answer, "the answer");

  // The tool returns normally, yet an output that carries the [TOOL_ERROR] marker counts as a
  // failure, even after leading white space. The text is quoted unstripped, hence the two spaces
  // after "crashed:".
  auto marked = run_step({{"action", "marked"}}, tools, variables);
  EXPECT_TRUE(marked.failed);
  EXPECT_EQ(marked.result_line, "Tool 'marked' crashed:  [TOOL_ERROR] 500 upstream");
  EXPECT_EQ(marked.messages.size(), 1u) << "the AI message only";

  // Set by the callback to show that the check was really consulted. It answers false, as
  // "nothing" is not among the tool's output fields, so the failure is logged in orange and the
  // run may go on.
  bool asked = false;
  auto harmless = run_step({{"action", "get_customer_orders"}}, tools, variables, false, [&](const std::set<std::string>& fields) {
    asked = true;
    return fields.contains("nothing");
  });
  EXPECT_TRUE(asked);
  EXPECT_TRUE(harmless.failed);
  EXPECT_FALSE(harmless.halt);
  EXPECT_EQ(log.count_colored("Non-critical step 'get_customer_orders' failed", "ORANGE"), 1u);

  // The same failure, but now a later step is said to need order_id, so the step halts. The
  // error_state names the tool in title case, get_customer_orders as "Get Customer Orders", and
  // does not show the exception's text.
  auto critical = run_step({{"action", "get_customer_orders"}}, tools, variables, false,
                           [](const std::set<std::string>& fields) { return fields.contains("order_id"); });
  EXPECT_TRUE(critical.halt);
  EXPECT_EQ(critical.error_state,
            "The service 'Get Customer Orders' is currently unavailable. Please try again later or contact your "
            "administrator if the issue persists.");
  // The fields are listed in sorted order, as a std::set holds them, not in the order the tool
  // declares them.
  EXPECT_EQ(log.count_colored("   Dependency analysis: outputs {'customer_id', 'order_id'} required by later step(s)", "RED"), 1u);
}

// An output is folded when it is a mapping, a list that starts with one, or a text that parses as
// JSON of that kind. Each row starts with no variables, so what is there afterwards came from the
// output.
TEST(PlanStep, MappingOutputsFoldIntoTheVariables) {
  struct Case {
    const char* name;
    PyValue output;
    json expected;  // the variables after the step
    json entity_data = json::object();
  };
  // In the envelope row the top level goes in first, with data and id 1. The first entry of data
  // then adds name, but its id 7 does not replace the 1. A list is judged by its first element, so
  // ['x', {'a': 2}] gives nothing although a mapping follows. The contents of entity_data land
  // both in the entity data and, one by one, among the variables.
  const Case cases[] = {
      {"a list takes its first mapping", zembrota::compat::literal_eval("[{'a': 1}, {'a': 2}]"), {{"a", 1}}},
      {"a list of texts folds nothing", zembrota::compat::literal_eval("['x', {'a': 2}]"), json::object()},
      {"a JSON envelope adds what the top lacks", PyValue::str(R"( {"data": [{"id": 7, "name": "x"}], "id": 1} )"),
       {{"data", json::array({{{"id", 7}, {"name", "x"}}})}, {"id", 1}, {"name", "x"}}},
      {"entity data is captured and also a variable", zembrota::compat::literal_eval("{'entity_data': {'eid': 5}}"),
       {{"eid", 5}, {"entity_data", {{"eid", 5}}}}, {{"eid", 5}}},
      {"prose folds nothing", PyValue::str("all good"), json::object()},
  };
  for (const Case& c : cases) {
    json variables = json::object(), entity_data = json::object();
    const at::AgentTools tools = {tool("t", {}, c.output)};
    // Called directly rather than through run_step, because the entity data has to be checked
    // afterwards. The empty last argument passes no dependency check.
    const auto outcome = pr::_execute_deterministic_step({{"action", "t"}}, 0, false, "1/1", tools, variables, entity_data,
                                                         "2026-04-01", pr::IGNORED_PARAMS(), {});
    EXPECT_FALSE(outcome.failed) << c.name;
    EXPECT_EQ(variables, c.expected) << c.name << ": " << variables.dump();
    EXPECT_EQ(entity_data, c.entity_data) << c.name;
  }
}

// The executor works out for itself which failed outputs later steps need, so these plans differ
// in what follows "flaky", whose declared output is customer_id.
TEST(FlatExecutor, RunsTheListAndStopsOnlyWhereALaterStepNeedsAFailedOutput) {
  const at::AgentTools tools = {tool("one", {}, PyValue::str(R"({"order_id": 9})")),
                                tool("two", {integer("order_id")}, PyValue::str("shipped"), nullptr, {}, true),
                                failing("flaky", {"customer_id"})};
  // Puts the list where the executor looks for it and sets nothing else, so a run starts from the
  // first step with no variables.
  const auto state_of = [](json plan) {
    pr::AgentState state;
    state.values["execution_plan"] = std::move(plan);
    return state;
  };
  // "one" answers a JSON text, so order_id 9 becomes a variable and fills the integer "two"
  // requires. "two" is the last step and returns directly, so "shipped" is also the direct answer.
  // Two steps make four messages, and the index ends at 2, one past the last step.
  const auto run = pr::deterministic_executor(state_of(json::array({{{"action", "one"}}, {{"action", "two"}}})), tools);
  EXPECT_EQ(run.values["tool_outputs"], "Tool one Output: {\"order_id\": 9}\nTool two Output: shipped");
  EXPECT_EQ(run.messages->size(), 4u);
  EXPECT_EQ(run.values["direct_answer"], "shipped");
  EXPECT_EQ(run.values["execution_confidence"], 1.0);
  EXPECT_EQ(run.values["variables_dictionary"], json({{"order_id", 9}}));
  EXPECT_EQ(run.values["current_step_index"], 2);

  // Nothing after "flaky" uses customer_id, and the unknown tool is not the last step, so neither
  // stops the run and error_state stays null. Just the failed call leaves a confidence, 0.0 with
  // the method "failed"; the unknown tool and "one" add no entry.
  const auto skipped = pr::deterministic_executor(
      state_of(json::array({{{"action", "flaky"}}, {{"action", "missing"}}, {{"action", "one"}}})), tools);
  EXPECT_TRUE(skipped.values["error_state"].is_null());
  EXPECT_EQ(skipped.values["step_confidences"], json::array({0.0}));
  EXPECT_EQ(skipped.values["step_resolution_methods"], json::array({"failed"}));
  EXPECT_EQ(skipped.values["execution_confidence"], 0.0);

  // The third step maps from customer_id, which "flaky" failed to give, so the run stops at the
  // first step. A mapping's from_param is thus enough to count as a need. "one" leaves no output
  // line, yet the index is set to 3, the length of the plan, and the run is marked complete.
  const auto halted = pr::deterministic_executor(
      state_of(json::array({{{"action", "flaky"}},
                            {{"action", "one"}},
                            {{"action", "one"}, {"param_mappings", json::array({{{"from_param", "customer_id"}, {"to_param", "x"}}})}}})),
      tools);
  EXPECT_TRUE(halted.values["error_state"].is_string());
  EXPECT_EQ(halted.values["tool_outputs"], "Tool 'flaky' crashed: connection refused");
  EXPECT_EQ(halted.values["current_step_index"], 3);
  EXPECT_EQ(halted.values["is_complete"], true);

  // A run can start partway: from index 2 the first two steps are not run again, which the empty
  // messages show. The remaining step is the last one, so its unknown tool ends the run with an
  // error.
  pr::AgentState later = state_of(json::array({{{"action", "one"}}, {{"action", "one"}}, {{"action", "missing"}}}));
  later.values["current_step_index"] = 2;
  const auto tail = pr::deterministic_executor(later, tools);
  EXPECT_EQ(tail.values["error_state"], "Error: Tool missing not found.");
  EXPECT_TRUE(tail.messages->empty());

  // A state with no plan at all is accepted and gives an empty result with full confidence, the
  // index staying at 0.
  const auto nothing = pr::deterministic_executor(pr::AgentState{}, tools);
  EXPECT_EQ(nothing.values["tool_outputs"], "");
  EXPECT_EQ(nothing.values["execution_confidence"], 1.0);
  EXPECT_EQ(nothing.values["current_step_index"], 0);
}

}  // namespace
