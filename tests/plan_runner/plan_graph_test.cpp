// Registered plans run as graphs of in-process tools: conditions on their
// edges (with the host's evaluator and without), the walk with its cap,
// revisits and hard dependencies, the answer taken from the last tool, plan
// matching, and the records of the deterministic answering entry.
#include <gtest/gtest.h>

#include <map>

#include "modules/nlp/base/similarity_core/embedding_service.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/agent_state.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/deterministic_answer.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/final_answer.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_graph.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_matching.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/encoder/sentence_encoder.h"
#include "support/log_capture.h"
#include "support/plan_fixtures.h"
#include "support/test_support.h"

namespace pr = zembrota::plan_runner;
namespace at = zembrota::agent_tool;
using json = nlohmann::ordered_json;
using zembrota::compat::PyValue;

namespace {

const char* kLooping =
    "This automated plan could not complete because its steps kept looping. Please contact your administrator.";

// A tool with text parameters that records its calls and answers what
// `answer` makes of its arguments.
struct Calls {
  std::vector<std::pair<std::string, json>> made;
  std::vector<std::string> tools() const {
    std::vector<std::string> out;
    for (const auto& [name, args] : made) out.push_back(name);
    return out;
  }
};

at::AgentToolPtr tool(const std::string& name, const std::vector<std::string>& params, std::function<PyValue(const json&)> answer,
                      Calls* calls, std::vector<std::string> output_fields = {}) {
  at::AgentTool t{.name = name, .description = "Tool " + name, .output_fields = std::move(output_fields)};
  if (!params.empty()) {
    at::ArgSchema schema{.class_name = "_" + name};
    for (const auto& p : params) schema.fields.push_back({.name = p, .required = true});
    t.args_schema = schema;
  }
  t.run = [name, answer, calls](const json& args) {
    if (calls) calls->made.push_back({name, args});
    return answer(args);
  };
  return std::make_shared<const at::AgentTool>(std::move(t));
}

at::AgentToolPtr answering(const std::string& name, const std::string& text, Calls* calls,
                           const std::vector<std::string>& params = {}, std::vector<std::string> output_fields = {}) {
  return tool(name, params, [text](const json&) { return PyValue::str(text); }, calls, std::move(output_fields));
}

json node(const std::string& id, const std::string& tool_name, json transitions = json()) {
  json n = {{"id", id}, {"tool", tool_name}, {"purpose", "Execute " + tool_name}};
  if (!transitions.is_null()) n["transitions"] = std::move(transitions);
  return n;
}

class PlanGraph : public ::testing::Test {
 protected:
  void SetUp() override { configure(); }
  void TearDown() override { zembrota::data_substrate::pn_reset_config_cache(); }

  // The settings of these tests, with `changed` replacing some.
  void configure(const std::map<std::string, std::string>& changed = {}) {
    std::map<std::string, std::string> settings = {{"enable_nlp_using_external_libraries", "False"},
                                                   {"answer_asks_via_deterministic_plan_and_execution", "True"},
                                                   {"answer_asks_via_tool_chainer", "False"}};
    for (const auto& [k, v] : changed) settings[k] = v;
    testsupport::write_nlp_settings(dir_, settings);
  }

  pr::PlanWalkResult walk(const json& nodes, const json& start, const at::AgentTools& tools, long long cap = 25,
                          json variables = json::object()) {
    variables_ = std::move(variables);
    return pr::walk_deterministic_plan_graph(nodes, start, variables_, variables_, tools, cap);
  }

  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};
  json variables_;
};

