// Token baselines and savings of one execution, and candidate plans rebuilt
// from a fully agentic run's tool calls with the parameter mappings between
// their steps.
#include <gtest/gtest.h>

#include "modules/nlp/nlp_agentic_logic/plan_ledger/baselines.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/candidates.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace pl = zembrota::plan_ledger;
namespace at = zembrota::agent_tool;
using json = nlohmann::ordered_json;

namespace {

// Runs each test in its own folder, because settings and plan files are found through the working
// directory. cwd_ is declared after dir_, so the old directory is restored before the folder is
// removed.
class Baselines : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};
  // Takes raw "key = value" lines, each with its own newline. The reset is needed for a second
  // call within a test to have an effect.
  void settings(const std::string& nlp) {
    dir_.write("pn_config.ini", "[nlp]\n" + nlp);
    zembrota::data_substrate::pn_reset_config_cache();
  }
  // Keeps memoized settings from a deleted folder out of the next test.
  void TearDown() override { zembrota::data_substrate::pn_reset_config_cache(); }
};

// The node bodies are empty because just their number matters: nodes = 2 gives {"n0": {}, "n1":
// {}}, which counts as two steps.
json plan_of(const std::string& source, json full, int nodes) {
  json n = json::object();
  for (int i = 0; i < nodes; ++i) n["n" + std::to_string(i)] = json::object();
  return {{"baseline_source", source}, {"full_agentic_tokens", std::move(full)}, {"nodes", std::move(n)}};
}

TEST_F(Baselines, TheFullAgenticEstimateLearnsFromTrustedPlansOnly) {
  settings("agentic_baseline_input_tokens_per_step = 8000\nagentic_baseline_output_tokens_per_step = 500\n");
  using Pair = std::pair<long long, long long>;
  const json none = json::object();
  // With no plans to learn from, the settings are multiplied by the steps: 3 x 8000 = 24000 and 3
  // x 500 = 1500.
  EXPECT_EQ(pl::estimate_full_agentic_tokens(3, none), Pair(24000, 1500));
  // Zero, null and negative step counts are all taken as one step.
  for (const json& steps : {json(0), json(nullptr), json(-4)}) EXPECT_EQ(pl::estimate_full_agentic_tokens(steps), Pair(8000, 500));
  // Neither plan may teach the estimate: the first is itself an estimate, and the second has no
  // nodes to divide by. If either counted, the result would be near 1 instead of 8000.
  const json estimated_only = {{"e", plan_of("estimated", {{"input_tokens", 1}, {"output_tokens", 1}}, 1)},
                               {"m_empty", plan_of("measured", {{"input_tokens", 1}, {"output_tokens", 1}}, 0)}};
  EXPECT_EQ(pl::estimate_full_agentic_tokens(1, estimated_only), Pair(8000, 500));
  // Each plan is averaged per step first, then the plans are averaged with equal weight. Input:
  // 20000 / 2 = 10000 and 50000 / 10 = 5000, so 7500. Pooling all tokens over all 12 steps would
  // give about 5833 instead.
  const json two = {{"a", plan_of("promoted", {{"input_tokens", 20000}, {"output_tokens", 1000}}, 2)},
                    {"b", plan_of("measured", {{"input_tokens", 50000}, {"output_tokens", 5000}}, 10)}};
  EXPECT_EQ(pl::_per_step_estimate(two), (std::pair<double, double>(7500.0, 500.0)));
  EXPECT_EQ(pl::estimate_full_agentic_tokens(4, two), Pair(30000, 2000));
  // 10002 / 4 = 2500.5 and 2002 / 4 = 500.5 test the rounding. One step gives 2500 and 500, so
  // halves go to the even number. Three steps give 7501.5 and 1501.5, which become 7502 and 1502;
  // rounding before multiplying would give 7500 and 1500.
  const json halves = {{"h", plan_of("measured", {{"input_tokens", 10002}, {"output_tokens", 2002}}, 4)}};
  EXPECT_EQ(pl::estimate_full_agentic_tokens(1, halves), Pair(2500, 500));
  EXPECT_EQ(pl::estimate_full_agentic_tokens(3, halves), Pair(7502, 1502));
  // The planner's own cost is added once, on top of the steps: 12000 + 2 x 8000 = 28000 and 1000 +
  // 2 x 500 = 2000.
  EXPECT_EQ(pl::estimate_full_agentic_tokens_from_planner(
                {{"agentic_planner_tokens", {{"input_tokens", 12000}, {"output_tokens", 1000}}}}, 2, none),
            Pair(28000, 2000));
  // A plan without planner tokens adds nothing for the planner, so just the two steps remain.
  EXPECT_EQ(pl::estimate_full_agentic_tokens_from_planner(json::object(), 2, none), Pair(16000, 1000));
  // The valid 700 is dropped along with the bad value: both numbers return to the defaults of 8000
  // and 500.
  settings("agentic_baseline_input_tokens_per_step = lots\nagentic_baseline_output_tokens_per_step = 700\n");
  EXPECT_EQ(pl::_per_step_estimate(none), (std::pair<double, double>(8000.0, 500.0))) << "a bad setting stops the reading";
}

