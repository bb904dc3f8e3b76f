// The confidence report's data on a small host database: two connectors, an
// answer no live sentence links to, an unstamped answer, an answer on two
// connectors and one on none.
#include <gtest/gtest.h>

#include "ledger_fixture.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/report.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/date_window.h"
#include "support/log_capture.h"

namespace {

namespace cl = zembrota::confidence_ledger;
using Json = nlohmann::ordered_json;

// The answers are chosen so that each rule of the report leaves a visible trace in the figures.
// This must run after the first report query, since the last statement fills a column that the
// query adds.
void fill(const ledgertest::LedgerDatabase& db) {
  db.run("INSERT INTO pn_dbconnector (eid, database_alias) VALUES (50, 'warehouse'), (51, 'crm')");
  db.run("INSERT INTO pn_nlsentence (eid, nl_sentence) VALUES (10, 'a'), (11, 'b')");
  db.run("INSERT INTO pn_nlanswer (eid, creation_date, pn_answer_confidence, pn_answering_method_type, "
         "pn_answering_method) VALUES "
         "(1, '2025-03-05 10:00:00', 0.9, 'deterministic', 'native_svo_sro'), "
         "(2, '2025-03-20 08:00:00', 0.5, 'probabilistic', 'direct_llm'), "
         "(3, '2024-12-31 23:30:00', 0.6, 'deterministic', 'tool_chainer'), "
         "(4, '2025-01-02 09:00:00', 0.2, 'probabilistic', 'workflow_agent'), "
         "(5, '2025-01-03 09:00:00', NULL, 'deterministic', 'native_svo_sro'), "
         "(6, '2025-01-15 12:00:00', 0.7, 'hybrid', 'dataset_set_operation')");
  // Answer 4 belongs to no live sentence: its link was removed.
  db.run("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (10, 1), (10, 2), (11, 3), (10, 5), (11, 6)");
  // Answer 2 is on both connectors and so counts once under each. Answer 3 is on none and is
  // reported under "Local App Database". Answer 4 has a connector but no sentence.
  db.run("INSERT INTO connects_via_db_connection (eid_from, eid_to) VALUES (1, 50), (2, 50), (2, 51), (6, 51), (4, 50)");
  db.run("UPDATE pn_nlanswer SET pn_executed_plan_name = 'sales by region' WHERE eid = 3");
}

void check_report(conntest::Server server) {
  std::string why;
  auto db = ledgertest::LedgerDatabase::make(server, /*old_tables=*/false, why);
  // The skip returns from this function alone, which is enough because the tests have nothing
  // after the call.
  if (!db) GTEST_SKIP() << "*** " << conntest::server_name(server) << " is not available: " << why << " ***";
  // The plan-name column belongs to the token-savings set: the report adds it.
  const zembrota::Frame before = cl::_query_confidence_dataframe();
  EXPECT_EQ(before.rows(), 0u);
  // Even without rows the frame carries the full set of columns, so the aggregations can look them
  // up by name.
  EXPECT_EQ(before.column_names(), cl::confidence_table_columns());
  fill(*db);

  const zembrota::Frame all = cl::_confidence_df();
  // The five rows are answer 1 on 50, answer 2 on 50 and again on 51, answer 3 without a
  // connector, and answer 6 on 51.
  EXPECT_EQ(all.rows(), 5u) << "one row per live sentence link and connector; unlinked and unstamped answers left out";

  // March has answer 1 once and answer 2 twice: (0.9 + 0.5 + 0.5) / 3 = 0.6333, rounded to four
  // decimals.
  EXPECT_EQ(cl::aggregate_confidence_by_month(all),
            Json::parse(R"({"months": ["Dec-2024", "Jan-2025", "Mar-2025"], "confidence": [0.6, 0.7, 0.6333]})"));
  // Deterministic is the mean of 0.9 and 0.6. The unstamped answer 5 is of this type too, and
  // would pull the mean down if it counted as zero.
  EXPECT_EQ(cl::aggregate_confidence_by_method_type(all),
            Json::parse(R"({"method_types": ["Deterministic", "Probabilistic", "Hybrid"], "confidence": [0.75, 0.5, 0.7]})"));
  EXPECT_EQ(cl::aggregate_confidence_by_plan(all), Json::parse(R"({"plans": ["sales by region"], "confidence": [0.6]})"));
  // crm averages 0.5 and 0.7, and warehouse 0.9 and 0.5.
  EXPECT_EQ(cl::aggregate_confidence_by_database(all),
            Json::parse(R"({"databases": ["Local App Database", "crm", "warehouse"], "confidence": [0.6, 0.6, 0.7]})"));
  // Each inner list is one database and each position in it one method type. A pair without
  // answers is 0.0, so it cannot be told from a true mean of zero.
  EXPECT_EQ(cl::aggregate_confidence_by_database_method_type(all), Json::parse(R"({
      "databases": ["Local App Database", "crm", "warehouse"],
      "method_types": ["Deterministic", "Probabilistic", "Hybrid"],
      "confidence_matrix": [[0.6, 0.0, 0.0], [0.0, 0.5, 0.7], [0.9, 0.5, 0.0]]})"));
  EXPECT_EQ(cl::aggregate_confidence_by_database_method(all), Json::parse(R"({
      "databases": ["Local App Database", "crm", "warehouse"],
      "methods": ["Native SVO/SRO", "Deterministic Tool-Chaining", "Direct LLM", "Dataset Set Operation"],
      "confidence_matrix": [[0.0, 0.6, 0.0, 0.0], [0.0, 0.0, 0.5, 0.7], [0.9, 0.0, 0.5, 0.0]]})"));

  // The sum 3.2 over 5 rows gives 64.0, and 2 deterministic rows of 5 give 40.0. The total counts
  // rows, not answers: there are four different answers, one of them on two connectors.
  EXPECT_EQ(cl::build_confidence_summary(), Json::parse(R"({"average_confidence": 64.0, "deterministic_confidence": 75.0,
      "probabilistic_confidence": 50.0, "total_answers": 5, "deterministic_pct": 40.0})"));
  // Answer 3 is the sole plan-manager row. Answer 4 has such a method too but no live sentence. A
  // type without rows gives 0.0 rather than null.
  EXPECT_EQ(cl::build_deterministic_plans_confidence_summary(),
            Json::parse(R"({"average_confidence": 60.0, "deterministic_confidence": 60.0,
                            "probabilistic_confidence": 0.0, "total_answers": 1})"));

  // The end day is whole; a start after the end leaves nothing.
  EXPECT_EQ(cl::_confidence_df("2025-01-01", "2025-03-05").rows(), 2u);
  EXPECT_EQ(cl::_confidence_df("2025-03-06", "2025-01-01").rows(), 0u);
  // With the start dropped, the window is open to the past, so answer 3 from December counts along
  // with answer 6.
  EXPECT_EQ(cl::_confidence_df("not a date", "2025-01-31").rows(), 2u) << "an unreadable bound is dropped";
  EXPECT_EQ(cl::_confidence_df(std::nullopt, std::nullopt, cl::_PLAN_MANAGER_METHODS()).rows(), 1u);
}

TEST(ConfidenceReport, DataAndKeyFiguresOnSqlite) { check_report(conntest::Server::Sqlite); }
TEST(ConfidenceReport, DataAndKeyFiguresOnPostgres) { check_report(conntest::Server::Postgres); }

TEST(ConfidenceReport, AnUnreadableDatabaseGivesEmptyReportsAndOneWarning) {
  std::string why;
  auto db = ledgertest::LedgerDatabase::make(conntest::Server::Sqlite, /*old_tables=*/false, why);
  // Without the link table the report's query fails as a whole, although the answers themselves
  // could still be read.
  db->run("DROP TABLE is_interpreted_as");
  testsupport::LogCapture log;
  EXPECT_EQ(cl::build_confidence_summary()["total_answers"], 0);
  // Counted before the next call, which queries the same broken database again.
  EXPECT_EQ(log.count_colored("⚠️ Could not query confidence data: ", "YELLOW"), 1u);
  // The keys stay and hold empty lists, so a chart builder finds the same shape as with data.
  EXPECT_EQ(cl::aggregate_confidence_by_database_method(cl::_confidence_df()),
            Json::parse(R"({"databases": [], "methods": [], "confidence_matrix": []})"));
}

TEST(DateWindow, BoundsAndUnreadableStamps) {
  const auto df = zembrota::Frame::from_rows(
      {"creation_date", "n"}, {{hostkit::Value("2025-03-05 23:59:59"), hostkit::Value(1)},
                               {hostkit::Value("garbage"), hostkit::Value(2)},
                               {hostkit::Value("2025-03-06T00:00:00"), hostkit::Value(3)}});
  // A helper for the number of rows left; the three rows are one second before midnight, an
  // unreadable stamp, and midnight itself.
  auto count = [&](std::optional<std::string> start, std::optional<std::string> end) {
    return zembrota::plan_ledger::_filter_df_by_date_range(df, start, end)->rows();
  };
  EXPECT_EQ(count(std::nullopt, std::nullopt), 3u) << "no bound: unchanged";
  // The end day includes 23:59:59 but not the following midnight. As soon as one bound applies,
  // the row with the unreadable stamp falls out.
  EXPECT_EQ(count(std::nullopt, "2025-03-05"), 1u);
  // The start is inclusive, so the stamp at exactly midnight stays; its T separator is read like a
  // blank.
  EXPECT_EQ(count("2025-03-06", std::nullopt), 1u);
  // With both bounds dropped nothing is filtered, and even the unreadable stamp stays.
  EXPECT_EQ(count("bad", "worse"), 3u) << "bounds that cannot be read are dropped";
  EXPECT_FALSE(zembrota::plan_ledger::_filter_df_by_date_range(std::nullopt, "2025-01-01").has_value());
}

}  // namespace