// Conditions read the run variables through the resolver; a name no step
// produced is None; a bad rule or a failed evaluation is a false condition
// with one orange line, and never stops the run.
TEST_F(PlanGraph, ConditionsHoldOnlyWhenTheirExpressionIsTrue) {
  const json variables = {{"amount", 250}, {"status", "overdue"}, {"lines", json::array({1, 2})}};
  struct Case {
    json condition;
    bool holds;
    const char* logged;  // part of the orange line, "" for none
  };
  const Case cases[] = {
      {"amount > 100 and status == 'overdue'", true, ""},
      {"status in ['paid', 'void']", false, ""},
      {"missing_field is None", true, ""},
      {"missing_field > 3", false, "failed to evaluate: '>' not supported"},
      {"amount >", false, "is invalid: unexpected end of expression"},
      {"len(lines) > 1", false, "is invalid: function calls are not allowed"},
      {"   ", false, ""},
      {nullptr, false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition.dump());
    testsupport::LogCapture log;
    EXPECT_EQ(pr::_evaluate_condition(c.condition, variables), c.holds);
    if (*c.logged) {
      EXPECT_EQ(log.count_colored(c.logged, "ORANGE"), 1u) << log.text();
    } else {
      EXPECT_FALSE(log.contains("Deterministic plan condition")) << log.text();
    }
  }
  // Variables that are not a mapping fail the resolver, not the run.
  EXPECT_FALSE(pr::_evaluate_condition("x == 1", json::array()));
}

// On a host without the evaluator every condition fails to evaluate, so runs
// follow their default edges only.
TEST_F(PlanGraph, WithoutAnEvaluatorRunsFollowDefaults) {
  const pr::ExpressionEvaluator host = pr::bind_expression_evaluator(nullptr);
  testsupport::LogCapture log;
  Calls calls;
  const at::AgentTools tools = {answering("check", "{\"overdue\": 3}", &calls), answering("remind", "sent", &calls),
                                answering("report", "nothing due", &calls)};
  const json nodes = {
      {"check", node("check", "check", {{"default", "report"}, {"paths", {{{"condition", "overdue > 0"}, {"target", "remind"}}}}})},
      {"remind", node("remind", "remind")},
      {"report", node("report", "report")}};
  const auto result = walk(nodes, "check", tools);
  pr::bind_expression_evaluator(host);
  EXPECT_EQ(calls.tools(), (std::vector<std::string>{"check", "report"}));
  EXPECT_TRUE(log.contains("failed to evaluate: Deterministic plan conditional transitions require the"));
  EXPECT_FALSE(result.error_state);
}

