// Tool chaining over small pools of in-process API tools with declared
// outputs: goal and provider choices with their tie-breaks and log lines,
// chain building with its guards, plan assembly, the input match score, the
// confidence gate, the emptiness test, and the entry end to end.
#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "hostkit/nl_models.h"
#include "modules/nlp/base/similarity_core/embedding_service.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/deterministic_answer.h"
#include "modules/nlp/nlp_agentic_logic/tool_chainer/tool_chainer.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/encoder/sentence_encoder.h"
#include "support/log_capture.h"
#include "support/plan_fixtures.h"
#include "support/test_support.h"

namespace tc = zembrota::tool_chainer;
namespace pr = zembrota::plan_runner;
namespace at = zembrota::agent_tool;
using json = nlohmann::ordered_json;
using zembrota::compat::PyValue;

namespace {

// Describes one tool of a test pool. The members after the name have defaults, so a test names
// just what matters to its case.
struct ToolSpec {
  std::string name;
  std::string description = "";
  std::vector<std::string> required = {};
  std::vector<std::string> outputs = {};
  std::string route_group = "";
  bool generic_crud = false;
  std::string search_param = "";
  std::function<PyValue(const json&)> answer = [](const json&) { return PyValue::str("ok"); };
};

// Builds a tool that the chainer takes for a discovered one. Names in required become required
// schema fields, the search parameter is added as an optional one, and a spec with neither leaves
// the tool without a schema. The calls pointer is kept by the tool, so the caller's vector must
// outlive it.
at::AgentToolPtr api_tool(const ToolSpec& s, std::vector<std::string>* calls = nullptr) {
  at::AgentTool t{.name = s.name, .description = s.description, .output_fields = s.outputs};
  t.pn_tool_module = "";
  t.pn_tool_route_group = s.route_group;
  t.pn_tool_is_generic_crud = s.generic_crud;
  t.pn_free_text_search_param = s.search_param;
  std::vector<std::string> fields = s.required;
  if (!s.search_param.empty()) fields.push_back(s.search_param);
  if (!fields.empty()) {
    at::ArgSchema schema{.class_name = "_" + s.name};
    for (const auto& f : fields)
      schema.fields.push_back({.name = f, .required = std::find(s.required.begin(), s.required.end(), f) != s.required.end()});
    t.args_schema = schema;
  }
  // The function and the name are copied because a spec is often a temporary that is gone by the
  // time the tool runs; a reference to it in the lambda would dangle.
  const auto answer = s.answer;
  const std::string name = s.name;
  t.run = [answer, calls, name](const json& args) {
    if (calls) calls->push_back(name);
    return answer(args);
  };
  return std::make_shared<const at::AgentTool>(std::move(t));
}

json value(const std::string& attribute, const std::string& text, const std::string& subject = "thing") {
  return {{"schema_attribute_name", attribute}, {"schema_attribute_subject_name", subject}, {"schema_attribute_value", text}};
}

// Gives each test its own working directory, a settings file with chaining switched on, and a test
// embedder in place of a model.
class ToolChain : public ::testing::Test {
 protected:
  void SetUp() override {
    configure();
    namespace sc = zembrota::similarity_core::testing;
    sc::reset_embedding_service();
    sc::set_model_provider([] { return std::make_shared<const testsupport::UniformEmbedder>(); });
  }
  void TearDown() override {
    namespace sc = zembrota::similarity_core::testing;
    // The configuration cache has to go along with the embedder, because the settings it was read
    // from belong to this test's directory.
    sc::set_model_provider({});
    sc::reset_embedding_service();
    zembrota::data_substrate::pn_reset_config_cache();
  }
  void configure(const std::map<std::string, std::string>& changed = {}) {
    std::map<std::string, std::string> settings = {{"enable_nlp_using_external_libraries", "True"},
                                                   {"answer_asks_via_deterministic_plan_and_execution", "True"},
                                                   {"answer_asks_via_tool_chainer", "True"}};
    for (const auto& [k, v] : changed) settings[k] = v;
    testsupport::write_nlp_settings(dir_, settings);
  }
  // A missing file reads as empty text, so a comparison with "" also holds when no candidate was
  // ever recorded.
  std::string candidates() const {
    const auto path = dir_.path() / "potential_deterministic_plans.txt";
    return std::filesystem::exists(path) ? testsupport::read_file(path) : "";
  }

