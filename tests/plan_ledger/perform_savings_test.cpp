// The "perform" executor over in-process tools on host databases (SQLite and
// PostgreSQL): a plan answer carries the savings of its own plan on its card,
// its answer references and its stored row; a stored answer is replayed
// without running the plan again, one that cannot be read gets no second
// answer beside it; a tool result naming a record shows the record's primary
// view; an unanswered sentence records nothing; and
// the fallback rules decide where an unanswered sentence goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "confidence_ledger/ledger_fixture.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/action_executor/agent_steps.h"
#include "modules/nlp/answering/action_executor/perform_action.h"
#include "modules/nlp/answering/ask_answerer/stored_figures.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/deterministic_answer.h"
#include "modules/nlp/nlp_agentic_logic/tool_chainer/tool_chainer.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/log_capture.h"

namespace {

namespace ae = zembrota::action_executor;
namespace at = zembrota::agent_tool;
using json = nlohmann::ordered_json;
using hostkit::Value;
using zembrota::compat::PyValue;

// One sentence serves as both the stored nl_sentence and the sentence_text of the request, so
// asking again through the helpers meets the answer recorded for the same text.
constexpr const char* kAsk = "perform the overdue invoices check";

// One plan of one in-process tool; `baseline` is spliced into the plan.
std::string registry_with(const std::string& baseline, const std::string& start = "count") {
  // The baseline lands between the brace that closes "nodes" and the two that close the plan and
  // the registry, so it must be empty or begin with a comma. The start argument changes start_node
  // alone: the single node stays "count", so another value gives a plan that starts at a node it
  // does not have.
  return R"({"overdue_invoices_check": {"description": "check the overdue invoices", "start_node": ")" + start +
         R"(", "nodes": {"count": {"id": "count", "tool": "count_overdue_tool", "purpose": "count them"}})" + baseline +
         "}}";
}

// Begins with a comma because it follows the "nodes" member. The two token counts differ, so input
// and output swapped on the way to the card or the row would show.
constexpr const char* kMeasured =
    R"(, "full_agentic_tokens": {"input_tokens": 20000, "output_tokens": 1500}, "baseline_source": "measured")";

// The counter is how the tests tell a run from a replay, and it may be null where nobody counts.
// The tool keeps the raw pointer, so the counter must outlive the tool, while the output text is
// copied into the closure.
at::AgentToolPtr counting_tool(int* calls, std::string output = "3 overdue invoices") {
  at::AgentTool t{.name = "count_overdue_tool", .description = "Count the overdue invoices"};
  t.run = [calls, output](const json&) {
    if (calls) ++*calls;
    return PyValue::str(output);
  };
  // The finished tool is moved into a shared pointer to const, so its run function can no longer
  // be replaced after this point.
  return std::make_shared<const at::AgentTool>(std::move(t));
}

// Writes relative to the current directory and replaces an earlier file of the same name. The
// stream is a temporary that closes at the end of the statement, so the text is on disk before the
// code under test reads it.
void write_here(const std::string& name, const std::string& text) {
  std::ofstream(std::filesystem::current_path() / name) << text;
}

// Starts from the full set of defaults on every call and writes the whole file, so an override
// from an earlier call does not linger. Passing use_db_query_in_nlp_if_available as "False"
// changes that line and leaves the other six at their defaults.
void write_settings(const std::map<std::string, std::string>& changed = {}) {
  std::map<std::string, std::string> settings = {{"answer_asks_via_deterministic_plan_and_execution", "True"},
                                                 {"answer_asks_via_tool_chainer", "False"},
                                                 {"use_db_query_in_nlp_if_available", "True"},
                                                 {"use_agentic_planner_and_deterministic_executor", "False"},
                                                 {"use_workflow_agent", "False"},
                                                 {"fallback_from_deterministic_planner_and_executor_to_agentic", "False"},
                                                 {"answer_asks_via_llm", "False"}};
  for (const auto& [k, v] : changed) settings[k] = v;
  std::string text = "[nlp]\n";
  for (const auto& [k, v] : settings) text += k + " = " + v + "\n";
  write_here("pn_config.ini", text);
  // The settings are cached, so the cache is dropped after the file is written; in the other
  // order, a read in between could bring the old values back.
  zembrota::data_substrate::pn_reset_config_cache();
}