// The first true path wins and only its mappings travel; a true path without
// a target ends the run; elements that are no mapping are skipped.
TEST_F(PlanGraph, TheFirstTruePathIsTaken) {
  const json vars = {{"n", 5}};
  const json m1 = json::array({{{"from_param", "a"}, {"to_param", "b"}, {"from_step", "x"}}});
  const json m2 = json::array({{{"from_param", "c"}, {"to_param", "d"}, {"from_step", "x"}}});
  struct Case {
    const char* name;
    json transitions;
    json target;
    json mappings;
  };
  const Case cases[] = {
      {"no transitions", nullptr, nullptr, json::array()},
      {"empty condition never evaluated", {{"default", "c"}, {"paths", {{{"condition", ""}, {"target", "p"}}}}}, "c", json::array()},
      {"two true paths",
       {{"default", "c"}, {"paths", {{{"condition", "n > 1"}, {"target", "p1"}, {"param_mappings", m1}},
                                     {{"condition", "n > 2"}, {"target", "p2"}, {"param_mappings", m2}}}}},
       "p1", m1},
      {"true path without target", {{"default", "c"}, {"paths", {{{"condition", "n == 5"}, {"param_mappings", m2}}}}}, nullptr, m2},
      {"non-mapping elements skipped", {{"default", "c"}, {"paths", {"text", 3, {{"condition", "n"}, {"target", "p"}}}}}, "p",
       json::array()},
      {"default mappings of none", {{"default", "c"}, {"default_param_mappings", nullptr}}, "c", json::array()},
      {"default mappings", {{"default", "c"}, {"default_param_mappings", m1}}, "c", m1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json n = {{"id", "x"}, {"tool", "t"}};
    if (!c.transitions.is_null()) n["transitions"] = c.transitions;
    const auto [target, mappings] = pr::_select_next_transition(n, vars);
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(mappings, c.mappings);
  }
  EXPECT_THROW(pr::_select_next_transition({{"id", "x"}, {"tool", "t"}, {"transitions", "oops"}}, vars), std::exception);
}

// A condition picks the path against the first tool's output; the mappings of
// the edge taken feed the next tool, and its step records them.
TEST_F(PlanGraph, AConditionPicksThePathAndItsMappingsFeedTheNextTool) {
  Calls calls;
  const at::AgentTools tools = {
      answering("count_overdue", "{\"overdue_count\": 3, \"period\": \"2024-03\"}", &calls, {"month"}),
      answering("send_reminders", "3 reminders sent", &calls, {"how_many"}),
      answering("report_clear", "nothing overdue", &calls)};
  const json mapping = {{"from_param", "overdue_count"}, {"to_param", "how_many"}, {"from_step", "count"}};
  const json nodes = {
      {"count", node("count", "count_overdue",
                     {{"default", "clear"},
                      {"paths", {{{"condition", "overdue_count > 0"}, {"target", "remind"}, {"param_mappings", {mapping}}}}}})},
      {"remind", node("remind", "send_reminders")},
      {"clear", node("clear", "report_clear")}};
  const auto result = walk(nodes, "count", tools, 25, {{"month", "2024-03"}});
  EXPECT_EQ(calls.tools(), (std::vector<std::string>{"count_overdue", "send_reminders"}));
  EXPECT_EQ(calls.made[1].second, json({{"how_many", "3"}}));  // a text parameter gets the text form
  ASSERT_EQ(result.executed_plan.size(), 2u);
  EXPECT_FALSE(result.executed_plan[0].contains("param_mappings"));
  EXPECT_EQ(result.executed_plan[1]["param_mappings"], json::array({mapping}));
  EXPECT_EQ(result.executed_plan[1]["step_id"], "remind");
  EXPECT_EQ(result.tool_outputs,
            "Tool count_overdue Output: {\"overdue_count\": 3, \"period\": \"2024-03\"}\nTool send_reminders Output: 3 reminders sent");
  EXPECT_EQ(result.execution_confidence, 1.0);
  EXPECT_EQ(result.variables_dictionary["period"], "2024-03");
  EXPECT_EQ(result.messages.size(), 4u);

  // With nothing overdue the default edge is taken.
  calls.made.clear();
  const at::AgentTools quiet = {answering("count_overdue", "{\"overdue_count\": 0}", &calls, {"month"}), tools[1], tools[2]};
  walk(nodes, "count", quiet, 25, {{"month", "2024-03"}});
  EXPECT_EQ(calls.tools(), (std::vector<std::string>{"count_overdue", "report_clear"}));
}

// The cap counts node executions, revisits included, and is checked before
// each node; ends (the marker, a missing node, none) are not errors.
TEST_F(PlanGraph, TheCapStopsLoopsAndCountsRevisits) {
  Calls calls;
  const at::AgentTools tools = {answering("a", "A", &calls), answering("b", "B", &calls)};
  const json loop = {{"a", node("a", "a", {{"default", "b"}})}, {"b", node("b", "b", {{"default", "a"}})}};
  {
    testsupport::LogCapture log;
    const auto result = walk(loop, "a", tools);
    EXPECT_EQ(result.executed_plan.size(), 25u);
    EXPECT_EQ(std::count_if(calls.made.begin(), calls.made.end(), [](const auto& c) { return c.first == "a"; }), 13);
    EXPECT_EQ(result.error_state, std::optional<std::string>(kLooping));
    EXPECT_EQ(log.count_colored("Deterministic plan aborted after 25 node transitions", "RED"), 1u);
  }
  json chain = json::object();
  for (int i = 1; i <= 25; ++i)
    chain["n" + std::to_string(i)] = node("n" + std::to_string(i), "a", {{"default", i == 25 ? "__end__" : "n" + std::to_string(i + 1)}});
  EXPECT_FALSE(walk(chain, "n1", tools).error_state);
  EXPECT_EQ(walk(chain, "n1", tools).executed_plan.size(), 25u);

  const auto none_run = walk(loop, "a", tools, 0);
  EXPECT_TRUE(none_run.executed_plan.empty());
  EXPECT_EQ(none_run.error_state, std::optional<std::string>(kLooping));
  EXPECT_EQ(none_run.execution_confidence, 1.0);

  for (const json& start : {json(), json(""), json("__end__"), json("nowhere")}) {
    const auto nothing = walk(loop, start, tools);
    EXPECT_TRUE(nothing.executed_plan.empty());
    EXPECT_FALSE(nothing.error_state);
    EXPECT_EQ(nothing.tool_outputs, "");
  }
  const json dangling = {{"a", node("a", "a", {{"default", "ghost"}})}};
  const auto ended = walk(dangling, "a", tools);
  EXPECT_EQ(ended.executed_plan.size(), 1u);
  EXPECT_FALSE(ended.error_state);
}

// A failed tool stops the run only when a later node needs one of its
// declared outputs (on any outgoing edge, taken or not) or it ends the plan.
TEST_F(PlanGraph, AFailureIsCriticalOnlyForAHardDependency) {
  Calls calls;
  const auto broken = tool("find_order", {}, [](const json&) -> PyValue { throw std::runtime_error("timeout"); }, &calls,
                           {"order_id"});
  const at::AgentTools tools = {broken, answering("cancel", "cancelled", &calls), answering("note", "noted", &calls)};
  const json needed = {{"from_param", "order_id"}, {"to_param", "id"}, {"from_step", "find"}};
  const json with_dependency = {
      {"find", node("find", "find_order",
                    {{"default", "note"}, {"paths", {{{"condition", "False"}, {"target", "cancel"}, {"param_mappings", {needed}}}}}})},
      {"cancel", node("cancel", "cancel")},
      {"note", node("note", "note")}};
  const auto halted = walk(with_dependency, "find", tools);
  EXPECT_EQ(halted.executed_plan.size(), 1u);
  EXPECT_EQ(halted.error_state, std::optional<std::string>("The service 'Find Order' is currently unavailable. Please try "
                                                           "again later or contact your administrator if the issue persists."));
  EXPECT_EQ(halted.step_confidences, std::vector<double>{0.0});
  EXPECT_EQ(halted.execution_confidence, 0.0);

  const json without = {{"find", node("find", "find_order", {{"default", "note"}})}, {"note", node("note", "note")}};
  const auto went_on = walk(without, "find", tools);
  EXPECT_EQ(went_on.executed_plan.size(), 2u);
  EXPECT_FALSE(went_on.error_state);
  EXPECT_EQ(went_on.step_resolution_methods, std::vector<std::string>{"failed"});
  EXPECT_EQ(went_on.execution_confidence, 0.0);

  // A missing tool is skipped mid-plan and halts the run at its end.
  const json missing_last = {{"note", node("note", "note", {{"default", "ghost_step"}})},
                             {"ghost_step", node("ghost_step", "no_such_tool")}};
  const auto stopped = walk(missing_last, "note", tools);
  EXPECT_EQ(stopped.error_state, std::optional<std::string>("Error: Tool no_such_tool not found."));
}

// The answer is the newest output of the last step's tool; a structured output
// gives its "llm_response", else its "answer", unless it carries "html".
TEST_F(PlanGraph, TheAnswerIsUnwrappedFromTheLastToolsOutput) {
  struct Case {
    const char* output;
    const char* answer;
  };
  const Case cases[] = {
      {R"({"llm_response": "L", "answer": "A"})", "L"},
      {R"({"llm_response": "", "answer": "A"})", "A"},
      {R"({"html": "<b>x</b>", "answer": "A"})", R"({"html": "<b>x</b>", "answer": "A"})"},
      {R"({"llm_response": {"k": 1}, "answer": "A"})", R"({"llm_response": {"k": 1}, "answer": "A"})"},
      {R"({"answer": "   "})", R"({"answer": "   "})"},
      {"{'answer': 'single quoted', 'n': None}", "single quoted"},
      {R"(   {"answer": "leading blanks"})", "leading blanks"},
      {R"([{"answer": "A"}])", R"([{"answer": "A"}])"},
      {"{not valid", "{not valid"},
      {"plain text", "plain text"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pr::unwrapped_tool_answer(c.output), c.answer) << c.output;

  pr::PlanWalkResult run;
  EXPECT_EQ(pr::extract_final_answer_from_deterministic_executor(run, json::array()), "No plan was executed.");
  EXPECT_EQ(pr::extract_final_answer_from_deterministic_executor(run, json::array({{{"tool", "t"}}})),
            "Execution completed (Output not captured).");
  using zembrota::provider_catalog::ChatMessage;
  run.messages = {ChatMessage::tool("old", "c1", "t"), ChatMessage::tool("new", "c2", "t"), ChatMessage::tool("other", "c3", "u"),
                  ChatMessage::ai("t")};
  const std::string html = pr::extract_final_answer_from_deterministic_executor(run, json::array({{{"tool", "t"}}}));
  EXPECT_NE(html.find("new"), std::string::npos);
  EXPECT_EQ(html.find("old"), std::string::npos);
  EXPECT_NE(html.find("formatted-result"), std::string::npos);
}

// A tool that answers markup is shown as text, never run in the page.
TEST_F(PlanGraph, ToolMarkupIsShownAsText) {
  pr::PlanWalkResult run;
  run.messages = {zembrota::provider_catalog::ChatMessage::tool("<script>alert(1)</script>", "c1", "t")};
  const std::string html = pr::extract_final_answer_from_deterministic_executor(run, json::array({{{"tool", "t"}}}));
  EXPECT_EQ(html.find("<script"), std::string::npos) << html;
  EXPECT_NE(html.find("&lt;script&gt;"), std::string::npos) << html;
}

TEST_F(PlanGraph, MatchingWithAndWithoutEmbeddings) {
  const json registry = {{"overdue_invoices_check", {{"description", "list the overdue invoices of a month"}}},
                         {"stock_refill", {{"description", "refill the stock of a warehouse"}}}};
  configure({{"enable_nlp_using_external_libraries", "True"}});
  {
    // No embedding weights here: the semantic path fails, says so, and the
    // plan names decide.
    testsupport::LogCapture log;
    const auto match = pr::match_query_against_plan_names_and_descriptions("overdue invoices check", registry);
    EXPECT_EQ(match.plan_name, std::optional<std::string>("overdue_invoices_check"));
    EXPECT_GT(match.best_plan_score, 1.0);  // a fuzzy ratio
    EXPECT_EQ(log.count_colored("Deterministic Plan Error", "ORANGE"), 1u) << log.text();
    EXPECT_TRUE(log.contains("Lexical Router: Fallback matched 'overdue_invoices_check'"));
  }
  {
    namespace sc = zembrota::similarity_core::testing;
    sc::reset_embedding_service();
    sc::set_model_provider([] { return std::make_shared<const testsupport::UniformEmbedder>(); });
    testsupport::LogCapture log;
    const auto match = pr::match_query_against_plan_names_and_descriptions("the overdue invoices of march", registry);
    sc::set_model_provider({});
    sc::reset_embedding_service();
    EXPECT_EQ(match.plan_name, std::optional<std::string>("overdue_invoices_check"));
    EXPECT_DOUBLE_EQ(match.best_plan_score, 1.0);
    EXPECT_TRUE(log.contains("🎯 Deterministic Plan: Matched 'overdue_invoices_check' (Combined score: 1.00)"));
  }
  EXPECT_FALSE(pr::match_query_against_plan_names_and_descriptions("   ", registry).plan_name);
  EXPECT_FALSE(pr::match_query_against_plan_names_and_descriptions("zzz qqq", registry).plan_name);
}

// Under a chat scope, only plans whose node tools are all available stay.
TEST_F(PlanGraph, TheScopeFilterKeepsPlansWithinTheTools) {
  const at::AgentTools tools = {answering("A", "a", nullptr), answering("B", "b", nullptr)};
  const json registry = {{"only_a", {{"nodes", {{"n", node("n", "A")}}}}},
                         {"a_and_c", {{"nodes", {{"n", node("n", "A")}, {"m", node("m", "C")}}}}},
                         {"no_tools", {{"nodes", {{"n", {{"id", "n"}}}}}}},
                         {"no_nodes", {{"description", "d"}}}};
  const json kept = pr::plans_within_tools(registry, tools);
  std::vector<std::string> names;
  for (const auto& [name, plan] : kept.items()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"only_a", "no_tools", "no_nodes"}));
}

