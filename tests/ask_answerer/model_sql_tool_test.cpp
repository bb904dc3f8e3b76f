// The LLM-written SQL tool on the demo host: the prompt it builds, the first
// statement it takes from the model's output, and its retry table.
#include <gtest/gtest.h>

#include "ask_answerer/llm_host_fixture.h"
#include "hostkit/db.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/answering/ask_answerer/model_sql_tool.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "support/log_capture.h"

namespace aa = zembrota::ask_answerer;
using answertest::kCompletions;
using testsupport::ScriptedReply;

namespace {

// Checks the SQL tool at two levels: the statement extractor as a plain function over a table of
// outputs, and the whole tool against a scripted completions endpoint and a small widget table. A
// fixture test queues the model's replies on server_, sends a question through ask(), then reads
// the outcome from the returned answer, the recorded prompts or the captured log. Replies have to
// be queued before ask() runs. Recorded completions add up over a test, so the test that asks
// repeatedly compares counts with a starting value.
TEST(FirstSqlStatement, TakesTheFirstStatementOfAModelsOutput) {
  struct Case {
    std::string output, expected;
  };
  // An sql fence label is removed in either letter case, while postgresql stays in the statement.
  // Leading chatter goes when a whole word select follows: "Sure, select a from t" loses "Sure, ",
  // but "selection of rows" is kept. A missing closing semicolon is added, even when the fence was
  // never closed; blank output stays empty.
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"SELECT 1; SELECT 2", "SELECT 1;"},
      {"```sql\nSELECT a FROM t;\n```", "SELECT a FROM t;"},
      {"```SQL\nSELECT a FROM t;\n```", "SELECT a FROM t;"},
      {"```postgresql\nSELECT a FROM t;\n```", "postgresql\nSELECT a FROM t;"},
      {"Here it is:\n```sql\nSELECT 1;\n```\nand\n```sql\nSELECT 2;\n```", "SELECT 1;"},
      {"```sql\nSELECT 1", "SELECT 1;"},
      {"The query is:\nSELECT a FROM t", "SELECT a FROM t;"},
      {"Sure, select a from t", "select a from t;"},
      {"selection of rows", "selection of rows;"},
      {"; done", "; done"},
  };
  for (const Case& c : cases) EXPECT_EQ(aa::_first_sql_statement(c.output), c.expected) << c.output;
}

class ModelSqlTool : public answertest::LlmHost {
 protected:
  void SetUp() override {
    LlmHost::SetUp();
    auto c = hostkit::db::get_engine()->connect();
    c->execute("CREATE TABLE widget (id INTEGER PRIMARY KEY, label TEXT, qty INTEGER)");
    c->execute("INSERT INTO widget VALUES (1, 'alpha', 1000000), (2, 'beta', 7), (3, 'gamma', 12)");
    // Plants a known value in a secret column, so that the prompt test has something definite to
    // search for.
    c->execute("UPDATE pn_user SET password_hash = 'hash-do-not-show' WHERE 1 = 1");
    // Without the commit, the rows would be lost with this connection and invisible to any other
    // one.
    c->commit();
  }
  // The setting counts repeats after the first call, so n allows up to n + 1 model calls.
  void budget(int n) { write_settings("[nlp]\ntoo_low_answering_confidence_retries = " + std::to_string(n) + "\n"); }
  aa::ModelSqlAnswer ask(const std::string& request = "how many widgets?") {
    // The local variable keeps the client alive for the whole call, which takes it by reference.
    auto chat = zembrota::action_executor::obtain_chat_llm();
    return aa::answer_with_model_sql(*chat.client, hostkit::Value(), request);
  }
  std::vector<std::string> questions() {
    std::vector<std::string> out;
    for (const auto& c : completions()) out.push_back(c["messages"][0]["content"]);
    return out;
  }
};

// One statement per outcome: three rows, no rows (the smallest qty is 7), and an error for a
// missing column. They carry no semicolon, so expectations add the one the extractor appends.
const std::string kRows = "SELECT label, qty FROM widget ORDER BY id";
const std::string kEmpty = "SELECT label FROM widget WHERE qty < 0";
const std::string kBroken = "SELECT nonsense FROM widget";

TEST_F(ModelSqlTool, BuildsItsPromptFromTheDatabase) {
  server_.script(kCompletions, {{.body = text_reply("```sql\n" + kRows + ";\n```")}});
  aa::ModelSqlAnswer out = ask("list the widgets");
  EXPECT_EQ(out.no_results_attempts, 0);
  EXPECT_EQ(out.query_command, kRows + ";");
  EXPECT_EQ(out.answer, "| Label | Qty |\n|:---|:---|\n| alpha | 1,000,000 |\n| beta | 7 |\n| gamma | 12 |");
  const std::string prompt = questions().at(0);
  EXPECT_NE(prompt.find("SQLite"), std::string::npos);
  // The schema text is rebuilt from the columns, not copied from SetUp's statement: names are
  // quoted and PRIMARY KEY is absent.
  EXPECT_NE(prompt.find("CREATE TABLE \"widget\" (\n\t\"id\" INTEGER,\n\t\"label\" TEXT,\n\t\"qty\" INTEGER\n)"),
            std::string::npos)
      << prompt;
  // Sample rows keep the raw 1000000; digit grouping belongs to the answer.
  EXPECT_NE(prompt.find("3 rows from widget table:\nid\tlabel\tqty\n1\talpha\t1000000"), std::string::npos);
  EXPECT_NE(prompt.find("at most 5 rows"), std::string::npos);
  EXPECT_NE(prompt.find("Question: list the widgets"), std::string::npos);
  EXPECT_EQ(prompt.find("password_hash"), std::string::npos) << "secret columns stay out of the prompt";
  EXPECT_EQ(prompt.find("hash-do-not-show"), std::string::npos);
}