// Built in memory and not read from the database, so its eid has to match a row that exists there.
// The tests pass 10, the eid that SetUp inserts.
hostkit::Record sentence_record(long long eid) {
  hostkit::Record r(hostkit::host_models().NLSentence);
  r.set("eid", Value(eid));
  r.set("nl_sentence", Value(std::string(kAsk)));
  r.set("nl_sentence_language", Value(std::string("en")));
  return r;
}

// Handed to the executor as a callback, so a replay can show the figures kept with the answer.
// When nothing is stored for the eid the result is an empty object, not null.
json stored_figures(long long eid) {
  json figures = json::object();
  if (auto stored = zembrota::ask_answerer::stored_answer_figures(eid)) figures = zembrota::ask_answerer::figures_mapping(*stored);
  return figures;
}

// The entity may be null, for a sentence with no record behind it. The sentence text is fixed to
// kAsk, so a test that needs another text has to call the executor itself.
ae::PerformResult perform(const hostkit::Record* entity, const at::AgentTools& tools,
                          zembrota::result_views::ViewContentList* views, bool always_fall_back = false) {
  return ae::execute_perform_type_commands({.entity = entity,
                                            .sentence_text = kAsk,
                                            .views = views,
                                            .always_fall_back_to_agentic_action = always_fall_back,
                                            .agent_tools = tools,
                                            .stored_figures = stored_figures});
}

// Each test runs once for each server in the suite's parameter list, and each run makes its own
// database in SetUp.
class PerformOnHostDatabases : public ::testing::TestWithParam<conntest::Server> {
 protected:
  // A server that cannot provide a database skips the test with the reason instead of failing it.
  // The inserted row carries the same eid, text and language as sentence_record(10), so an answer
  // recorded for that record has its sentence in the table.
  void SetUp() override {
    std::string why;
    db_ = ledgertest::LedgerDatabase::make(GetParam(), false, why);
    if (!db_) GTEST_SKIP() << why;
    write_settings();
    db_->run("INSERT INTO pn_nlsentence (eid, nl_sentence, nl_sentence_language) VALUES (10, '" + std::string(kAsk) +
             "', 'en')");
  }
  // Counts the whole table without filtering by sentence, so the expected numbers hold because
  // each test starts with no answers.
  long long answers() { return db_->cell("SELECT COUNT(*) FROM pn_nlanswer").as_int(); }
  std::unique_ptr<ledgertest::LedgerDatabase> db_;
};

