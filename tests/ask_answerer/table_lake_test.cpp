// The data lake of table analysis: the chat's tables copied into an
// in-memory SQLite database under their names, and what a model writes run
// there read-only; nothing it writes changes a table, runs forever or reads
// without bound. And the chat-model adapter that sends the prompt.
#include <gtest/gtest.h>

#include <chrono>

#include "modules/nlp/answering/ask_answerer/chat_model_adapter.h"
#include "modules/nlp/answering/ask_answerer/table_analysis.h"
#include "modules/nlp/answering/ask_answerer/table_lake.h"

namespace {

namespace aa = zembrota::ask_answerer;
namespace dp = zembrota::dataset_pool;
using zembrota::Frame;
using zembrota::compat::PyValue;
using hostkit::Value;

// Eva's total is missing and she is the only customer in Lugo, which gives the aggregates below a
// group with nothing to add up.
dp::FramePtr customers() {
  return std::make_shared<Frame>(Frame::from_columns({{"name", {Value("Ana"), Value("Luis"), Value("Eva")}},
                                                      {"city", {Value("Madrid"), Value("Madrid"), Value("Lugo")}},
                                                      {"total", {Value(120.5), Value(80.0), Value()}},
                                                      {"orders", {Value(3), Value(1), Value(0)}}}));
}

TEST(TableLake, TablesUnderTheirDatasetNamesWithTypesAndNoCellValuesInThePrompt) {
  dp::DatasetPool pool;
  pool.append(customers(), {.name = std::string("customers_madrid")});
  // A null table is skipped, which is why the lake below holds two tables and not three.
  pool.append(nullptr);
  auto odd = std::make_shared<Frame>(Frame::from_columns(
      {{"a\"b", {Value("x'); DROP TABLE customers_madrid; --")}}, {"A\"B", {Value(true)}}, {"", {Value()}}}));
  pool.append(odd, {.name = std::string("we\"ird")});
  // SQLite compares column names without regard to case, so A"B clashes with a"b and gets the
  // suffix _2, while the empty name becomes column_3 after its position. Quotes inside names are
  // doubled.
  const aa::TableLake lake(&pool);
  ASSERT_EQ(lake.tables().size(), 2u);
  EXPECT_EQ(lake.schema_description(),
            "Table \"customers_madrid\" (3 rows): \"name\" TEXT, \"city\" TEXT, \"total\" REAL, \"orders\" INTEGER\n"
            "Table \"we\"\"ird\" (1 row): \"a\"\"b\" TEXT, \"A\"\"B_2\" BOOLEAN, \"column_3\" TEXT\n");
  EXPECT_EQ(lake.schema_description().find("Madrid"), std::string::npos);

  const Frame odd_rows = lake.run(R"(SELECT "a""b", "A""B_2" FROM "we""ird")");
  EXPECT_EQ(odd_rows.column_at(0)[0], Value("x'); DROP TABLE customers_madrid; --")) << "values are bound, never pasted";
  // SQLite has no boolean storage, so true comes back as the integer 1.
  EXPECT_EQ(odd_rows.column_at(1)[0], Value(1));
  // A single closing semicolon is accepted; only a further statement after it is refused.
  const Frame sums = lake.run("SELECT city, SUM(total) AS spent FROM customers_madrid GROUP BY city ORDER BY city;");
  EXPECT_EQ(sums.column_names(), (std::vector<std::string>{"city", "spent"}));
  EXPECT_EQ(sums.column_at(1)[0], Value()) << "Lugo's only total is missing";
  // Ana's 120.5 and Luis's 80 add up to 200.5.
  EXPECT_EQ(sums.column_at(1)[1], Value(200.5));

  // A plain list of tables: dataset_1, dataset_2, ...
  dp::FrameList list = {customers()};
  EXPECT_EQ(aa::TableLake(&list).tables().at(0).name, "dataset_1");
}

// Separates two outcomes: statements refused for what they would do, and statements that may run
// but fail by error, time-out or size.
TEST(TableLake, ModelSqlChangesNothingRunsBoundedAndReadsBounded) {
  dp::DatasetPool pool;
  pool.append(customers(), {.name = std::string("t")});
  const aa::TableLake lake(&pool);
  struct Case {
    const char* sql;
    bool refused;  // false: failed
    // An empty text is found in any message, so those cases check only the kind of exception.
    const char* why;
  };
  const Case cases[] = {
      {"DELETE FROM t", true, "DELETE"},
      {"UPDATE t SET total = 0", true, "UPDATE"},
      {"INSERT INTO t (name) VALUES ('x')", true, ""},
      {"DROP TABLE t", true, "DROP"},
      {"ATTACH DATABASE '/tmp/zembrota-lake-test.db' AS other", true, "ATTACH"},
      {"PRAGMA query_only=0", true, "PRAGMA"},
      {"SELECT load_extension('/tmp/evil.so')", true, "does more than read"},
      {"SELECT 1; DROP TABLE t", true, "second statement"},
      {"WITH gone AS (DELETE FROM t RETURNING *) SELECT * FROM gone", true, ""},
      {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c", false,
       "longer than its time-out of 200 ms"},
      {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000) SELECT x FROM c", false,
       "more than 10000 rows"},
      {"SELECT length(randomblob(100000000))", false, "too big"},
      {"SELECT nope FROM t", false, "no such column"},
  };
  for (const Case& c : cases) {
    try {
      lake.run(c.sql, {.timeout = std::chrono::milliseconds(200)});
      // Reached only if the statement neither was refused nor failed, which none of these may
      // manage.
      ADD_FAILURE() << "ran: " << c.sql;
    } catch (const aa::LakeStatementRefused& e) {
      EXPECT_TRUE(c.refused) << c.sql << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << c.sql << " => " << e.what();
    } catch (const aa::LakeStatementFailed& e) {
      EXPECT_FALSE(c.refused) << c.sql << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << c.sql << " => " << e.what();
    }
    // The orders 3, 1 and 0 add up to 4. Asking after each case shows that the rows are intact and
    // that the lake still works after an interrupted statement.
    EXPECT_EQ(lake.run("SELECT count(*), sum(orders) FROM t").column_at(1)[0], Value(4)) << "after " << c.sql;
  }
  // The pool's own frame is checked too, apart from the copy inside the lake.
  EXPECT_EQ(pool.get("t")->df->rows(), 3u);
  // The limit is inclusive: two rows pass with max_rows at 2, and only a row beyond it fails the
  // run.
  EXPECT_EQ(lake.run("SELECT x FROM (SELECT 1 AS x UNION ALL SELECT 2)", {.max_rows = 2}).rows(), 2u) << "the cap itself passes";
}

