// Table analysis on the demo company's SQLite host with a scripted provider
// writing the SQL: the outcomes by kind of result, the attempts and their
// count lines, the error carried into the next prompt, publication into the
// pool, the stored answer with its savings stamp, and its replay.
#include <gtest/gtest.h>

#include <cstdio>

#include "ask_answerer/llm_host_fixture.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/ask_answerer/cascade_methods.h"
#include "modules/nlp/answering/ask_answerer/table_analysis.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "support/log_capture.h"

namespace {

namespace aa = zembrota::ask_answerer;
namespace dp = zembrota::dataset_pool;
namespace pc = zembrota::provider_catalog;
using answertest::kCompletions;
using hostkit::Value;
using zembrota::Frame;
using json = nlohmann::ordered_json;

// Wraps the statement in a fenced sql block inside an OpenAI-style reply. The token counts become
// the usage that the analysis reports and stores.
std::string sql_reply(const std::string& sql, int in = 11, int out = 7) {
  return testsupport::openai_reply("```sql\n" + sql + "\n```", {}, in, out);
}

// Sets up a pool with one table, a key and a host that leads to the scripted server, so that every
// model call is answered by the bodies a test hands to replies().
class TableAnalysis : public answertest::LlmHost {
 protected:
  void SetUp() override {
    LlmHost::SetUp();
    // The table-analysis client falls back to OpenAI's, served by the same scripted server.
    openai_key_ = std::make_unique<testsupport::ScopedEnv>("OPENAI_API_KEY", "sk-openai-test");
    write_settings("[nlp]\nuse_db_query_in_nlp_if_available_for_pandas_ai = True\npandasai_max_retries = 3\n");
    // The totals are all different, so ordering by them picks a known row: Ana first, Luis second,
    // and the name holding markup last, which lets a test aim at the cell that needs escaping.
    pool_.append(std::make_shared<Frame>(Frame::from_columns(
                     {{"name", {Value("Ana"), Value("Luis"), Value("<script>alert(1)</script>")}},
                      {"total", {Value(120.5), Value(80.0), Value(10.0)}}})),
                 {.name = std::string("customers_madrid"), .source_method = std::string("native_svo_sro")});
  }
  // The key is released before the base class is torn down, the reverse of the order in SetUp.
  void TearDown() override {
    openai_key_.reset();
    LlmHost::TearDown();
  }
  // Replaces the script of the completions endpoint. Bodies are served in order, and a single body
  // also answers later requests, which some tests rely on when several attempts are made.
  void replies(std::vector<std::string> bodies) {
    std::vector<testsupport::ScriptedReply> scripted;
    for (auto& b : bodies) scripted.push_back({.body = std::move(b)});
    server_.script(kCompletions, std::move(scripted));
  }
  // Runs the analysis without a view. Without an entity there is no sentence to store an answer
  // for or to replay one from.
  aa::TableAnalysisOutcome analyse(const std::string& ask, const hostkit::Record* entity = nullptr,
                                   const aa::TableAnalysisOptions& options = {}) {
    return aa::parse_and_answer_NL_asks_via_pandasai(nullptr, entity, &pool_, ask, options);
  }
  // Counts the links leaving the sentence, so it tells whether a run stored an answer, replayed
  // one or left things as they were.
  long long answers_of(const hostkit::Record& s) {
    return rows("SELECT count(*) FROM is_interpreted_as WHERE eid_from = " + std::to_string(s.get("eid").as_int()))
        .at(0)
        .at(0)
        .as_int();
  }

