// `zembrota ask` on a "perform" ask that a stored plan answers: no model is
// called (the configured provider is a scripted server that must get no
// request), the plan's condition picks its path through the host's
// expression evaluator, and the printed answer and the stored row say
// "deterministic_plan" with no tokens consumed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/run_zembrota.h"
#include "hostkit/db.h"
#include "support/database_copy.h"
#include "support/scripted_llm_server.h"
#include "support/test_support.h"

namespace {

using apptest::Outcome;
using apptest::run_zembrota;

// Two nodes of the in-process date tool; the second runs only when the
// condition holds (no step produced month_total, so it reads as None).
constexpr const char* kRegistry = R"({
  "overdue_invoices_check": {
    "description": "check the overdue invoices of a month",
    "start_node": "first",
    "nodes": {
      "first": {"id": "first", "tool": "get_date_of_today_tool", "purpose": "Execute get_date_of_today_tool",
                "transitions": {"default": "__end__",
                                "paths": [{"condition": "month_total is None and 2 * 3 == 6", "target": "second"}]}},
      "second": {"id": "second", "tool": "get_date_of_today_tool", "purpose": "Execute get_date_of_today_tool"}
    }
  }
})";

TEST(AskWithPlan, AStoredPlanAnswersWithoutAModelCall) {
  testsupport::TempDir cwd;
  testsupport::ScriptedLlmServer server;
  cwd.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\ndeepseek_base_url = " + server.base_url() +
                                 "/v1\n[nlp]\nanswer_asks_via_deterministic_plan_and_execution = True\n"
                                 "answer_asks_via_tool_chainer = False\n");
  cwd.write("deterministic_plan_registry.json", kRegistry);
  testsupport::ScopedEnv key("DEEPSEEK_API_KEY", "sk-plan-test");
  testsupport::ScopedEnv host("HADRELLE_DATABASE_URL", std::nullopt);

  Outcome run = run_zembrota({"ask", "--json", "perform the overdue invoices check"}, cwd.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["method"], "deterministic_plan");
  EXPECT_EQ(j["method_type"], "deterministic");
  EXPECT_EQ(j["plan"], "overdue_invoices_check");
  EXPECT_EQ(j["input_tokens"], 0);
  EXPECT_EQ(j["output_tokens"], 0);
  ASSERT_TRUE(j["answer"].is_string());
  EXPECT_EQ(j["answer"].get<std::string>().size(), 10u) << j["answer"];  // today's date, YYYY-MM-DD
  ASSERT_TRUE(j["answer_confidence"].is_number());
  EXPECT_GT(j["answer_confidence"].get<double>(), 0.5);
  EXPECT_TRUE(server.requests().empty());

  auto db = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + (cwd.path() / "zembrota.db").string())).connect();
  const auto rows = db->execute(
                          "SELECT a.pn_answering_method, a.pn_answering_method_type, a.pn_answer_confidence, "
                          "a.pn_consumed_input_tokens, a.pn_consumed_output_tokens, a.nl_answer_content_json FROM pn_nlanswer a "
                          "JOIN is_interpreted_as l ON l.eid_to = a.eid JOIN pn_nlsentence s ON s.eid = l.eid_from "
                          "WHERE s.nl_sentence = 'perform the overdue invoices check'")
                        .rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], hostkit::Value("deterministic_plan"));
  EXPECT_EQ(rows[0][1], hostkit::Value("deterministic"));
  EXPECT_EQ(rows[0][2], hostkit::Value(j["answer_confidence"].get<double>()));
  EXPECT_EQ(rows[0][3], hostkit::Value(0));
  EXPECT_EQ(rows[0][4], hostkit::Value(0));
  // The condition held: both nodes ran.
  const std::string content = rows[0][5].as_text();
  std::size_t runs = 0;
  for (std::size_t at = content.find("Tool get_date_of_today_tool Output"); at != std::string::npos;
       at = content.find("Tool get_date_of_today_tool Output", at + 1))
    ++runs;
  EXPECT_EQ(runs, 2u) << content;

  // Printed as text; another verb and a period named after the plan's words
  // reach the same plan.
  for (const char* ask : {"perform the overdue invoices check", "run the overdue invoices check for March 2024"}) {
    Outcome text = run_zembrota({"ask", "--no-record", ask}, cwd.path());
    EXPECT_EQ(text.exit_code, 0) << ask << text.out << text.err;
    EXPECT_NE(text.out.find("answered by deterministic_plan (plan overdue_invoices_check, confidence "), std::string::npos)
        << ask << text.out;
    EXPECT_NE(text.out.find("tokens 0 in / 0 out"), std::string::npos) << ask << text.out;
  }
  // The answer page shows the plan's card, as the chat page does.
  const std::string page = (cwd.path() / "plan.html").string();
  Outcome html = run_zembrota({"ask", "--no-record", "--html", page, "perform the overdue invoices check"}, cwd.path());
  EXPECT_EQ(html.exit_code, 0) << html.out << html.err;
  const std::string written = testsupport::read_file(page);
  EXPECT_NE(written.find("overdue_invoices_check"), std::string::npos) << written.substr(0, 2000);
  EXPECT_EQ(written.find("No answer found."), std::string::npos);
  EXPECT_TRUE(server.requests().empty());
}