// The entry's records on each road: switched off, no plan, a plan run, and a
// run that ended on an error, which is no answer.
TEST_F(PlanGraph, TheEntryRecords) {
  Calls calls;
  const at::AgentTools tools = {answering("count_overdue", "{\"overdue_count\": 2}", &calls, {"month"}),
                                answering("list_overdue", "2 invoices overdue in March", &calls)};
  dir_.write("deterministic_plan_registry.json", json({{"overdue_invoices_check",
                                                        {{"description", "the overdue invoices of a month"},
                                                         {"start_node", "count"},
                                                         {"nodes",
                                                          {{"count", node("count", "count_overdue",
                                                                          {{"default", "__end__"},
                                                                           {"paths", {{{"condition", "overdue_count > 0"},
                                                                                       {"target", "list"}}}}})},
                                                           {"list", node("list", "list_overdue")}}}}},
                                                       {"broken_plan",
                                                        {{"start_node", "x"}, {"nodes", {{"x", node("x", "no_such_tool")}}}}}})
                                                     .dump());
  const json values = json::array(
      {{{"schema_attribute_name", "month"}, {"schema_attribute_subject_name", "invoice"}, {"schema_attribute_value", "2024-03"}}});
  const json asked = {{"intent_text", "overdue invoices check"}};

  const auto run = pr::answer_ask_using_deterministic_planner_and_executor("run the overdue invoices check", asked, values, tools);
  EXPECT_TRUE(run.has_answer);
  EXPECT_EQ(run.plan_name, std::optional<std::string>("overdue_invoices_check"));
  EXPECT_EQ(run.answering_method, std::optional<std::string>("deterministic_plan"));
  EXPECT_EQ(run.responding_node, "deterministic_planner");
  EXPECT_EQ(run.execution_confidence, std::optional<double>(1.0));
  ASSERT_TRUE(run.plan_match_confidence);
  EXPECT_GT(*run.plan_match_confidence, 0.5);
  EXPECT_LE(*run.plan_match_confidence, 1.0);
  EXPECT_FALSE(run.input_parameters_match_score);
  EXPECT_EQ(run.execution_metadata.plan_length, 2u);
  EXPECT_EQ(calls.made[0].second, json({{"month", "2024-03"}}));
  EXPECT_NE(run.answer.find("2 invoices overdue in March"), std::string::npos);
  EXPECT_EQ(run.output, run.answer);
  ASSERT_FALSE(run.messages.empty());
  EXPECT_TRUE(run.messages.back().is_ai());
  EXPECT_EQ(run.messages.back().content, run.answer);

  const auto failed = pr::answer_ask_using_deterministic_planner_and_executor("broken plan", {{"intent_text", "broken plan"}},
                                                                              json::array(), tools);
  EXPECT_FALSE(failed.has_answer);
  EXPECT_EQ(failed.execution_confidence, std::optional<double>(0.0));
  EXPECT_EQ(failed.answer, "Error: Tool no_such_tool not found.");
  EXPECT_EQ(failed.error_state, failed.answer);

  const auto none = pr::answer_ask_using_deterministic_planner_and_executor("qqq zzz", {{"intent_text", "qqq zzz"}}, values, tools);
  EXPECT_FALSE(none.has_answer);
  EXPECT_EQ(none.execution_metadata.logs, "No plan determined.");
  EXPECT_EQ(none.responding_node, "answer_ask_using_deterministic_planner_and_executor");
  EXPECT_FALSE(none.plan_name);

  configure({{"answer_asks_via_deterministic_plan_and_execution", "False"}});
  const auto off = pr::answer_ask_using_deterministic_planner_and_executor("run the overdue invoices check", asked, values, tools);
  EXPECT_FALSE(off.has_answer);
  EXPECT_EQ(off.execution_metadata.logs, "answer_asks_via_deterministic_plan_and_execution is disabled.");
  EXPECT_EQ(off.answer, "I could not answer your request with the information provided. Could you rephrase it or provide more context?");
}