  // Points the OpenAI host at the scripted server for as long as the fixture lives. The server
  // belongs to the base class, so it already exists when this member is initialised.
  pc::ScopedFixedHost openai_{pc::FixedHost::OpenAI, server_.base_url()};
  // Held by pointer so that a test can drop the key halfway through, not only at teardown.
  std::unique_ptr<testsupport::ScopedEnv> openai_key_;
  dp::DatasetPool pool_;
};

TEST_F(TableAnalysis, OutcomesByKindOfResult) {
  struct Case {
    const char* name;
    std::string ask;
    std::vector<std::string> replies;
    bool credential = true;
    bool empty_pool = false;
    bool reformat = true;
    // Expected:
    bool success;
    std::size_t requests;
    double confidence;      // -1: the key is absent (the library was not consulted)
    std::string view_part;  // "" with confidence -1: the view is ""
    // How many tables the run adds to the shared pool: 1 for a result with rows and columns, 0 for
    // a single value or a failure.
    std::size_t published = 0;
  };
  const Case cases[] = {
      {"blank ask", "  \n ", {sql_reply("SELECT 1")}, true, false, true, false, 0, -1, ""},
      {"empty pool", "how many?", {sql_reply("SELECT 1")}, true, true, true, false, 0, -1, ""},
      {"no credential", "how many?", {sql_reply("SELECT 1")}, false, false, true, false, 0, 0.0,
       "Sorry, I could not understand your ask."},
      {"number", "how many customers?", {sql_reply("SELECT count(*) FROM customers_madrid")}, true, false, true, true, 1,
       0.92, "3"},
      {"zero is a number too", "how many from Lugo?",
       {sql_reply("SELECT count(*) FROM customers_madrid WHERE name = 'Nobody'")}, true, false, true, true, 1, 0.92, "0"},
      {"text", "who spent most?", {sql_reply("SELECT name FROM customers_madrid ORDER BY total DESC LIMIT 1")}, true,
       false, true, true, 1, 0.80, "Ana"},
      {"script cell escaped", "who spent least?",
       {sql_reply("SELECT name FROM customers_madrid ORDER BY total LIMIT 1")}, true, false, true, true, 1, 0.80,
       "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"table", "the two biggest", {sql_reply("SELECT name, total FROM customers_madrid ORDER BY total DESC LIMIT 2")},
       true, false, true, true, 1, 0.95, "Luis", 1},
      {"zero rows", "nobody", {sql_reply("SELECT name FROM customers_madrid WHERE 0")}, true, false, true, false, 1, 0.0,
       "Sorry, I could not understand your ask."},
      {"reformat off: the table as records", "the biggest two",
       {sql_reply("SELECT name, total FROM customers_madrid ORDER BY total DESC LIMIT 2")}, true, false, false, true, 1,
       0.95, R"([{"name": "Ana", "total": 120.5}, {"name": "Luis", "total": 80.0}])", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first three cases never ask for their reply, so what is left over is cleared before the
    // next script is set.
    server_.script(kCompletions, {});
    replies(c.replies);
    // Requests add up over the whole test, so each case is judged by the difference.
    const std::size_t before = completions().size();
    std::unique_ptr<testsupport::ScopedEnv> no_key;
    // Hides the key for this iteration only; the fixture's key is back when the pointer goes out
    // of scope.
    if (!c.credential) no_key = std::make_unique<testsupport::ScopedEnv>("OPENAI_API_KEY", std::nullopt);
    // These settings leave out pandasai_max_retries, which the fixture had set to 3.
    write_settings("[nlp]\nuse_db_query_in_nlp_if_available_for_pandas_ai = True\n");
    dp::DatasetPool empty;
    // The pool also lives through all cases, so tables published by earlier ones stay in it and
    // only the growth is compared.
    const std::size_t pool_size = pool_.names().size();
    const aa::TableAnalysisOutcome out =
        aa::parse_and_answer_NL_asks_via_pandasai(nullptr, nullptr, c.empty_pool ? &empty : &pool_, c.ask,
                                                  {.reformat_answers_as_HTML = c.reformat});
    EXPECT_EQ(out.success, c.success);
    EXPECT_EQ(completions().size() - before, c.requests);
    if (c.confidence < 0) {
      // Comparing the whole dictionary also proves that there are no confidence or token keys when
      // the analysis stops before consulting the library.
      EXPECT_EQ(out.answer_dict, json({{"answer_view_content", ""}, {"steps_view_content", ""}}));
    } else {
      EXPECT_DOUBLE_EQ(out.answer_dict.at("answer_confidence").get<double>(), c.confidence);
      const json& view = out.answer_dict.at("answer_view_content");
      // With reformatting off a table comes back as JSON records instead of HTML text, so it is
      // turned into text first and one search serves both forms.
      const std::string shown = view.is_string() ? view.get<std::string>() : zembrota::compat::json_dumps(view);
      EXPECT_NE(shown.find(c.view_part), std::string::npos) << shown;
      // Checked for every consulted case, not just the one aimed at the markup cell, since any
      // result could carry that row.
      EXPECT_EQ(shown.find("<script>"), std::string::npos) << shown;
      EXPECT_EQ(out.answer_dict.at("saved_input_tokens"), 0);
      const std::string steps = out.answer_dict.at("steps_view_content");
      char percent[16];
      // The steps show the confidence as a percentage with one decimal: 0.92 has to appear as
      // 92.0%.
      std::snprintf(percent, sizeof percent, "%.1f%%", c.confidence * 100);
      EXPECT_NE(steps.find(percent), std::string::npos) << percent << " in " << steps;
      EXPECT_NE(steps.find("pandasai"), std::string::npos);
    }
    EXPECT_EQ(pool_.names().size() - pool_size, c.published);
  }
  // The last case published a table even though its answer was not reformatted, so publication
  // does not depend on the form of the answer.
  EXPECT_EQ(pool_.items().back().source_method, std::optional<std::string>("pandasai"));
  EXPECT_EQ(pool_.items().back().source_sentence_eid, std::nullopt) << "no sentence";
}

// The three replies fail in different ways before one works: no statement at all, a statement that
// SQLite rejects, then a good one.
TEST_F(TableAnalysis, FailedAttemptsAreCountedAndTheirErrorsGoIntoTheNextPrompt) {
  replies({testsupport::openai_reply("I would rather not.", {}, 50, 5), sql_reply("SELECT nope FROM customers_madrid", 60, 6),
           sql_reply("SELECT count(*) FROM customers_madrid", 20, 4)});
  testsupport::LogCapture log;
  const aa::TableAnalysisOutcome out = analyse("how many\ncustomers?");
  EXPECT_TRUE(out.success);
  // The attempts cost 50, 60 and 20 input tokens; the result reports 20, not the sum of 130.
  EXPECT_EQ(out.answer_dict.at("consumed_input_tokens"), 20) << "the last attempt only";
  EXPECT_EQ(out.answer_dict.at("consumed_output_tokens"), 4);
  const auto requests = completions();
  ASSERT_EQ(requests.size(), 3u);
  const std::string first = requests[0]["messages"][0]["content"];
  EXPECT_NE(first.find("Question: how many\ncustomers?"), std::string::npos) << "the ask goes unchanged";
  // The prompt describes a table by name, row count and column types, which is all the model gets
  // to write its statement from.
  EXPECT_NE(first.find("Table \"customers_madrid\" (3 rows): \"name\" TEXT, \"total\" REAL"), std::string::npos);
  EXPECT_EQ(first.find("Ana"), std::string::npos) << "no cell values";
  EXPECT_NE(std::string(requests[1]["messages"][0]["content"]).find("held no SQL statement"), std::string::npos);
  // The third prompt carries both the rejected statement and SQLite's own message, so the model
  // can see what to correct.
  const std::string third = requests[2]["messages"][0]["content"];
  EXPECT_NE(third.find("SELECT nope FROM customers_madrid"), std::string::npos);
  EXPECT_NE(third.find("no such column: nope"), std::string::npos);
  // The count line comes after a failed attempt, so the successful third one leaves only two such
  // lines.
  EXPECT_EQ(log.count_colored("pandasai_retries: 1 of 3", "YELLOW"), 1u);
  EXPECT_EQ(log.count_colored("pandasai_retries: 2 of 3", "YELLOW"), 1u);
  EXPECT_EQ(log.count("Answering the ask with pandasai LLM: how manycustomers?"), 1u) << "logged without the line break";

  // Three failures use the attempts up.
  server_.script(kCompletions, {});
  // The single reply serves all three attempts, and each fails because it holds no statement.
  replies({testsupport::openai_reply("No.")});
  testsupport::LogCapture failures;
  const aa::TableAnalysisOutcome failed = analyse("how many?");
  EXPECT_FALSE(failed.success);
  EXPECT_EQ(failed.answer_dict.at("answer_view_content"), "Sorry, I could not understand your ask.");
  // A failed run reports no consumption, although the replies it received did have usage counts.
  EXPECT_EQ(failed.answer_dict.at("consumed_input_tokens"), 0);
  EXPECT_EQ(failures.count_colored("An error has occurred when trying to answer a ask with LLM.", "YELLOW"), 3u);
  for (const char* line : {"pandasai_retries: 1 of 3", "pandasai_retries: 2 of 3", "pandasai_retries: 3 of 3"})
    EXPECT_EQ(failures.count_colored(line, "YELLOW"), 1u) << line;
}

TEST_F(TableAnalysis, ASuccessIsStoredWithItsDatasetsAndSavingsAndReplayedWithoutAModelCall) {
  // The condition keeps Ana (120.5) and Luis (80) and drops the row with 10, so the result is a
  // table and gets published.
  replies({sql_reply("SELECT name, total FROM customers_madrid WHERE total > 50", 300, 40)});
  const hostkit::Record s = sentence("which of them spent more than 50?");
  const aa::TableAnalysisOutcome out = analyse("which of them spent more than 50?", &s);
  ASSERT_TRUE(out.success);
  EXPECT_EQ(answers_of(s), 1);
  // With an entity given, the published table is marked with the eid of the sentence it came from.
  EXPECT_EQ(pool_.items().back().source_sentence_eid, s.get("eid").as_int());
  // The stored answer is reached through its link: eid_from is the sentence and eid_to the answer.
  const auto stored = rows(
      "SELECT a.pn_answering_method, a.pn_answering_method_type, a.pn_answer_confidence, a.pn_consumed_input_tokens, "
      "a.pn_consumed_output_tokens, a.pn_execution_mode, a.pn_baseline_source, a.pn_agentic_baseline_input_tokens, "
      "a.pn_published_dataset_names, a.pn_consumed_dataset_names, a.nl_answer_content_json FROM pn_nlanswer a "
      "JOIN is_interpreted_as l ON l.eid_to = a.eid WHERE l.eid_from = " + std::to_string(s.get("eid").as_int()));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0][0], Value("pandasai"));
  EXPECT_EQ(stored[0][1], Value("probabilistic"));
  EXPECT_EQ(stored[0][2], Value(0.95));
  EXPECT_EQ(stored[0][3], Value(300));
  EXPECT_EQ(stored[0][4], Value(40));
  EXPECT_EQ(stored[0][5], Value("pandasai"));
  EXPECT_EQ(stored[0][6], Value("measured"));
  // The baseline equals the 300 input tokens that this very run consumed, which is why its source
  // is "measured".
  EXPECT_EQ(stored[0][7], Value(300));
  // Dataset names are stored as JSON array text. The published one is the newest name in the pool,
  // so it is read here, before the second run.
  EXPECT_EQ(stored[0][8], Value("[\"" + pool_.names().back() + "\"]"));
  EXPECT_EQ(stored[0][9], Value(R"(["customers_madrid"])"));
  EXPECT_NE(stored[0][10].as_text().find("Luis"), std::string::npos);