  // Must stay ahead of cwd_: members are built in declaration order and cwd_ needs the path. They
  // are destroyed in reverse, so cwd_ goes while the directory object still exists.
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};
};

TEST_F(ToolChain, ThePoolHoldsOnlyDiscoveredTools) {
  at::AgentTool curated{.name = "submit_final_answer"};
  const at::AgentTools tools = {api_tool({.name = "a"}), std::make_shared<const at::AgentTool>(curated), api_tool({.name = "b"})};
  const at::AgentTools pool = tc::_candidate_pool(tools);
  ASSERT_EQ(pool.size(), 2u);
  EXPECT_EQ(pool[1]->name, "b");
  EXPECT_EQ(tc::pool_for_asker(pool, nullptr).size(), 2u);
  // A tool whose registry entry admits only another role is never chained.
  dir_.write("config/api_tools_registry.json",
             R"({"schema_version": 1, "sources": {}, "tools": {"b": {"enabled": true, "allowed_roles": ["Admin"]}}})");
  const at::AgentTools allowed = tc::pool_for_asker(pool, nullptr);
  // The tool a has no entry in the registry and stays; b admits only Admin, which a null asker
  // does not hold. The file was written after the first call, so the second call has to notice it.
  ASSERT_EQ(allowed.size(), 1u);
  EXPECT_EQ(allowed[0]->name, "a");
}

// Under a chat scope with modules only the tools of those modules are
// chained; a chat without modules in its scope keeps the whole pool.
TEST_F(ToolChain, TheChatsModulesNarrowThePool) {
  const auto in_module = [](const std::string& name, const std::string& module) {
    at::AgentTool t{.name = name};
    t.pn_tool_module = module;
    return std::make_shared<const at::AgentTool>(std::move(t));
  };
  const at::AgentTools pool = {in_module("list_orders", "app.modules.sales"), in_module("list_products", "app.modules.catalog"),
                               in_module("order_totals", "app.modules.sales")};
  hostkit::Record chat(hostkit::host_models().NLChat);
  chat.set("eid", hostkit::Value(5));
  // The scope is stored as a string that holds a JSON array, not as a list.
  chat.set("scope_modules", hostkit::Value(std::string("[\"app.modules.sales\"]")));
  const at::AgentTools scoped = tc::pool_for_asker(pool, &chat);
  ASSERT_EQ(scoped.size(), 2u);
  EXPECT_EQ(scoped[0]->name, "list_orders");
  EXPECT_EQ(scoped[1]->name, "order_totals");
  hostkit::Record unscoped(hostkit::host_models().NLChat);
  unscoped.set("eid", hostkit::Value(6));
  EXPECT_EQ(tc::pool_for_asker(pool, &unscoped).size(), 3u);
  // A scope with modules that no tool belongs to gives an empty pool; it must not fall back to the
  // whole pool as a chat without modules does.
  chat.set("scope_modules", hostkit::Value(std::string("[\"app.modules.billing\"]")));
  EXPECT_TRUE(tc::pool_for_asker(pool, &chat).empty());
}