// The same on a host database on PostgreSQL: the answer and its stored row.
TEST(AskWithPlan, OnAPostgreSqlHostDatabase) {
  testsupport::TempDir cwd;
  cwd.write("pn_config.ini", "[nlp]\nanswer_asks_via_deterministic_plan_and_execution = True\n"
                             "answer_asks_via_tool_chainer = False\n");
  cwd.write("deterministic_plan_registry.json", kRegistry);
  // An empty database of its own on the test server (the copy of an empty
  // SQLite file): the application creates its tables and the demo data there.
  cwd.write("empty.db", "");
  std::string why;
  const auto copy = conntest::PostgresCopy::of(cwd.path() / "empty.db", why);
  if (!copy) GTEST_SKIP() << why;
  testsupport::ScopedEnv host("HADRELLE_DATABASE_URL", copy->url());
  Outcome run = run_zembrota({"ask", "--json", "perform the overdue invoices check"}, cwd.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["method"], "deterministic_plan");
  EXPECT_EQ(j["plan"], "overdue_invoices_check");
  EXPECT_EQ(j["input_tokens"], 0);
  EXPECT_EQ(j["output_tokens"], 0);
  auto db = hostkit::db::Engine(hostkit::db::Url::parse(copy->url())).connect();
  const auto rows = db->execute(
                          "SELECT a.pn_answering_method, a.pn_answering_method_type, a.pn_consumed_input_tokens "
                          "FROM pn_nlanswer a JOIN is_interpreted_as l ON l.eid_to = a.eid "
                          "JOIN pn_nlsentence s ON s.eid = l.eid_from WHERE s.nl_sentence = 'perform the overdue invoices check'")
                        .rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], hostkit::Value("deterministic_plan"));
  EXPECT_EQ(rows[0][1], hostkit::Value("deterministic"));
  EXPECT_EQ(rows[0][2], hostkit::Value(0));
}

// A registry with a syntax error is refused with the file and the position,
// and the ask goes on to the next methods.
TEST(AskWithPlan, ARegistryThatIsNotJsonIsReportedAndTheAskGoesOn) {
  testsupport::TempDir cwd;
  cwd.write("pn_config.ini", "[nlp]\nanswer_asks_via_deterministic_plan_and_execution = True\n"
                             "answer_asks_via_tool_chainer = False\nanswer_asks_via_llm = False\n");
  cwd.write("deterministic_plan_registry.json", "{\"broken\": {\"start_node\": }");
  testsupport::ScopedEnv host("HADRELLE_DATABASE_URL", std::nullopt);
  Outcome run = run_zembrota({"ask", "--no-record", "--trace", "perform the overdue invoices check"}, cwd.path());
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("Error decoding JSON Plan Registry: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("deterministic_plan_registry.json"), std::string::npos);
  EXPECT_NE(run.err.find("line 1 column"), std::string::npos);
  EXPECT_NE(run.err.find("No matching plan found"), std::string::npos);
}

// The plan with a measured baseline: a fully agentic run of it spends F.
std::string registry_with_baseline() {
  std::string text = kRegistry;
  const std::string anchor = R"("description": "check the overdue invoices of a month",)";
  text.insert(text.find(anchor) + anchor.size(),
              R"( "full_agentic_tokens": {"input_tokens": 20000, "output_tokens": 1500}, "baseline_source": "measured",)");
  return text;
}

constexpr const char* kRecordedAsk = "run the overdue invoices check for March 2024";

// One answer per "perform" sentence, the plan's, under the sentence's own
// action, carrying the savings of its plan's baseline; the printed answer
// shows the plan's answer and savings, not the query the schema composed.
void expect_one_saving_plan_answer(const testsupport::TempDir& cwd, const std::string& database_url) {
  Outcome run = run_zembrota({"ask", "--json", kRecordedAsk}, cwd.path());
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["method"], "deterministic_plan");
  EXPECT_EQ(j["saved_input_tokens"], 20000);
  EXPECT_EQ(j["saved_output_tokens"], 1500);
  EXPECT_EQ(j["input_tokens"], 0);
  ASSERT_EQ(j["sentences"].size(), 1u) << run.out;
  const auto& sentence = j["sentences"][0];
  EXPECT_TRUE(!sentence.contains("sql") || sentence["sql"].is_null() || sentence["sql"] == "") << sentence;
  EXPECT_TRUE(!sentence.contains("rows") || sentence["rows"].empty()) << sentence;

  auto db = hostkit::db::Engine(hostkit::db::Url::parse(database_url)).connect();
  const auto rows = db->execute(
                          "SELECT a.pn_answering_method, a.action_to_execute, a.pn_saved_input_tokens, a.pn_saved_output_tokens, "
                          "a.pn_baseline_source, a.pn_executed_plan_name, a.pn_consumed_input_tokens FROM pn_nlanswer a "
                          "JOIN is_interpreted_as l ON l.eid_to = a.eid JOIN pn_nlsentence s ON s.eid = l.eid_from "
                          "WHERE s.nl_sentence = '" + std::string(kRecordedAsk) + "'")
                        .rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], hostkit::Value("deterministic_plan"));
  EXPECT_EQ(rows[0][1].as_text().rfind("[\"perform\"", 0), 0u) << rows[0][1].as_text();
  EXPECT_EQ(rows[0][2], hostkit::Value(20000));
  EXPECT_EQ(rows[0][3], hostkit::Value(1500));
  EXPECT_EQ(rows[0][4], hostkit::Value("measured"));
  EXPECT_EQ(rows[0][5], hostkit::Value("overdue_invoices_check"));
  EXPECT_EQ(rows[0][6], hostkit::Value(0));

  Outcome text = run_zembrota({"ask", "--no-record", kRecordedAsk}, cwd.path());
  EXPECT_EQ(text.exit_code, 0) << text.out << text.err;
  EXPECT_NE(text.out.find("tokens 0 in / 0 out, saved 20000 in / 1500 out"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("SQL ("), std::string::npos) << text.out;
}