  const aa::TableAnalysisOutcome again = analyse("which of them spent more than 50?", &s);
  EXPECT_TRUE(again.success);
  EXPECT_EQ(completions().size(), 1u) << "replayed, not asked again";
  // A replay reports the consumption of the stored run, not zero.
  EXPECT_EQ(again.answer_dict.at("consumed_input_tokens"), 300);
  EXPECT_EQ(again.answer_dict.at("answer_confidence"), 0.95);
  EXPECT_EQ(again.answer_dict.at("answer_view_content"), out.answer_dict.at("answer_view_content"));
  EXPECT_EQ(answers_of(s), 1);
}

TEST_F(TableAnalysis, AStoredAnswerThatDoesNotReadBackIsAnsweredAgainButNotStoredAgain) {
  const hostkit::Record s = sentence("how many customers?");
  // Stores an answer whose content is broken JSON directly, without going through the analysis.
  zembrota::sro_query_builder::insert_nl_answer_and_associate_connector(nullptr, s, "how many customers?", "en",
                                                                         {.nl_answer_content_json = "{not json"});
  ASSERT_EQ(answers_of(s), 1);
  replies({sql_reply("SELECT count(*) FROM customers_madrid")});
  const aa::TableAnalysisOutcome out = analyse("how many customers?", &s);
  EXPECT_TRUE(out.success);
  EXPECT_EQ(completions().size(), 1u);
  // The sentence already has a stored answer, so the fresh one is returned but not added.
  EXPECT_EQ(answers_of(s), 1);

  // With reuse switched off the stored answer is not even looked at.
  write_settings("[nlp]\nuse_db_query_in_nlp_if_available_for_pandas_ai = False\n");
  EXPECT_TRUE(analyse("how many customers?", &s).success);
  // The single scripted reply serves this request too; the growing count shows that the model was
  // asked and nothing was replayed.
  EXPECT_EQ(completions().size(), 2u);
}