TEST_F(Baselines, PlannerTokensAverageOverThePlansThatHaveThem) {
  settings("");
  EXPECT_FALSE(pl::_has_tokens(nullptr));
  EXPECT_FALSE(pl::_has_tokens(json::object()));
  // Zero counts as no tokens, also when written as text. A single side above zero is enough, as
  // the next check shows.
  EXPECT_FALSE(pl::_has_tokens({{"input_tokens", "0"}, {"output_tokens", 0}}));
  EXPECT_TRUE(pl::_has_tokens({{"input_tokens", 0}, {"output_tokens", 5}}));
  // The third plan has no planner tokens and is left out of the divisor: (100 + 0) / 2 = 50 and
  // (10 + 20) / 2 = 15. The zero input of the second plan still counts, because its output is not
  // zero.
  const json plans = json::array({{{"agentic_planner_tokens", {{"input_tokens", 100}, {"output_tokens", 10}}}},
                                  {{"agentic_planner_tokens", {{"input_tokens", 0}, {"output_tokens", 20}}}},
                                  {{"description", "none"}}});
  EXPECT_EQ(pl::_average_planner_tokens(plans), (std::pair<double, double>(50.0, 15.0)));
  // With no plan to average, the planner falls back to fixed defaults, 12000 in and 1000 out.
  EXPECT_EQ(pl::_average_planner_tokens(json::array()), (std::pair<double, double>(12000.0, 1000.0)));
}

// A tool chain's baseline: a registry plan with F wins, else the candidate's
// F, else an estimate (own planner cost + per-step estimate) stored once on
// the candidate; registry plans with only a planner cost get an estimate.
TEST_F(Baselines, AToolChainsBaselineIsFoundOrEstimatedOnce) {
  // No overrides, so the expected numbers below rest on the default 8000 in and 500 out per step.
  settings("");
  // Neither plan file exists yet, and that must give an empty result instead of an error.
  EXPECT_EQ(pl::baseline_plan_for_tool_chain("nowhere"), std::nullopt);
  dir_.write("deterministic_plan_registry.json",
             R"({"GET__orders": {"agentic_planner_tokens": {"input_tokens": 12000, "output_tokens": 1000}, "nodes": {"a": {}}},
                 "promoted": {"full_agentic_tokens": {"input_tokens": 5, "output_tokens": 1}, "nodes": {}}})");
  // The candidates file is no complete JSON document: it holds bare "name": {...} entries, with no
  // outer braces and with a trailing comma.
  dir_.write("potential_deterministic_plans.txt",
             R"("GET__orders": {"nodes": {"a": {}, "b": {}, "c": {}}},
                "measured": {"full_agentic_tokens": {"input_tokens": 700, "output_tokens": 70}},)");
  EXPECT_EQ(pl::baseline_plan_for_tool_chain("promoted")->at("full_agentic_tokens")["input_tokens"], 5)
      << "the registry plan itself";
  EXPECT_EQ(*pl::baseline_plan_for_tool_chain("measured"),
            json::parse(R"({"full_agentic_tokens": {"input_tokens": 700, "output_tokens": 70}, "baseline_source": "estimated"})"))
      << "a candidate's F without a source counts as estimated";
  testsupport::LogCapture log;
  const json expected = json::parse(
      R"({"full_agentic_tokens": {"input_tokens": 36000, "output_tokens": 2500}, "baseline_source": "estimated"})");
  // The three steps come from the candidate's nodes; the registry plan of the same name has one
  // node and supplies the planner cost.
  EXPECT_EQ(*pl::baseline_plan_for_tool_chain("GET__orders"), expected) << "12000 + 3 x 8000, 1000 + 3 x 500";
  EXPECT_EQ(log.count_colored(
                "📊 Estimated fully-agentic baseline for the chain 'GET__orders': 36000 in / 2500 out (planner 12000/1000 + 3 step(s)).",
                "GREEN"),
            1u);
  // Reads the file again, to show that the estimate was written to disk and not just returned.
  EXPECT_EQ(pl::parse_potential_plans()["GET__orders"]["baseline_source"], "estimated");
  testsupport::LogCapture again;
  EXPECT_EQ(*pl::baseline_plan_for_tool_chain("GET__orders"), expected);
  EXPECT_FALSE(again.contains("Estimated")) << "stored once, then read";

  // "p" has an F of zeros, which counts as missing. "has_f" has one side above zero, which counts
  // as present. "no_planner" has no planner cost to start from.
  json registry = json::parse(R"({"p": {"full_agentic_tokens": {"input_tokens": 0, "output_tokens": 0},
      "agentic_planner_tokens": {"input_tokens": 100, "output_tokens": 10}, "nodes": {"a": {}, "b": {}}},
      "has_f": {"full_agentic_tokens": {"input_tokens": 1, "output_tokens": 0}, "agentic_planner_tokens": {"input_tokens": 5}},
      "no_planner": {}})");
  // Changes the registry in place and returns whether it changed anything.
  EXPECT_TRUE(pl::backfill_estimated_baselines(registry));
  // Planner cost plus two steps: 100 + 2 x 8000 = 16100 and 10 + 2 x 500 = 1010.
  EXPECT_EQ(registry["p"]["full_agentic_tokens"], json::parse(R"({"input_tokens": 16100, "output_tokens": 1010})"));
  EXPECT_EQ(registry["p"]["baseline_source"], "estimated");
  EXPECT_FALSE(registry["has_f"].contains("baseline_source"));
  // After the first pass "p" has a baseline above zero, so it no longer qualifies.
  EXPECT_FALSE(pl::backfill_estimated_baselines(registry)) << "a second pass changes nothing";
}