// The inputs a tool cannot be called without, from the first facet that
// declares anything; the framework's plumbing names never count.
TEST_F(ToolChain, RequiredParameterNames) {
  using RP = at::RunParameter;
  // An empty field list leaves the schema unset instead of setting an empty one, and run
  // parameters can be absent too; that is how a case chooses which facet declares something.
  const auto with = [](std::vector<at::ArgField> fields, std::optional<std::vector<RP>> run) {
    at::AgentTool t{.name = "t"};
    if (!fields.empty()) t.args_schema = at::ArgSchema{.class_name = "_t", .fields = std::move(fields)};
    t.run_parameters = std::move(run);
    return t;
  };
  struct Case {
    const char* name;
    at::AgentTool tool;
    std::set<std::string> required;
  };
  // A field counts as required unless it says otherwise. In "schema of plumbing only" the one
  // field, config, is dropped, yet query from the run operation is not used: a schema that
  // declares anything settles the matter. In "run operation" self, the defaulted limit and
  // run_manager and the catch-all kwargs drop out, which leaves query.
  const Case cases[] = {
      {"schema", with({{.name = "a"}, {.name = "b", .required = false}, {.name = "run_manager"}}, std::nullopt), {"a"}},
      {"schema of plumbing only", with({{.name = "config"}}, std::vector<RP>{{.name = "query"}}), {}},
      {"all optional", with({{.name = "a", .required = false}}, std::vector<RP>{{.name = "query"}}), {}},
      {"run operation",
       with({}, std::vector<RP>{{.name = "self"}, {.name = "query"}, {.name = "limit", .has_default = true},
                                {.name = "run_manager", .has_default = true}, {.name = "kwargs", .catch_all = true}}),
       {"query"}},
      {"run operation with defaults only", with({}, std::vector<RP>{{.name = "limit", .has_default = true}}), {}},
      {"nothing declared", with({}, std::nullopt), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(at::_required_param_names(c.tool), c.required) << c.name;
}

// Goal tie-break: a purpose-built tool wins a near tie with generic CRUD tools
// only when no other purpose-built resource is tied.
TEST_F(ToolChain, GoalTieBreakPrefersAPurposeBuiltTool) {
  const auto pool_of = [](std::vector<ToolSpec> specs) {
    at::AgentTools pool;
    for (auto& s : specs) pool.push_back(api_tool(s));
    return pool;
  };
  struct Case {
    const char* name;
    std::vector<ToolSpec> tools;
    std::vector<double> scores;
    std::optional<std::size_t> winner;
  };
  // The calls below use a floor of 0.35 and a margin of 0.10. In the first case 0.60 - 0.58 = 0.02
  // is a near tie, so index 1 wins with the lower score. A third tool at 0.55 is tied as well,
  // 0.05 behind: from another route group it blocks the win, from the same group it does not. A
  // tool without a group cannot be shown to share a resource, so that case has no winner either.
  const std::vector<Case> cases = {
      {"finder beats a generic list", {{.name = "list_orders", .route_group = "orders", .generic_crud = true},
                                       {.name = "find_open_orders", .route_group = "reports"}}, {0.60, 0.58}, 1},
      {"two purpose-built resources", {{.name = "list_orders", .route_group = "orders", .generic_crud = true},
                                       {.name = "find_open_orders", .route_group = "reports"},
                                       {.name = "open_order_stats", .route_group = "stats"}}, {0.60, 0.58, 0.55}, std::nullopt},
      {"same route group", {{.name = "list_orders", .route_group = "orders", .generic_crud = true},
                            {.name = "find_open_orders", .route_group = "reports"},
                            {.name = "open_order_stats", .route_group = "reports"}}, {0.60, 0.58, 0.55}, 1},
      {"winner without group", {{.name = "list_orders", .route_group = "orders", .generic_crud = true},
                                {.name = "find_open_orders"},
                                {.name = "other", .route_group = "x"}}, {0.60, 0.58, 0.55}, std::nullopt},
      {"only generic", {{.name = "a", .generic_crud = true}, {.name = "b", .generic_crud = true}}, {0.6, 0.6}, std::nullopt},
      {"only purpose-built", {{.name = "a", .route_group = "g"}, {.name = "b", .route_group = "g"}}, {0.6, 0.6}, std::nullopt},
      {"under the floor", {{.name = "a", .generic_crud = true}, {.name = "b"}}, {0.30, 0.29}, std::nullopt},
      {"below the floor still wins", {{.name = "a", .generic_crud = true}, {.name = "b"}}, {0.40, 0.33}, 1},
  };
  // In the last two cases the floor applies to the best score, not to the winner's: 0.30 under
  // 0.35 ends the tie-break, whereas with 0.40 on top the tool at 0.33 may win, being only 0.07
  // behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const at::AgentTools pool = pool_of(c.tools);
    std::vector<std::size_t> kept(pool.size());
    std::iota(kept.begin(), kept.end(), 0);
    testsupport::LogCapture log;
    EXPECT_EQ(tc::_break_goal_tie_by_preferring_purpose_built(pool, kept, c.scores, 0.35, 0.10), c.winner);
    EXPECT_EQ(log.count_colored("the purpose-built tool wins", "GREEN"), c.winner ? 1u : 0u);
  }
  testsupport::LogCapture log;
  tc::_break_goal_tie_by_preferring_purpose_built(
      pool_of({{.name = "list_orders", .route_group = "orders", .generic_crud = true}, {.name = "find_open_orders", .route_group = "r"}}),
      {0, 1}, {0.60, 0.58}, 0.35, 0.10);
  EXPECT_TRUE(log.contains("🎯 Deterministic Tool-Chaining: 'find_open_orders' (0.58) tied with 1 generic CRUD tool(s) within "
                           "the 0.10 margin floor; the purpose-built tool wins."));
}

TEST_F(ToolChain, RejectionsAreDiagnosedInOneLine) {
  struct Case {
    std::vector<std::string> names;
    std::vector<double> scores;
    std::string line;  // "" for none
  };
  // The first case has two tools at 0.60: the earlier one, b, is named best, and the gap to c is
  // 0.00. One name means no runner-up, so just the floor can explain 0.31, while 0.50 passes it,
  // which leaves the bare "rejected".
  const Case cases[] = {
      {{"a", "b", "c"}, {0.55, 0.60, 0.60}, "⚠️ P. Best: 'b' (0.60) -- margin 0.00 < floor 0.10 against runner-up 'c' (0.60)."},
      {{"get_orders"}, {0.31}, "⚠️ P. Best: 'get_orders' (0.31) -- confidence 0.31 < floor 0.35."},
      {{"a"}, {0.5}, "⚠️ P. Best: 'a' (0.50) -- rejected."},
      {{}, {}, ""},
  };
  for (const auto& c : cases) {
    testsupport::LogCapture log;
    tc::_diagnose_rejection("P", c.names, c.scores, 0.35, 0.10);
    if (c.line.empty()) {
      EXPECT_TRUE(log.lines().empty());
    } else {
      EXPECT_EQ(log.count_colored(c.line, "YELLOW"), 1u) << log.text();
    }
  }
}

// Goal selection: the best tool's route siblings stay out of the margin test.
TEST_F(ToolChain, GoalSelectionLeavesRouteSiblingsOut) {
  const at::AgentTools pool = {
      api_tool({.name = "list_invoices", .description = "overdue invoices list", .route_group = "invoices", .generic_crud = true}),
      api_tool({.name = "get_invoice", .description = "one invoice by id", .route_group = "invoices", .generic_crud = true}),
      api_tool({.name = "stock_levels", .description = "stock of a warehouse", .route_group = "stock"})};
  const auto scores = std::vector<double>{0.62, 0.61, 0.45};
  // Index 1 drops out because it shares the route group of the best tool. Left in, its gap of 0.01
  // would fail the 0.10 margin; against stock_levels the gap is 0.62 - 0.45 = 0.17.
  EXPECT_EQ(tc::_indices_without_route_siblings(pool, scores), (std::vector<std::size_t>{0, 2}));
  testsupport::LogCapture log;
  const auto goal = tc::_select_goal_tool("list overdue invoices", pool, 0.35, 0.10);
  ASSERT_TRUE(goal.tool);
  EXPECT_EQ(goal.tool->name, "list_invoices");
  EXPECT_TRUE(log.contains("🎯 Deterministic Tool-Chaining: goal tool 'list_invoices'"));
  EXPECT_FALSE(tc::_select_goal_tool("anything", {}, 0.35, 0.10).tool);
  testsupport::LogCapture none;
  EXPECT_FALSE(tc::_select_goal_tool("warehouse zebra", {pool[2]}, 0.35, 0.10).tool == nullptr);  // a lone tool needs only the floor
  // The same tool fails once the request has no word in common with it: being alone spares it the
  // margin, not the floor.
  EXPECT_FALSE(tc::_select_goal_tool("zebra", {pool[2]}, 0.35, 0.10).tool);
  EXPECT_TRUE(none.contains("no goal tool cleared the gates for 'zebra'"));
}

// Providers: near-equal fields are settled by how many of the provider's own
// inputs the sentence binds; equal counts stay a rejection.
TEST_F(ToolChain, ProviderTieBreakByBoundInputs) {
  const auto a = api_tool({.name = "finder_a", .required = {"hierarchy_id", "level_id"}, .outputs = {"policy_id"}});
  const auto b = api_tool({.name = "finder_b", .required = {"hierarchy_description", "level_description"}, .outputs = {"policy_id"}});
  const std::vector<tc::FieldCandidate> fields = {{a, "policy_id"}, {b, "policy_id"}};
  // The name "hierarchy description" fits the parameter hierarchy_description of finder_b, with a
  // space for the underscore; finder_a has no parameter it can fill.
  const json values = json::array({value("hierarchy description", "north region")});
  testsupport::LogCapture log;
  // The gap 0.91 - 0.90 = 0.01 lies within the margin of 0.03, so the counts decide, 1 against 0.
  // The result is an index into fields, here 1 for finder_b.
  EXPECT_EQ(tc::_break_provider_tie_by_bound_inputs(fields, {0.91, 0.90}, 0.0, 0.03, values), std::optional<std::size_t>(1));
  EXPECT_TRUE(log.contains("2 providers tied on output-field score; 'finder_b' wins by binding the most inputs from the sentence "
                           "(finder_b: 1 bound, field policy_id scored 0.90, finder_a: 0 bound, field policy_id scored 0.91; "
                           "provider confidence floor 0.00, margin floor 0.03)."))
      << log.text();
  // Without values both tools bind 0 inputs, and equal counts leave the tie standing.
  EXPECT_FALSE(tc::_break_provider_tie_by_bound_inputs(fields, {0.91, 0.90}, 0.0, 0.03, json::array()));
  EXPECT_FALSE(tc::_break_provider_tie_by_bound_inputs(fields, {0.91, 0.90}, 0.0, 0.0, values));   // no margin: no tie
  EXPECT_FALSE(tc::_break_provider_tie_by_bound_inputs(fields, {0.91, 0.90}, 0.95, 0.03, values));  // under the floor
  EXPECT_FALSE(tc::_break_provider_tie_by_bound_inputs({{a, "x"}, {a, "y"}}, {0.5, 0.5}, 0.0, 0.03, values));  // one tool
}

// Chains: bound parameters need no provider; providers come first; cycles and
// depth end the build; a lone field is taken without scoring.
TEST_F(ToolChain, ChainBuildingAndItsGuards) {
  // The sentence gives reason, but order_ref_id has to come from another tool. lookup_order offers
  // it under the shorter name order_ref and itself needs customer_id, which find_customer gives
  // for a customer_name.
  const auto cancel = api_tool({.name = "cancel_order", .description = "Cancel an order", .required = {"order_ref_id", "reason"}});
  const auto lookup = api_tool({.name = "lookup_order", .required = {"customer_id"}, .outputs = {"order_ref"}});
  const auto find = api_tool({.name = "find_customer", .required = {"customer_name"}, .outputs = {"customer_id"}});
  const json values = json::array({value("reason", "duplicate", "order"), value("customer name", "Acme", "customer")});
  const at::AgentTools pool = {find, lookup, cancel};
  {
    tc::ChainBuild out;
    // The build walks back from the goal and puts each provider ahead of the tool that needs it,
    // so the chain reads in the order of execution.
    ASSERT_TRUE(tc::_build_chain(cancel, pool, {}, values, 0, {}, out));
    std::vector<std::string> names;
    for (const auto& t : out.chain) names.push_back(t->name);
    EXPECT_EQ(names, (std::vector<std::string>{"find_customer", "lookup_order", "cancel_order"}));
    // Keyed by the receiving tool, then its parameter, with the provider's field as the value.
    // customer_id has the same name on both sides and needs no entry.
    EXPECT_EQ(out.renames, json({{"cancel_order", {{"order_ref_id", "order_ref"}}}}));
    // json is ordered_json here, whose objects compare in insertion order, so this also fixes the
    // order of binding: the goal's reason before the provider's customer_name.
    EXPECT_EQ(out.used_inputs, json({{"reason", "duplicate"}, {"customer_name", "Acme"}}));
    EXPECT_EQ(out.literal_inputs["reason"], "duplicate");
    EXPECT_EQ(out.literal_inputs["customer_name"], "Acme");

    const json plan = tc::_assemble_plan_dict(out.chain, out.renames);
    EXPECT_EQ(plan["description"], "Cancel an order");
    EXPECT_EQ(plan["start_node"], "step_1_find_customer");
    const json& nodes = plan["nodes"];
    // The exact comparison also shows that a step whose output goes on under its own name carries
    // no mappings.
    EXPECT_EQ(nodes["step_1_find_customer"]["transitions"], json({{"default", "step_2_lookup_order"}, {"paths", json::array()}}));
    // The mapping sits on the step that produces the value, not on the one that receives it.
    EXPECT_EQ(nodes["step_2_lookup_order"]["transitions"]["default_param_mappings"],
              json::array({{{"from_param", "order_ref"}, {"to_param", "order_ref_id"}, {"from_step", "step_2_lookup_order"}}}));
    EXPECT_EQ(nodes["step_3_cancel_order"]["transitions"]["default"], "__end__");
    EXPECT_EQ(nodes["step_3_cancel_order"]["purpose"], "Execute cancel_order");
    EXPECT_FALSE(plan.contains("status"));
  }
  {
    tc::ChainBuild out;  // too shallow for two levels of providers
    EXPECT_FALSE(tc::_build_chain(cancel, pool, {}, values, 0, {.max_depth = 1}, out));
  }
  {
    // Each needs the other's output: a cycle, never a chain.
    const auto x = api_tool({.name = "x_tool", .required = {"y_value"}, .outputs = {"x_value"}});
    const auto y = api_tool({.name = "y_tool", .required = {"x_value"}, .outputs = {"y_value"}});
    tc::ChainBuild out;
    testsupport::LogCapture log;
    // x_tool needs y_value from y_tool, which needs x_value back. With x_tool already on the path
    // nothing is left to give it, so the failure is reported for y_tool.
    EXPECT_FALSE(tc::_build_chain(x, {x, y}, {}, json::array(), 0, {}, out));
    EXPECT_TRUE(log.contains("no provider found for 'y_tool' parameter 'x_value' -- aborting chain build."));
  }
  {
    const auto alone = api_tool({.name = "alone"});
    tc::ChainBuild out;
    ASSERT_TRUE(tc::_build_chain(alone, {alone}, {}, values, 0, {}, out));
    EXPECT_EQ(out.chain.size(), 1u);
    const json plan = tc::_assemble_plan_dict(out.chain, out.renames);
    // The tool has no description, so the plan gets a generated one that names the goal.
    EXPECT_EQ(plan["description"], "Auto-chained plan ending in alone");
    EXPECT_EQ(plan["nodes"]["step_1_alone"]["transitions"]["default"], "__end__");
  }
  {
    // A free-text search parameter takes the values no declared parameter took.
    const auto search = api_tool({.name = "search_orders", .required = {"reason"}, .search_param = "q"});
    tc::ChainBuild out;
    // The value duplicate goes to the declared reason, so Acme is left over for q.
    ASSERT_TRUE(tc::_build_chain(search, {search}, {}, values, 0, {}, out));
    EXPECT_EQ(out.literal_inputs["q"], "Acme");
    // For the search parameter the used values are kept as a list, while the input passed to the
    // tool is plain text.
    EXPECT_EQ(out.used_inputs["q"], json::array({"Acme"}));
  }
}

TEST_F(ToolChain, InputParameterMatchScore) {
  // Seven entries hold four countable values: blue chair comes twice and counts once, an entry
  // without a name or without text is skipped, and the list north, east counts as one joined value
  // apart from the single north.
  const json values = json::array({value("product", "blue chair"), value("store", "north"), value("date", "2026-04-01"),
                                    value("item", "blue chair"), value("", "nameless"), value("empty", ""),
                                    {{"schema_attribute_name", "parts"}, {"schema_attribute_value", json::array({"north", "east"})}}});
  EXPECT_EQ(tc::_count_sentence_attribute_values(values), 4);  // blue chair, north, 2026-04-01, north east
  // On the used side equal texts also count once, but list elements count one by one: blue chair,
  // north and x make 3.
  EXPECT_EQ(tc::_count_used_values({{"a", "blue chair"}, {"b", "blue chair"}, {"q", json::array({"north", "x"})}}), 3);
  EXPECT_DOUBLE_EQ(tc::compute_input_parameters_match_score(3, 2), 2.0 / 3.0);
  // With no sentence values there is nothing to miss, so the score is 1.0; a negative count is
  // treated alike.
  EXPECT_DOUBLE_EQ(tc::compute_input_parameters_match_score(0, 5), 1.0);
  EXPECT_DOUBLE_EQ(tc::compute_input_parameters_match_score(-1, 0), 1.0);
  EXPECT_DOUBLE_EQ(tc::compute_input_parameters_match_score(2, 0), 0.0);
  // 5 / 2 would be 2.5; the score is capped at 1.0.
  EXPECT_DOUBLE_EQ(tc::compute_input_parameters_match_score(2, 5), 1.0);
  EXPECT_EQ(tc::_count_sentence_attribute_values(json()), 0);
}

TEST_F(ToolChain, TheLastOutputIsEmpty) {
  using zembrota::provider_catalog::ChatMessage;
  const json plan = json::array({{{"tool", "t"}}});
  struct Case {
    const char* output;
    bool empty;
  };
  // Empty containers, null in either case, blank text and a quoted empty string count as empty.
  // The values 0 and false are real answers, and text that is not JSON is output too.
  const Case cases[] = {{"[]", true},  {"{}", true},    {"null", true},  {"NULL", true}, {"", true},
                        {"   ", true}, {"\"\"", true},  {"0", false},    {"false", false}, {"[1]", false},
                        {"not json", false}};
  for (const auto& c : cases) {
    pr::PlanWalkResult run;
    // The message is picked by the tool of the plan's last step, t. The later one from u must not
    // decide, although it comes last.
    run.messages = {ChatMessage::tool(c.output, "c1", "t"), ChatMessage::tool("later other tool", "c2", "u")};
    EXPECT_EQ(tc::_last_step_output_is_empty(run, plan), c.empty) << c.output;
  }
  pr::PlanWalkResult run;
  // If that tool answered more than once, its last message counts: [1], not [].
  run.messages = {ChatMessage::tool("[]", "c1", "t"), ChatMessage::tool("[1]", "c2", "t")};
  EXPECT_FALSE(tc::_last_step_output_is_empty(run, plan));
  EXPECT_FALSE(tc::_last_step_output_is_empty(run, json::array()));
}

// End to end: no registered plan, chaining on; a chain with two providers is
// recorded once as a candidate and answers as "tool_chainer".
TEST_F(ToolChain, TheEntryChainsRecordsAndAnswers) {
  // Both this vector and the string below are written to by the tools while they run, so they are
  // declared before them and outlive them.
  std::vector<std::string> calls;
  std::string cancelled_with;
  // Each answer depends on the one before: find_customer gives C7, lookup_order turns it into
  // SO-C7, and cancel_order reports that number. A value lost between steps would show in the
  // final text.
  const at::AgentTools tools = {
      api_tool({.name = "find_customer", .description = "Find a customer by name", .required = {"customer_name"},
                .outputs = {"customer_id"}, .answer = [](const json&) { return PyValue::str(R"({"customer_id": "C7"})"); }},
               &calls),
      api_tool({.name = "lookup_order", .description = "Look up the open order of a customer", .required = {"customer_id"},
                .outputs = {"order_ref"},
                .answer = [](const json& a) { return PyValue::str("{\"order_ref\": \"SO-" + a.at("customer_id").get<std::string>() + "\"}"); }},
               &calls),
      api_tool({.name = "cancel_order", .description = "Cancel an order with a reason", .required = {"order_ref_id", "reason"},
                .answer = [&cancelled_with](const json& a) {
                  cancelled_with = a.dump();
                  return PyValue::str("Order " + a.at("order_ref_id").get<std::string>() + " cancelled");
                }},
               &calls)};
  const json values = json::array({value("reason", "duplicate", "order"), value("customer name", "Acme", "customer")});
  const json asked = {{"intent_text", "cancel order"}};
  testsupport::LogCapture log;
  // The request enters through the plan runner and not the chainer. With no registered plan to
  // use, the runner hands over to chaining, which the settings allow.
  const auto answer = pr::answer_ask_using_deterministic_planner_and_executor("cancel the order of Acme", asked, values, tools);
  EXPECT_TRUE(answer.has_answer) << log.text();
  EXPECT_EQ(answer.answering_method, std::optional<std::string>("tool_chainer"));
  EXPECT_EQ(answer.responding_node, "tool_chainer");
  EXPECT_EQ(answer.plan_name, std::optional<std::string>("cancel_order"));
  EXPECT_EQ(answer.input_parameters_match_score, std::optional<double>(1.0));
  EXPECT_EQ(answer.execution_metadata.method, "answer_ask_using_tool_chainer");
  EXPECT_EQ(answer.execution_metadata.plan_length, 3u);
  EXPECT_EQ(calls, (std::vector<std::string>{"find_customer", "lookup_order", "cancel_order"}));
  // The order number arrives as order_ref_id although its provider calls it order_ref, so the
  // rename was applied while the plan ran. The text comparison also depends on the key order kept
  // by ordered_json.
  EXPECT_EQ(cancelled_with, R"({"order_ref_id":"SO-C7","reason":"duplicate"})");
  EXPECT_NE(answer.answer.find("Order SO-C7 cancelled"), std::string::npos);
  const std::string file = candidates();
  EXPECT_NE(file.find("\"cancel_order\""), std::string::npos);
  EXPECT_NE(file.find("step_1_find_customer"), std::string::npos);
  EXPECT_TRUE(log.contains("🔗 Deterministic Tool-Chaining: built plan 'cancel_order' (3 step(s), goal-tool score 1.00)."));
  EXPECT_TRUE(log.contains("Input parameters match: 2 of 2 provided sentence value(s) used as tool inputs = 100%"));

  // With half the values unused the best possible confidence stays under the
  // threshold: declined, nothing written, nothing run.
  std::filesystem::remove(dir_.path() / "potential_deterministic_plans.txt");
  calls.clear();
  // Nothing in the chain takes colour or size, so 2 of 4 values are used. Even with a goal score
  // of 1.00 that holds the confidence to 0.50, below 0.55.
  const json more = json::array({value("reason", "duplicate", "order"), value("customer name", "Acme", "customer"),
                                 value("colour", "red", "order"), value("size", "large", "order")});
  testsupport::LogCapture declined;
  EXPECT_FALSE(tc::answer_ask_using_tool_chainer("cancel", asked, more, tools));
  EXPECT_TRUE(declined.contains("chain 'cancel_order' declined -- its best possible confidence 0.50 (goal tool 1.00, input "
                                "parameters match 50%) is below the 0.55 threshold."))
      << declined.text();
  EXPECT_TRUE(calls.empty());
  // The threshold is checked before recording, so the file removed above has not come back.
  EXPECT_EQ(candidates(), "");
}

// A chain whose run fails stays recorded for review and answers nothing; no
// embedding model ends chaining with a line, not an error.
TEST_F(ToolChain, FailedRunsAndMissingEmbeddings) {
  // The tool needs no inputs, so the chain builds as a single step and the failure can come only
  // from the run.
  const at::AgentTools tools = {api_tool({.name = "refresh_stock", .description = "Refresh the stock",
                                          .answer = [](const json&) -> PyValue { throw std::runtime_error("down"); }})};
  testsupport::LogCapture log;
  EXPECT_FALSE(tc::answer_ask_using_tool_chainer("refresh stock", json::object(), json::array(), tools));
  EXPECT_TRUE(log.contains("chain 'refresh_stock' built but failed at execution -- The service 'Refresh Stock' is currently unavailable"));
  // The candidate is written before the run, so a failed run leaves it in place.
  EXPECT_NE(candidates().find("refresh_stock"), std::string::npos);

  namespace sc = zembrota::similarity_core::testing;
  // The first half may have left a working embedder in the service; without the reset the throwing
  // provider below might not be asked.
  sc::reset_embedding_service();
  sc::set_model_provider([]() -> std::shared_ptr<const zembrota::encoder::SentenceEmbedder> {
    throw std::runtime_error("no model in the local cache");
  });
  testsupport::LogCapture unavailable;
  EXPECT_FALSE(tc::answer_ask_using_tool_chainer("refresh stock", json::object(), json::array(), tools));
  EXPECT_TRUE(unavailable.contains("no embedding model to choose tools with")) << unavailable.text();
  // The registered-plan entry then gives its own no-plan record.
  const auto none = pr::answer_ask_using_deterministic_planner_and_executor("refresh stock", json::object(), json::array(), tools);
  // The chainer's refusal is not passed on as an error: the caller gets an ordinary result with
  // has_answer false.
  EXPECT_FALSE(none.has_answer);
  EXPECT_EQ(none.execution_metadata.logs, "No plan determined.");
}

}  // namespace