// A malformed plan is left out with the file, the plan and the fault named;
// the other plans still answer.
TEST_F(PlanGraph, AMalformedPlanDoesNotStopTheOthers) {
  Calls calls;
  const at::AgentTools tools = {answering("list_overdue", "listed", &calls)};
  dir_.write("deterministic_plan_registry.json",
             R"({"bad_plan": {"start_node": "a", "nodes": {"a": {"id": "a", "tool": "x", "transitions": "next"}}},
                 "overdue_invoices_check": {"start_node": "l", "nodes": {"l": {"id": "l", "tool": "list_overdue"}}}})");
  testsupport::LogCapture log;
  const auto run = pr::answer_ask_using_deterministic_planner_and_executor("q", {{"intent_text", "overdue invoices check"}},
                                                                           json::array(), tools);
  EXPECT_TRUE(run.has_answer);
  EXPECT_TRUE(log.contains("deterministic_plan_registry.json: plan 'bad_plan': the \"transitions\" of its node 'a'"))
      << log.text();
}

// A run that executed nothing, or whose last step gave no output, answered
// nothing: it is no answer, with its reason, and the next method runs.
TEST_F(PlanGraph, ARunThatDidNothingIsNoAnswer) {
  Calls calls;
  const at::AgentTools tools = {answering("count_overdue", "{\"overdue_count\": 2}", &calls),
                                answering("list_overdue", "listed", &calls, {"month"})};
  struct Case {
    const char* name;
    json plan;
    std::string reason;
  };
  const json list_with_paths = node("list", "list_overdue", {{"default", "__end__"}, {"paths", {{{"condition", "False"}, {"target", "count"}}}}});
  const Case cases[] = {
      {"a start node that names no node",
       {{"start_node", "nowhere"}, {"nodes", {{"count", node("count", "count_overdue")}}}},
       "This automated plan did not run any step. Please contact your administrator."},
      {"a last step skipped for a missing parameter at a node with paths",
       {{"start_node", "count"},
        {"nodes", {{"count", node("count", "count_overdue", {{"default", "list"}})}, {"list", list_with_paths}}}},
       "This automated plan ended on a step that gave no output. Please contact your administrator."},
  };
  for (const Case& c : cases) {
    dir_.write("deterministic_plan_registry.json", json({{"overdue_invoices_check", c.plan}}).dump());
    const auto run = pr::answer_ask_using_deterministic_planner_and_executor(
        "run the overdue invoices check", {{"intent_text", "overdue invoices check"}}, json::array(), tools);
    EXPECT_FALSE(run.has_answer) << c.name;
    EXPECT_EQ(run.execution_confidence, std::optional<double>(0.0)) << c.name;
    EXPECT_EQ(run.error_state, std::optional<std::string>(c.reason)) << c.name;
    EXPECT_EQ(run.answer, c.reason) << c.name;
    EXPECT_EQ(run.plan_name, std::optional<std::string>("overdue_invoices_check")) << c.name;
  }
}

// A tool's output that reads as a literal which cannot be built (a list for
// a key) is shown as the text it is; nothing fails.
TEST_F(PlanGraph, AnOutputThatCannotBeBuiltStaysText) {
  for (const char* output : {"{[1]: 2}", "{{1}: 2}", "{'a': {[]: 1}}"}) {
    EXPECT_EQ(pr::unwrapped_tool_answer(output), output);
    pr::PlanWalkResult run;
    run.messages = {zembrota::provider_catalog::ChatMessage::tool(output, "c1", "t")};
    std::string html;
    EXPECT_NO_THROW(html = pr::extract_final_answer_from_deterministic_executor(run, json::array({{{"tool", "t"}}}))) << output;
    EXPECT_NE(html.find("formatted-result"), std::string::npos) << html;
  }
}

}  // namespace