// F, the full agentic tokens, is preferred as the baseline, and B, the planner tokens, stands in
// when F is missing. The mode decides how much of the baseline counts as saved.
TEST(ExecutionSavings, TheBestBaselineWinsByMode) {
  const json f_and_b = {{"full_agentic_tokens", {{"input_tokens", 20000}, {"output_tokens", 1500}}},
                        {"agentic_planner_tokens", {{"input_tokens", 12000}, {"output_tokens", 1000}}},
                        {"baseline_source", "measured"}};
  const json b_only = {{"agentic_planner_tokens", {{"input_tokens", 12000}, {"output_tokens", 1000}}}};
  struct Case {
    const char* name;
    json plan;
    std::string mode;
    std::vector<long long> counts;  // baseline in/out, saved in/out
    std::string source;
  };
  // A planner run still pays for the planner, so it saves F - B: 20000 - 12000 = 8000 and 1500 -
  // 1000 = 500. Each side is clamped at zero by itself: 5000 - 12000 becomes 0 while 2000 - 1000
  // stays 1000. The other modes shown save the whole baseline. An F with no source, or with the
  // source "none", is reported as "promoted", and fractions are cut off, so 1500.7 counts as 1500.
  const Case cases[] = {
      {"nothing", nullptr, "full_deterministic", {0, 0, 0, 0}, "none"},
      {"F, full deterministic", f_and_b, "full_deterministic", {20000, 1500, 20000, 1500}, "measured"},
      {"F, planner run", f_and_b, "agentic_planner_deterministic", {20000, 1500, 8000, 500}, "measured"},
      {"F, tool chain", f_and_b, "tool_chainer", {20000, 1500, 20000, 1500}, "measured"},
      {"F below B clamps one side", {{"full_agentic_tokens", {{"input_tokens", 5000}, {"output_tokens", 2000}}},
                                     {"agentic_planner_tokens", {{"input_tokens", 12000}, {"output_tokens", 1000}}}},
       "agentic_planner_deterministic", {5000, 2000, 0, 1000}, "promoted"},
      {"F on one side", {{"full_agentic_tokens", {{"input_tokens", 0}, {"output_tokens", 700}}}, {"baseline_source", "none"}},
       "x", {0, 700, 0, 700}, "promoted"},
      {"B only, full deterministic", b_only, "full_deterministic", {12000, 1000, 12000, 1000}, "planner"},
      {"B only, planner run", b_only, "agentic_planner_deterministic", {0, 0, 0, 0}, "none"},
      {"counts as texts and fractions", {{"full_agentic_tokens", {{"input_tokens", "1500"}, {"output_tokens", 1500.7}}}},
       "tool_chainer", {1500, 1500, 1500, 1500}, "promoted"},
  };
  for (const Case& c : cases) {
    // The whole object is compared, so a missing or additional key fails as well as a wrong
    // number.
    const json s = pl::compute_execution_savings(c.plan, c.mode);
    EXPECT_EQ(s, json({{"baseline_input_tokens", c.counts[0]},
                       {"baseline_output_tokens", c.counts[1]},
                       {"saved_input_tokens", c.counts[2]},
                       {"saved_output_tokens", c.counts[3]},
                       {"baseline_source", c.source}}))
        << c.name << ": " << s.dump();
  }
  // Text that is no number must raise an error; counting it as zero would hide a damaged plan.
  EXPECT_THROW(pl::compute_execution_savings({{"full_agentic_tokens", {{"input_tokens", "many"}}}}, "x"),
               zembrota::compat::ValueError);
}