TEST(TableAnalysisReply, TheStatementOfAReply) {
  struct Case {
    const char* reply;
    std::optional<std::string> statement;
  };
  const Case cases[] = {
      {"```sql\nSELECT 1;\n```", "SELECT 1;"},
      {"Here you go:\n```\nSELECT a\nFROM t\n```\nIt counts.", "SELECT a\nFROM t"},
      {"SELECT count(*) FROM t", "SELECT count(*) FROM t"},
      {"The query is: with x as (select 1) select * from x", "with x as (select 1) select * from x"},
      {"I cannot answer that from these tables.", std::nullopt},
      {"``````", std::nullopt},
  };
  // A fenced block wins over the prose around it and keeps its inner line breaks and semicolon.
  // Without a fence the statement starts at the first SELECT or WITH in any casing. Plain prose
  // and an empty fence give no statement, which the analysis treats as a failed attempt.
  for (const Case& c : cases) EXPECT_EQ(aa::statement_of_reply(c.reply), c.statement) << c.reply;
}

TEST(ChatModelAdapter, JoinsTheTruthyExtrasWithLineFeeds) {
  struct Case {
    PyValue instruction, context, suffix;
    const char* prompt;
  };
  const Case cases[] = {
      {PyValue::str("Ask"), {}, {}, "Ask"},
      {PyValue::str("Ask"), PyValue::str(""), PyValue::integer(0), "Ask"},
      {PyValue::str("Ask"), PyValue::integer(42), {}, "Ask\n42"},
      {PyValue::str("Ask"), PyValue::str("ctx"), PyValue::str("end"), "Ask\nctx\nend"},
      {PyValue::str("Ask"), {}, PyValue::str("end"), "Ask\nend"},
      {PyValue::list({PyValue::str("a"), PyValue::integer(1)}), {}, {}, "['a', 1]"},
  };
  // Falsy extras such as None, "" and 0 are left out together with their line feed, so no blank
  // line appears; 42 is added as text. An instruction that is a list is written the way Python
  // prints it.
  for (const Case& c : cases) EXPECT_EQ(aa::adapter_prompt_text(c.instruction, c.context, c.suffix), c.prompt);
  // An adapter without a client can still be built and asked for its type; only the call throws.
  const aa::LangChainAdapter none(nullptr);
  EXPECT_EQ(none.type(), "langchain");
  EXPECT_THROW(none.call(PyValue::str("x")), std::runtime_error) << "a missing client fails the attempt";
}

}  // namespace