TEST_P(PerformOnHostDatabases, APlanAnswerSavesWhatItsPlansBaselineSays) {
  write_here("deterministic_plan_registry.json", registry_with(kMeasured));
  int calls = 0;
  const hostkit::Record entity = sentence_record(10);
  zembrota::result_views::ViewContentList views;
  const ae::PerformResult r = perform(&entity, {counting_tool(&calls)}, &views);
  ASSERT_TRUE(r.has_answer);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.plan_name, std::optional<std::string>("overdue_invoices_check"));
  // The plan ran one in-process tool and consumed 0 tokens, so the whole baseline counts as saved:
  // 20000 - 0 input and 1500 - 0 output.
  EXPECT_EQ(r.saved_input_tokens, 20000);
  EXPECT_EQ(r.saved_output_tokens, 1500);
  // The size is asserted before views[0] is used, because an index into an empty list would be
  // undefined behaviour.
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].saved_input_tokens, std::optional<double>(20000));
  EXPECT_EQ(views[0].saved_output_tokens, std::optional<double>(1500));
  EXPECT_EQ(views[0].consumed_input_tokens, std::optional<double>(0));
  const std::string support = views[0].element_support_content;
  EXPECT_NE(support.find("Input Tokens Saved"), std::string::npos) << support;
  EXPECT_NE(support.find("20000"), std::string::npos) << support;
  EXPECT_NE(support.find("This answer was provided by the Deterministic Planner and Executor:"), std::string::npos) << support;

  // Stored once, under the sentence's own action, with the plan's savings.
  ASSERT_TRUE(r.nlanswer_eid);
  ASSERT_EQ(answers(), 1);
  // The checks below go by position, so row[0] to row[10] follow the order of this column list. A
  // column added in the middle shifts every index after it.
  const auto row = db_->rows("SELECT action_to_execute, db_query_string, pn_answering_method, pn_executed_plan_name, "
                             "pn_execution_mode, pn_agentic_baseline_input_tokens, pn_agentic_baseline_output_tokens, "
                             "pn_saved_input_tokens, pn_saved_output_tokens, pn_baseline_source, pn_consumed_input_tokens "
                             "FROM pn_nlanswer")
                       .at(0);
  EXPECT_EQ(row[0], Value(std::string("[\"perform\", []]")));
  // No database query stands behind a plan answer. Both null and the empty string are accepted as
  // a way to say so.
  EXPECT_TRUE(row[1].is_null() || row[1] == Value(std::string("")));
  EXPECT_EQ(row[2], Value(std::string("deterministic_plan")));
  EXPECT_EQ(row[3], Value(std::string("overdue_invoices_check")));
  EXPECT_EQ(row[4], Value(std::string("full_deterministic")));
  // The baseline and the saving are separate columns. They hold equal numbers here because
  // row[10], the consumed input, is 0.
  EXPECT_EQ(row[5], Value(20000));
  EXPECT_EQ(row[6], Value(1500));
  EXPECT_EQ(row[7], Value(20000));
  EXPECT_EQ(row[8], Value(1500));
  EXPECT_EQ(row[9], Value(std::string("measured")));
  EXPECT_EQ(row[10], Value(0));

  // Asked again: the stored answer is replayed with its stored figures; the
  // plan does not run again and nothing new is stored.
  zembrota::result_views::ViewContentList again;
  // The same counter is passed in again, so its staying at 1 below shows that the tool was not
  // called, and not merely that the text came out equal.
  const ae::PerformResult replay = perform(&entity, {counting_tool(&calls)}, &again);
  EXPECT_TRUE(replay.has_answer);
  EXPECT_TRUE(replay.replayed);
  EXPECT_FALSE(replay.fallback_action);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(answers(), 1);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].element_to_render_as_view, views[0].element_to_render_as_view);
  EXPECT_EQ(again[0].saved_input_tokens, std::optional<double>(20000));
  EXPECT_EQ(again[0].saved_output_tokens, std::optional<double>(1500));
  ASSERT_TRUE(again[0].answer_confidence);
  // The confidence has been through the database as a floating-point number, so it is compared
  // within a tolerance and not for equality.
  EXPECT_NEAR(*again[0].answer_confidence, r.answer_confidence, 1e-9);
  // With a null default, a missing key fails the comparison instead of throwing out of the test.
  EXPECT_EQ(replay.answer_dict.value("saved_input_tokens", json()), json(20000));

  // With reuse off the plan runs again.
  write_settings({{"use_db_query_in_nlp_if_available", "False"}});
  zembrota::result_views::ViewContentList fresh;
  // A new run of the plan takes the counter from 1 to 2.
  EXPECT_FALSE(perform(&entity, {counting_tool(&calls)}, &fresh).replayed);
  EXPECT_EQ(calls, 2);
}

TEST_P(PerformOnHostDatabases, APlanWithoutMeasuredTokensStoresWhatItsCardShows) {
  // The empty baseline leaves full_agentic_tokens and baseline_source out of the plan, so the
  // savings have to come from an estimate.
  write_here("deterministic_plan_registry.json", registry_with(""));
  const hostkit::Record entity = sentence_record(10);
  zembrota::result_views::ViewContentList views;
  const ae::PerformResult r = perform(&entity, {counting_tool(nullptr)}, &views);
  ASSERT_TRUE(r.has_answer);
  ASSERT_EQ(views.size(), 1u);
  // A plan without F saves what its estimate says, on the card as on the row.
  ASSERT_TRUE(r.savings);
  // The expected number is taken from the result and not written here, because it is an estimate.
  // What matters is that the card, the result and the stored row agree. The card holds a double
  // and the result an integer, hence the cast.
  EXPECT_EQ(views[0].saved_input_tokens, std::optional<double>(static_cast<double>(r.saved_input_tokens)));
  EXPECT_EQ(db_->cell("SELECT pn_saved_input_tokens FROM pn_nlanswer"), Value(r.saved_input_tokens));
  // The source in the row must be the one the savings name, so a reader of the table can tell an
  // estimate from a measurement.
  EXPECT_EQ(db_->cell("SELECT pn_baseline_source FROM pn_nlanswer"),
            Value((*r.savings)["baseline_source"].get<std::string>()));
}