at::AgentToolPtr tool(const std::string& name, std::vector<std::string> fields, std::vector<std::string> outputs = {},
                      std::string description = "") {
  at::AgentTool t{.name = name, .description = std::move(description), .output_fields = std::move(outputs)};
  // Without fields the schema stays unset, so the tool declares no arguments at all.
  if (!fields.empty()) t.args_schema = at::text_arguments("_" + name, fields);
  return std::make_shared<const at::AgentTool>(std::move(t));
}

// Makes one assistant message with a tool call per name. The calls share the id "c" and carry no
// arguments, so the plans below are built without either.
zembrota::provider_catalog::ChatMessage calls(std::vector<std::string> names) {
  std::vector<zembrota::provider_catalog::ToolCall> out;
  for (auto& name : names) out.push_back({.id = "c", .name = std::move(name)});
  return zembrota::provider_catalog::ChatMessage::ai("", std::move(out));
}

TEST(CandidatePlans, ParameterMappingsFollowTheNamesOfOutputsAndInputs) {
  // "Customer_ID" and "customer id" differ in case and separator but must still match. "limit" is
  // both a parameter and an output of the producer, to check that it is dropped from both.
  const at::AgentTools tools = {
      tool("GET__customers", {"city", "limit"}, {"Customer_ID", "limit"}),
      tool("GET__customers__customer_id__orders", {"customer id", "Limit"}),
      tool("silent", {}),
  };
  const auto mappings = pl::compute_param_mappings("GET__customers", "GET__customers__customer_id__orders", "step_1", tools);
  std::vector<std::string> pairs;
  for (const json& m : mappings) pairs.push_back(m["from_param"].get<std::string>() + "->" + m["to_param"].get<std::string>());
  // The producer never offers a control ("limit" here, its parameter and its
  // output), whatever the consumer takes: no "limit" reaches "Limit".
  EXPECT_EQ(pairs, (std::vector<std::string>{"Customer_ID->customer id"}));
  // The step id passed in is copied into each mapping, so that the plan knows which step's result
  // to read.
  EXPECT_EQ(mappings.at(0)["from_step"], "step_1");
  // The tools get offered and taken as their declared arguments, and pairs lists the expected
  // mappings as "from->to". An empty list means that nothing may be mapped: "order_by" is not
  // offered even though the consumer takes both "order by" and "order_by".
  struct Case {
    std::vector<std::string> offered, taken, pairs;
  };
  // Controls are left out of what the producer offers by their exact name:
  // one spelled otherwise ("Limit", " limit", "Search") is an ordinary name
  // and may feed the consumer's control of the same form.
  for (const auto& c : std::vector<Case>{
           {{"Search", "q"}, {"search", "q"}, {"Search->search"}},
           {{"limit", "page_size"}, {"limit", "Page Size"}, {}},
           {{"_start", "start"}, {"Start", "_end"}, {}},
           {{"order_by"}, {"order by", "order_by"}, {}},
           {{"Limit"}, {"limit"}, {"Limit->limit"}},
           {{" limit ", "offset"}, {"limit", "offset"}, {" limit ->limit"}},
           {{"customer_id", "sort"}, {"Customer ID", "sort"}, {"customer_id->Customer ID"}}}) {
    // A fresh pair for each case, so names from other cases cannot produce a mapping.
    const at::AgentTools pair = {tool("from", c.offered), tool("to", c.taken)};
    std::vector<std::string> got;
    for (const json& m : pl::compute_param_mappings("from", "to", "s", pair))
      got.push_back(m["from_param"].get<std::string>() + "->" + m["to_param"].get<std::string>());
    EXPECT_EQ(got, c.pairs) << c.offered.front() << " -> " << c.taken.front();
  }
  // A control among the path names of a tool is not offered either.
  const at::AgentTools paged = {tool("GET__orders__page", {}), tool("GET__items", {"page", "orders"})};
  // The producer declares no arguments, so its names come from its path: "orders" is offered and
  // "page" is dropped as a control, although the consumer takes both.
  std::vector<std::string> from_path;
  for (const json& m : pl::compute_param_mappings("GET__orders__page", "GET__items", "s", paged))
    from_path.push_back(m["from_param"].get<std::string>() + "->" + m["to_param"].get<std::string>());
  EXPECT_EQ(from_path, std::vector<std::string>{"orders->orders"});
  // The consumer's own path names are offered on the producer side.
  const auto own = pl::compute_param_mappings("silent", "GET__customers__customer_id__orders", "", tools);
  // The producer "silent" has no names of its own, so this mapping can come just from the
  // customer_id in the consumer's path, matched to its argument "customer id".
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0]["from_param"], "customer_id");
  // An unknown producer gives no mappings and no error.
  EXPECT_TRUE(pl::compute_param_mappings("nope", "silent", "", tools).empty());
}