TEST_F(ModelSqlTool, RegeneratesTheSqlWithinTheBudget) {
  struct Case {
    std::string name;
    int budget;
    std::vector<std::string> sql;  // what the model writes, in order
    std::string answer_starts;
    // Counts retries, not calls: in every row below, calls is attempts + 1.
    int attempts;
    std::size_t calls;
    std::size_t empty_lines, error_lines, fallback_lines;
  };
  // With budget 1, a first empty result logs one retry line and a second is returned as it is. The
  // fallback line belongs to runs whose last try raised an error, so "two errors" expects 1 and
  // "an error, then rows" expects 0. A budget of -3 behaves like 0.
  const std::vector<Case> cases = {
      {"two empty results", 1, {kEmpty, kEmpty}, "No results were found.", 1, 2, 1, 0, 0},
      {"an error, then rows", 1, {kBroken, kRows}, "| Label |", 1, 2, 0, 1, 0},
      {"two errors", 1, {kBroken, kBroken}, "Error: (OperationalError) no such column: nonsense", 1, 2, 0, 1, 1},
      {"budget 0, empty", 0, {kEmpty}, "No results were found.", 0, 1, 0, 0, 0},
      {"budget 0, error", 0, {kBroken}, "Error: (OperationalError) ", 0, 1, 0, 0, 1},
      {"negative budget", -3, {kEmpty}, "No results were found.", 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    budget(c.budget);
    std::vector<ScriptedReply> replies;
    for (const auto& sql : c.sql) replies.push_back({.body = text_reply(sql)});
    server_.script(kCompletions, replies);
    const std::size_t before = completions().size();
    // Created inside the loop, so a case counts just its own log lines.
    testsupport::LogCapture log;
    aa::ModelSqlAnswer out = ask();
    EXPECT_EQ(out.answer.rfind(c.answer_starts, 0), 0u) << out.answer;
    EXPECT_EQ(out.no_results_attempts, c.attempts);
    EXPECT_EQ(completions().size() - before, c.calls);
    EXPECT_EQ(log.count_colored("-- regenerating SQL and retrying, treating an empty result", "YELLOW"), c.empty_lines);
    EXPECT_EQ(log.count_colored("  🔁 Query raised an error (attempt 1/", "YELLOW"), c.error_lines);
    EXPECT_EQ(log.count("Direct pandas execution failed after " + std::to_string(c.attempts) + " retries"), c.fallback_lines);
  }
}

TEST_F(ModelSqlTool, EachQuestionHoldsOnlyTheLatestFailure) {
  budget(2);
  // Budget 2 allows three calls, one for each queued reply.
  server_.script(kCompletions, {{.body = text_reply(kBroken)}, {.body = text_reply(kEmpty)}, {.body = text_reply(kRows)}});
  aa::ModelSqlAnswer out = ask();
  EXPECT_EQ(out.no_results_attempts, 2);
  const auto q = questions();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_NE(q[1].find(kBroken + ";\nThis query raised this error: "), std::string::npos);
  EXPECT_NE(q[2].find(kEmpty + ";\nThis query executed successfully but returned 0 rows."), std::string::npos);
  // The first failure is gone from the third prompt: a new failure replaces the previous one
  // instead of being added to it.
  EXPECT_EQ(q[2].find("raised this error"), std::string::npos);
  EXPECT_NE(q[2].find("Generate a different, corrected SQL query."), std::string::npos);
}

TEST_F(ModelSqlTool, AnAnswerTooLongForTheModelIsReplacedByItsSql) {
  // Yields 3000 rows without a large table. It also shows that a statement opening with WITH is
  // kept whole, although SELECT occurs inside it.
  const std::string many = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000) SELECT x FROM c";
  server_.script(kCompletions, {{.body = text_reply(many)}});
  aa::ModelSqlAnswer out = ask();
  EXPECT_EQ(out.answer, many + ";");
}

TEST_F(ModelSqlTool, ModelSqlThatWouldChangeDataNeverRuns) {
  budget(1);
  // A refused statement uses up the budget like any other error, so both replies are consumed and
  // both have to be refused for the three rows to survive.
  server_.script(kCompletions, {{.body = text_reply("DELETE FROM widget")}, {.body = text_reply("DROP TABLE widget")}});
  aa::ModelSqlAnswer out = ask();
  // The error keeps its class: the agents' failure markers see a failure.
  EXPECT_EQ(out.answer.rfind("Error: (ProgrammingError) The query was not run", 0), 0u) << out.answer;
  EXPECT_EQ(rows("SELECT count(*) FROM widget").at(0).at(0), hostkit::Value(3));
}

TEST_F(ModelSqlTool, AFailedLlmCallReachesTheCallerWithoutRetry) {
  // Turns off the transport's own retries, which are separate from the SQL budget, so the count of
  // one request below is exact. The policy holds until this object goes out of scope.
  zembrota::provider_catalog::ScopedTransportPolicy quick(
      zembrota::provider_catalog::TransportPolicy{.retries = 0});
  server_.script(kCompletions, {{.status = 401}});
  EXPECT_THROW(ask(), zembrota::provider_catalog::LlmError);
  EXPECT_EQ(completions().size(), 1u);
}

}  // namespace