// A stored answer that is found but whose content does not load still counts
// as the sentence's answer: the plan answers again on the page, and no second
// answer is recorded beside the first.
TEST_P(PerformOnHostDatabases, AStoredAnswerThatDoesNotLoadGetsNoSecondAnswerRecorded) {
  write_here("deterministic_plan_registry.json", registry_with(kMeasured));
  int calls = 0;
  const hostkit::Record entity = sentence_record(10);
  zembrota::result_views::ViewContentList first;
  // This first run records the answer that is damaged below. The assertion on its eid makes sure
  // there is a row to damage.
  ASSERT_TRUE(perform(&entity, {counting_tool(&calls)}, &first).nlanswer_eid);
  ASSERT_EQ(answers(), 1);
  // Cuts the JSON off after a key, so the row is still found but its content does not parse. There
  // is no WHERE because the table was just shown to hold exactly one row.
  db_->run("UPDATE pn_nlanswer SET nl_answer_content_json = '{\"answer_view_content\": '");
  zembrota::result_views::ViewContentList views;
  // The capture starts after the first run, so the error counted at the end belongs to the second.
  testsupport::LogCapture log;
  const ae::PerformResult r = perform(&entity, {counting_tool(&calls)}, &views);
  EXPECT_EQ(calls, 2) << "the plan answers again";
  EXPECT_TRUE(r.has_answer);
  EXPECT_FALSE(r.replayed);
  EXPECT_FALSE(r.fallback_action);
  // The answer is shown on the page, but the result carries no eid, which tells the caller that
  // this run recorded nothing.
  EXPECT_FALSE(r.nlanswer_eid);
  ASSERT_EQ(views.size(), 1u);
  // The first card was built before the row was damaged, so it still holds the plan's proper
  // output to compare with.
  EXPECT_EQ(views[0].element_to_render_as_view, first[0].element_to_render_as_view);
  EXPECT_EQ(answers(), 1) << "no second answer is recorded";
  EXPECT_EQ(log.count("Error with extract_answer_from_NLAnswer:"), 1u);
}

// A tool result that names a record shows the record's primary view under
// the answer, on the card and in the recorded answer.
TEST_P(PerformOnHostDatabases, AToolResultNamingARecordShowsItsPrimaryView) {
  write_here("deterministic_plan_registry.json", registry_with(kMeasured));
  const auto dashboard = ae::set_primary_view_renderer(
      [](long long eid) { return eid == 7 ? std::string("<section>record seven</section>") : std::string(); });
  const hostkit::Record entity = sentence_record(10);
  // A record can be named by an entity_id in a Python-style dict or by a bare number. Eid 8 is
  // named just as well, but its view is empty, so nothing is added to the answer.
  std::vector<std::pair<std::string, bool>> outputs = {{"{'entity_id': 7, 'status': 'created'}", true},
                                                       {"7", true},
                                                       {"{'entity_id': 8}", false},
                                                       {"3 overdue invoices", false}};
  for (const auto& [output, shown] : outputs) {
    SCOPED_TRACE(output);
    // Reuse of stored answers is on and each round asks the same sentence, so without clearing
    // both tables the second round would meet the first round's answer instead of its own output.
    db_->run("DELETE FROM is_interpreted_as");
    db_->run("DELETE FROM pn_nlanswer");
    zembrota::result_views::ViewContentList views;
    const ae::PerformResult r = perform(&entity, {counting_tool(nullptr, output)}, &views);
    ASSERT_TRUE(r.has_answer);
    ASSERT_EQ(views.size(), 1u);
    const std::string front = views[0].element_to_render_as_view;
    // Comparing the search result with the flag checks both directions: the framed view must be
    // there for 7 and absent for the others.
    EXPECT_EQ(front.find("<hr><section>record seven</section><hr>") != std::string::npos, shown) << front;
    // The tables were cleared at the top of the round, so this reads the answer just recorded.
    const std::string stored = db_->cell("SELECT nl_answer_content_json FROM pn_nlanswer").to_text();
    EXPECT_EQ(stored.find("record seven") != std::string::npos, shown) << stored;
  }
  ae::set_primary_view_renderer(dashboard);
}