TEST_F(TableAnalysis, ShownAnswersGoToTheAnswerersWriter) {
  std::string written;
  // Collects everything the analysis writes to the view, so the shown HTML can be searched.
  const hostkit::View view{.w = [&](std::string_view html) { written += html; }};
  replies({sql_reply("SELECT count(*) FROM customers_madrid")});
  // The markup in the ask has to arrive escaped, since the question is shown together with its
  // answer.
  aa::parse_and_answer_NL_asks_via_pandasai(&view, nullptr, &pool_, "how many <b>customers</b>?", {.show_answers = true});
  EXPECT_NE(written.find("how many &lt;b&gt;customers&lt;/b&gt;?"), std::string::npos) << written;
  EXPECT_NE(written.find("</details>"), std::string::npos);

  written.clear();
  // Dropping the fixture's key brings back whatever the environment held before it, so the
  // variable is then hidden as well.
  openai_key_.reset();
  const testsupport::ScopedEnv no_key("OPENAI_API_KEY", std::nullopt);
  // Clients are cached, so the one made with the key in the first half would otherwise still be
  // used.
  zembrota::action_executor::reset_llm_client_cache();
  aa::parse_and_answer_NL_asks_via_pandasai(&view, nullptr, &pool_, "how many?", {.show_answers = true});
  EXPECT_NE(written.find("I was not able to answer this ask with the available LLM."), std::string::npos) << written;
}

TEST_F(TableAnalysis, TheCascadeHasItInstalled) { EXPECT_TRUE(aa::installed_cascade_methods().table_analysis); }

}  // namespace