// Parameter names are the declared arguments only: a tool whose run
// operation takes parameters but that declares none offers and takes none.
TEST(CandidatePlans, OnlyDeclaredArgumentsAreParameterNames) {
  // args_schema is left unset while the run parameters are filled in, so any name found would have
  // to come from the run operation.
  at::AgentTool undeclared{.name = "GET__orders"};
  undeclared.run_parameters = std::vector<at::RunParameter>{{.name = "customer_id"}, {.name = "limit", .has_default = true}};
  EXPECT_TRUE(pl::tool_param_names(undeclared).empty());
  EXPECT_EQ(pl::tool_param_names(*tool("GET__orders", {"customer_id", "limit"})), (std::set<std::string>{"customer_id", "limit"}));
  // "find" outputs customer_id, which would be mapped if the run parameter of the same name
  // counted as an input.
  const at::AgentTools tools = {tool("find", {}, {"customer_id"}), std::make_shared<const at::AgentTool>(undeclared)};
  EXPECT_TRUE(pl::compute_param_mappings("find", "GET__orders", "step_1", tools).empty());
}

TEST(CandidatePlans, TheToolCallsOfARunBecomeALinearPlan) {
  const at::AgentTools tools = {tool("A", {"x"}, {"id"}, "Finds the thing."), tool("B", {"id"})};
  // Without a tool call there is no plan, whether the run has no messages or just a human one.
  EXPECT_FALSE(pl::build_candidate_from_tool_calls({}, tools));
  EXPECT_FALSE(pl::build_candidate_from_tool_calls({zembrota::provider_catalog::ChatMessage::human("hi")}, tools));
  // The unnamed call and submit_final_answer are skipped before the steps are numbered, and calls
  // from both messages form one chain: A, B, A become step_1_A, step_2_B and step_3_A.
  const auto built = pl::build_candidate_from_tool_calls({calls({"A", "B"}), calls({"", "A", "submit_final_answer"})}, tools);
  ASSERT_TRUE(built);
  EXPECT_EQ(built->first, "A");
  const json& plan = built->second;
  EXPECT_EQ(plan["description"], "Finds the thing.");
  EXPECT_EQ(plan["start_node"], "step_1_A");
  // Comparing the dumped text fixes the order of the keys too. A outputs "id" and B takes "id", so
  // the first transition has a mapping. B offers nothing that matches A's "x", so the second has
  // no default_param_mappings key at all, not an empty list. The last step leads to "__end__".
  EXPECT_EQ(zembrota::compat::json_dumps(plan["nodes"]),
            R"({"step_1_A": {"id": "step_1_A", "tool": "A", "purpose": "Execute A", "transitions": {"default": "step_2_B", )"
            R"("paths": [], "default_param_mappings": [{"from_param": "id", "to_param": "id", "from_step": "step_1_A"}]}}, )"
            R"("step_2_B": {"id": "step_2_B", "tool": "B", "purpose": "Execute B", "transitions": {"default": "step_3_A", "paths": []}}, )"
            R"("step_3_A": {"id": "step_3_A", "tool": "A", "purpose": "Execute A", "transitions": {"default": "__end__", "paths": []}}})");
  EXPECT_FALSE(pl::build_candidate_from_tool_calls({calls({"submit_final_answer"})}, tools)) << "the answer is no step";
  // A tool that is not in the list still becomes a step; it has no description to borrow, so a
  // generic one is used.
  const auto unknown = pl::build_candidate_from_tool_calls({calls({"Z"})}, tools);
  ASSERT_TRUE(unknown);
  // The hyphen in the expected text is the non-breaking U+2011, so a plain "-" on either side
  // would fail the comparison.
  EXPECT_EQ(unknown->second["description"], "Generated from a fully\u2011agentic run ending in Z");
}

}  // namespace