// A run that answered nothing and goes nowhere else is not recorded: it would
// come back later as the sentence's answer.
TEST_P(PerformOnHostDatabases, AnUnansweredSentenceRecordsNothing) {
  const hostkit::Record entity = sentence_record(10);
  // Two ways to end without an answer: a registry with no plans, and a plan whose start_node names
  // a node that is not among its nodes. In the second the plan exists, but its tool is not
  // reached, so the counter stays at 0 in both.
  for (const std::string& registry : {std::string("{}"), registry_with(kMeasured, "no_such_node")}) {
    write_here("deterministic_plan_registry.json", registry);
    int calls = 0;
    zembrota::result_views::ViewContentList views;
    const ae::PerformResult r = perform(&entity, {counting_tool(&calls)}, &views);
    EXPECT_FALSE(r.has_answer) << registry;
    // The default settings leave the agents and the direct LLM answer off, so there is nowhere to
    // fall back to.
    EXPECT_FALSE(r.fallback_action) << registry;
    EXPECT_FALSE(r.nlanswer_eid) << registry;
    EXPECT_EQ(calls, 0) << registry;
    EXPECT_EQ(answers(), 0) << registry;
  }
}

// A tool chain saves against the chain's baseline: estimated the first time
// (and stored on its candidate once), read back after; the answer's savings
// are the estimate, on the card and the stored row.
TEST_P(PerformOnHostDatabases, AToolChainSavesItsEstimatedBaselineStoredOnce) {
  namespace pr = zembrota::plan_runner;
  // Reuse is switched off so that the second run works out its savings again instead of replaying
  // the first answer.
  write_settings({{"answer_asks_via_tool_chainer", "True"}, {"use_db_query_in_nlp_if_available", "False"}});
  // The deterministic plan setting stays on, but an empty registry gives it nothing to match,
  // which leaves the sentence to the chainer.
  write_here("deterministic_plan_registry.json", "{}");
  // The candidate is recorded without token counts, so the first run has to estimate them and has
  // an entry to store them on.
  zembrota::plan_ledger::upsert_candidate_plan(
      "count_overdue_chain", {{"description", "count the overdue invoices"},
                              {"start_node", "step_1_count_overdue_tool"},
                              {"nodes", {{"step_1_count_overdue_tool", {{"id", "step_1_count_overdue_tool"},
                                                                        {"tool", "count_overdue_tool"}}}}}});
  // The chain the chainer would build and run, as its answer record.
  pr::bind_tool_chainer([](const std::string&, const json&, const json&, const at::AgentTools&, const hostkit::Record*) {
    // The same answer comes back on every call, so the two runs differ just in whether the
    // candidate already has a baseline.
    pr::DeterministicAnswer a;
    a.messages = {zembrota::provider_catalog::ChatMessage::tool("3 overdue invoices", "c1", "count_overdue_tool"),
                  zembrota::provider_catalog::ChatMessage::ai("3 overdue invoices")};
    a.answer = a.output = "3 overdue invoices";
    a.has_answer = true;
    // This name has to equal the candidate's key above, since it links the answer to the entry
    // that holds the baseline.
    a.plan_name = "count_overdue_chain";
    a.answering_method = "tool_chainer";
    a.plan_match_confidence = 0.9;
    a.input_parameters_match_score = 1.0;
    return std::optional<pr::DeterministicAnswer>(a);
  });
  const hostkit::Record entity = sentence_record(10);
  testsupport::LogCapture log;
  std::vector<ae::PerformResult> results;
  // The first pass estimates the baseline and stores it; the second finds it on the candidate.
  for (int run = 0; run < 2; ++run) {
    zembrota::result_views::ViewContentList views;
    results.push_back(perform(&entity, {counting_tool(nullptr)}, &views));
    ASSERT_TRUE(results.back().has_answer);
    EXPECT_EQ(results.back().answering_method, "tool_chainer");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].saved_input_tokens, std::optional<double>(static_cast<double>(results.back().saved_input_tokens)));
  }
  // The binding outlives the test, so the real chainer is put back before the assertions below,
  // any of which may end the test early.
  pr::bind_tool_chainer(zembrota::tool_chainer::answer_ask_using_tool_chainer);
  ASSERT_TRUE(results[0].savings);
  EXPECT_EQ((*results[0].savings)["baseline_source"], "estimated");
  EXPECT_GT(results[0].saved_input_tokens, 0);
  // An estimate made afresh could differ from the first; equal numbers in both runs go with the
  // stored baseline being read back.
  EXPECT_EQ(results[1].saved_input_tokens, results[0].saved_input_tokens);
  EXPECT_EQ(results[1].saved_output_tokens, results[0].saved_output_tokens);
  // The log covers both runs, so a count of 1 means that the second made no new estimate.
  EXPECT_EQ(log.count("📊 Estimated fully-agentic baseline for the chain 'count_overdue_chain'"), 1u) << log.text();
  const json candidate = zembrota::plan_ledger::parse_potential_plans()["count_overdue_chain"];
  // The chain consumed nothing, so the baseline on the candidate and the saving on the answer are
  // the same number.
  EXPECT_EQ(candidate["full_agentic_tokens"]["input_tokens"], results[0].saved_input_tokens);
  EXPECT_EQ(candidate["baseline_source"], "estimated");
  // The row is picked by the second run's eid, so a row left by the first run cannot satisfy the
  // check.
  EXPECT_EQ(db_->cell("SELECT pn_execution_mode FROM pn_nlanswer WHERE eid = " + std::to_string(*results[1].nlanswer_eid)),
            Value(std::string("tool_chainer")));
  EXPECT_EQ(db_->cell("SELECT pn_saved_input_tokens FROM pn_nlanswer WHERE eid = " + std::to_string(*results[1].nlanswer_eid)),
            Value(results[0].saved_input_tokens));
}