TEST(AskWithPlan, TheOneStoredAnswerCarriesItsPlansSavings) {
  testsupport::TempDir cwd;
  cwd.write("pn_config.ini", "[nlp]\nanswer_asks_via_deterministic_plan_and_execution = True\n"
                             "answer_asks_via_tool_chainer = False\n");
  cwd.write("deterministic_plan_registry.json", registry_with_baseline());
  testsupport::ScopedEnv host("HADRELLE_DATABASE_URL", std::nullopt);
  expect_one_saving_plan_answer(cwd, "sqlite:///" + (cwd.path() / "zembrota.db").string());
}

TEST(AskWithPlan, TheOneStoredAnswerCarriesItsPlansSavingsOnPostgreSql) {
  testsupport::TempDir cwd;
  cwd.write("pn_config.ini", "[nlp]\nanswer_asks_via_deterministic_plan_and_execution = True\n"
                             "answer_asks_via_tool_chainer = False\n");
  cwd.write("deterministic_plan_registry.json", registry_with_baseline());
  cwd.write("empty.db", "");
  std::string why;
  const auto copy = conntest::PostgresCopy::of(cwd.path() / "empty.db", why);
  if (!copy) GTEST_SKIP() << why;
  testsupport::ScopedEnv host("HADRELLE_DATABASE_URL", copy->url());
  expect_one_saving_plan_answer(cwd, copy->url());
}

// A plan run that did nothing is no answer: the ask says which plan failed
// and why, nothing is stored as the plan's answer, and no model is asked
// (none is configured to answer instead).
TEST(AskWithPlan, APlanRunThatDidNothingIsNoAnswer) {
  testsupport::TempDir cwd;
  cwd.write("pn_config.ini", "[nlp]\nanswer_asks_via_deterministic_plan_and_execution = True\n"
                             "answer_asks_via_tool_chainer = False\nanswer_asks_via_llm = False\n"
                             "use_workflow_agent = False\nuse_agentic_planner_and_deterministic_executor = False\n");
  std::string registry = kRegistry;
  registry.replace(registry.find(R"("start_node": "first")"), std::string(R"("start_node": "first")").size(),
                   R"("start_node": "nowhere")");
  cwd.write("deterministic_plan_registry.json", registry);
  testsupport::ScopedEnv host("HADRELLE_DATABASE_URL", std::nullopt);
  Outcome run = run_zembrota({"ask", "perform the overdue invoices check"}, cwd.path());
  EXPECT_EQ(run.exit_code, 3) << run.out << run.err;
  EXPECT_EQ(run.out.find("answered by deterministic_plan"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("the plan 'overdue_invoices_check' did not answer: This automated plan did not run any step."),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("no database schema matches"), std::string::npos) << run.out;
  auto db = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + (cwd.path() / "zembrota.db").string())).connect();
  EXPECT_EQ(db->execute("SELECT COUNT(*) FROM pn_nlanswer WHERE pn_answering_method = 'deterministic_plan'").rows.at(0).at(0),
            hostkit::Value(0));
}