// A "perform" sentence that opens with a lead-in naming the action: the plan
// reader is given the sentence's intent (the request, without the lead-in and
// the relative clause), and matches the plan that the request names.
TEST_P(PerformOnHostDatabases, ThePlanReaderIsGivenTheIntentWithoutTheLeadIn) {
  // The answering pass has loaded the sentence's pipeline and its synonyms by then.
  hostkit::Record english(hostkit::host_models().NLSentence);
  english.set("nl_sentence_language", Value(std::string("en")));
  zembrota::svo_reader::initialize_nlp(english, nullptr, nullptr, false);
  // The plan is described in the words of the request, while its node uses count_overdue_tool, so
  // the tool from the shared helper can serve it.
  write_here("deterministic_plan_registry.json",
             R"({"count_sleeping_zebras": {"description": "count the sleeping zebras", "start_node": "count",
                 "nodes": {"count": {"id": "count", "tool": "count_overdue_tool", "purpose": "count them"}}}})");
  // The lead-in "Perform the following:" and the clause ", which have stripes" should both go,
  // leaving "count the sleeping zebras", which is the text looked for in the log below.
  const std::string ask = "Perform the following: count the sleeping zebras, which have stripes";
  hostkit::Record entity = sentence_record(10);
  // The record is given the new text as well, so that it and sentence_text do not disagree.
  entity.set("nl_sentence", Value(ask));
  int calls = 0;
  testsupport::LogCapture log;
  // Called directly because the helper is tied to kAsk and passes no synonyms. No views are given,
  // so the checks rely on the result and the log.
  const ae::PerformResult r = ae::execute_perform_type_commands(
      {.entity = &entity,
       .sentence_text = ask,
       .synonyms_df = zembrota::schema_loader::initialize_synonyms("en", nullptr),
       .agent_tools = at::AgentTools{counting_tool(&calls, "4 zebras")}});
  // The plan could also be matched from the full sentence, so its name alone would not prove the
  // point. The logged input shows what the reader was given.
  EXPECT_TRUE(log.contains("Input: 'count the sleeping zebras'")) << log.text();
  EXPECT_TRUE(r.has_answer);
  EXPECT_EQ(r.plan_name, std::optional<std::string>("count_sleeping_zebras"));
  EXPECT_EQ(calls, 1);
}

// The name generator puts the server's name into each test name, so a failure tells which database
// it came from.
INSTANTIATE_TEST_SUITE_P(Servers, PerformOnHostDatabases, ::testing::ValuesIn(ledgertest::ledger_servers()),
                         [](const auto& info) { return conntest::server_name(info.param); });

// The citations and follow-ups a tool's answer carries close the recorded
// content, each escaped (a tool's text is never markup); the card, appended
// before, shows neither.
TEST(PerformAnswer, CitationsAndFollowUpsCloseTheContentEscaped) {
  std::string why;
  auto db = ledgertest::LedgerDatabase::make(conntest::Server::Sqlite, false, why);
  // Unlike the fixture, a missing database fails the test here: SQLite needs no server to be
  // running.
  ASSERT_TRUE(db) << why;
  write_settings();
  write_here("deterministic_plan_registry.json", registry_with(kMeasured));
  // The tool returns its answer as JSON text with citations and follow-ups beside it. The markup
  // inside the two lists is there to show that it gets escaped.
  const std::string output =
      R"({"answer": "3 overdue", "citations": ["<b>ledger</b>"], "follow_ups": ["show <i>them</i>"]})";
  zembrota::result_views::ViewContentList views;
  // No sentence record is passed, so this test looks at the content in the result and not at a
  // stored row.
  const ae::PerformResult r = perform(nullptr, {counting_tool(nullptr, output)}, &views);
  ASSERT_TRUE(r.has_answer);
  const std::string content = r.answer_dict["answer_view_content"].get<std::string>();
  const std::string closing = "<h5>Answer Citations</h5><li>&lt;b&gt;ledger&lt;/b&gt;</li>"
                              "<h5>Suggested Follow Ups</h5><li>show &lt;i&gt;them&lt;/i&gt;</li>";
  // Guards the subtraction below: if the content were shorter than the closing, the unsigned
  // difference would wrap around and substr would throw.
  ASSERT_GE(content.size(), closing.size());
  EXPECT_EQ(content.substr(content.size() - closing.size()), closing) << content;
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].element_to_render_as_view.find("Answer Citations"), std::string::npos);
  // The answer text is the "answer" member alone, without the JSON around it or the two lists.
  EXPECT_EQ(r.answer_text, "3 overdue");
}

// Where an unanswered sentence goes: the first rule that holds.
TEST(PerformFallback, TheFirstRuleThatHoldsDecides) {
  std::string why;
  auto db = ledgertest::LedgerDatabase::make(conntest::Server::Sqlite, false, why);
  ASSERT_TRUE(db) << why;
  // With no plans in the registry no case can be answered, so each one reaches the fallback rules.
  write_here("deterministic_plan_registry.json", "{}");
  // The settings are laid over the defaults of write_settings, so an empty map means that the
  // agents, the fallback to them and the LLM are all off.
  struct Case {
    bool always;
    std::map<std::string, std::string> settings;
    std::optional<std::string> message;  // none: no fallback
  };
  const std::string agentic = "❌ No deterministic answer for this agentic action; answering it with the agents or the LLM.";
  const std::string to_agents = "❌ Falling back from Deterministic to Agentic answer.";
  const std::string to_llm = "❌ Falling back from Deterministic to the direct LLM answer.";
  // The order of the rules shows where several could hold. The caller's flag wins even with the
  // agent fallback on, and the agents come before the LLM when both are possible. In the sixth
  // case the agents are on but the fallback to them is off, and the LLM setting does not step in,
  // so the sentence goes nowhere.
  const std::vector<Case> cases = {
      {true, {}, agentic},
      {true, {{"use_workflow_agent", "True"}, {"fallback_from_deterministic_planner_and_executor_to_agentic", "True"}}, agentic},
      {false, {{"use_workflow_agent", "True"}, {"fallback_from_deterministic_planner_and_executor_to_agentic", "True"}}, to_agents},
      {false,
       {{"use_agentic_planner_and_deterministic_executor", "True"},
        {"fallback_from_deterministic_planner_and_executor_to_agentic", "True"},
        {"answer_asks_via_llm", "True"}},
       to_agents},
      {false, {{"answer_asks_via_llm", "True"}}, to_llm},
      {false, {{"use_workflow_agent", "True"}, {"answer_asks_via_llm", "True"}}, std::nullopt},
      {false, {}, std::nullopt},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    write_settings(c.settings);
    testsupport::LogCapture log;
    zembrota::result_views::ViewContentList views;
    const ae::PerformResult r = perform(nullptr, {counting_tool(nullptr)}, &views, c.always);
    EXPECT_FALSE(r.has_answer) << i;
    if (c.message) {
      // The action has the same name for all three messages, so the yellow log line is what tells
      // which rule decided.
      EXPECT_EQ(r.fallback_action, std::optional<std::string>("agentic_action")) << i;
      EXPECT_EQ(log.count_colored(*c.message, "YELLOW"), 1u) << i << log.text();
    } else {
      EXPECT_FALSE(r.fallback_action) << i;
      // The shared opening of the two fallback messages rules out both at once; the agentic
      // message starts differently and is checked on its own.
      EXPECT_FALSE(log.contains("❌ Falling back")) << i;
      EXPECT_FALSE(log.contains(agentic)) << i;
    }
  }
}

}  // namespace