// A registered plan that loops is stopped by the transition cap and says so
// itself: with the sentence handed on to the agents (the agentic fallback on,
// no model there to answer) as without, the ask reports the plan's own
// failure, not a schema that matched nothing, stores no answer and exits 3.
TEST(AskWithPlan, ALoopingPlanReportsItsOwnFailureAlsoWhenHandedOnToTheAgents) {
  constexpr const char* kLooping = R"({
    "invoices_list": {"description": "list the invoices", "start_node": "a",
                      "nodes": {"a": {"id": "a", "tool": "get_date_of_today_tool", "transitions": {"default": "b"}},
                                "b": {"id": "b", "tool": "get_date_of_today_tool", "transitions": {"default": "a"}}}}
  })";
  struct Case {
    const char* name;
    const char* agents;  // [nlp] lines of the agent methods and the fallback
  };
  for (const Case& c : {Case{"handed on to the agents", "use_agentic_planner_and_deterministic_executor = True\n"
                                                         "fallback_from_deterministic_planner_and_executor_to_agentic = True\n"},
                        Case{"not handed on", "use_agentic_planner_and_deterministic_executor = False\n"
                                              "answer_asks_via_llm = False\n"}}) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir cwd;
    testsupport::ScriptedLlmServer server;
    cwd.write("pn_config.ini", "[LLM]\nllm_type = deepseek\nllm_model = deepseek-chat\ndeepseek_base_url = " +
                                   server.base_url() + "/v1\n[nlp]\nanswer_asks_via_deterministic_plan_and_execution = True\n"
                                   "answer_asks_via_tool_chainer = False\ndeterministic_plan_max_transitions = 4\n"
                                   "use_workflow_agent = False\nenable_ask_suggester_fallback = False\n" + c.agents);
    cwd.write("deterministic_plan_registry.json", kLooping);
    testsupport::ScopedEnv key("DEEPSEEK_API_KEY", std::nullopt);
    testsupport::ScopedEnv host("HADRELLE_DATABASE_URL", std::nullopt);
    Outcome run = run_zembrota({"ask", "--json", "perform the invoices list"}, cwd.path());
    EXPECT_EQ(run.exit_code, 3) << run.out << run.err;
    const auto j = nlohmann::json::parse(run.out);
    ASSERT_EQ(j["sentences"].size(), 1u) << run.out;
    const std::string error = j["sentences"][0]["error"].is_string() ? j["sentences"][0]["error"].get<std::string>() : "";
    EXPECT_NE(error.find("the plan 'invoices_list' did not answer: This automated plan could not complete because its "
                         "steps kept looping."),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("no database schema matches"), std::string::npos) << run.out;
    EXPECT_TRUE(server.requests().empty());
    auto db = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + (cwd.path() / "zembrota.db").string())).connect();
    EXPECT_EQ(db->execute("SELECT COUNT(*) FROM pn_nlanswer").rows.at(0).at(0), hostkit::Value(0));
  }
}

// A plan with a node that names no tool is refused when the registry is
// read (file, plan and fault named); the ask does not fail on it, and the
// other plans still answer.
TEST(AskWithPlan, APlanWithANodeWithoutAToolIsRefused) {
  testsupport::TempDir cwd;
  cwd.write("pn_config.ini", "[nlp]\nanswer_asks_via_deterministic_plan_and_execution = True\n"
                             "answer_asks_via_tool_chainer = False\nanswer_asks_via_llm = False\n"
                             "use_workflow_agent = False\nuse_agentic_planner_and_deterministic_executor = False\n");
  cwd.write("deterministic_plan_registry.json", R"({
    "overdue_invoices_check": {"description": "check the overdue invoices of a month", "start_node": "first",
                               "nodes": {"first": {"id": "first", "purpose": "no tool named"}}},
    "todays_date_report": {"description": "report the date of today", "start_node": "only",
                           "nodes": {"only": {"id": "only", "tool": "get_date_of_today_tool"}}}
  })");
  testsupport::ScopedEnv host("HADRELLE_DATABASE_URL", std::nullopt);
  Outcome refused = run_zembrota({"ask", "--no-record", "--trace", "perform the overdue invoices check"}, cwd.path());
  EXPECT_NE(refused.exit_code, 1) << refused.out << refused.err;
  EXPECT_EQ((refused.out + refused.err).find("json.exception"), std::string::npos) << refused.out << refused.err;
  EXPECT_NE(refused.err.find("deterministic_plan_registry.json: plan 'overdue_invoices_check': its node 'first' has no \"tool\""),
            std::string::npos)
      << refused.err;
  Outcome other = run_zembrota({"ask", "--no-record", "perform the todays date report"}, cwd.path());
  EXPECT_EQ(other.exit_code, 0) << other.out << other.err;
  EXPECT_NE(other.out.find("answered by deterministic_plan (plan todays_date_report"), std::string::npos) << other.out;
}

}  // namespace
