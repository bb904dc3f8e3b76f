// The savings columns and their stamping on a real SQLite host database.
#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/nlp_agentic_logic/query_ledger/query_ledger.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace pl = zembrota::plan_ledger;
using nlohmann::ordered_json;

namespace {

class SavingsStamps : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  testsupport::ScopedCwd cwd{dir.path()};  // its pn_config.ini lies over the packaged one
  void SetUp() override {
    hostkit::db::configure_host_database("sqlite:///" + (dir.path() / "host.db").string());
    zembrota::data_substrate::pn_reset_config_cache();
    hostkit::host_models();
    auto c = hostkit::db::get_engine()->connect();
    // The answers table as a host made it before the savings columns existed.
    c->execute("CREATE TABLE pn_nlanswer (eid INTEGER PRIMARY KEY, nl_answer_name TEXT, creation_date TIMESTAMP)");
    for (const auto& sql : hostkit::create_table_statements(
             c->dialect(), [](const hostkit::Model& m) { return m.table_name != "pn_nlanswer"; }))
      c->execute(sql);
    c->execute("INSERT INTO pn_nlanswer (eid, nl_answer_name) VALUES (7, 'a'), (8, 'b')");
    c->commit();
  }
  void TearDown() override { hostkit::db::configure_host_database(""); }

  std::vector<hostkit::Value> row(long long eid) {
    auto c = hostkit::db::get_engine()->connect();
    std::string columns;
    for (const auto& [name, type] : pl::_NLANSWER_SAVINGS_COLUMNS()) columns += (columns.empty() ? "" : ", ") + name;
    return c->execute("SELECT " + columns + " FROM pn_nlanswer WHERE eid = " + std::to_string(eid)).rows.at(0);
  }
};

TEST_F(SavingsStamps, WriteTheNineValues) {
  testsupport::LogCapture log;
  pl::stamp_nlanswer_savings(7, {.plan_name = std::nullopt,
                                 .execution_mode = pl::EXECUTION_MODE_DIRECT_LLM,
                                 .savings = {{"baseline_input_tokens", 120},
                                             {"baseline_output_tokens", 12.9},
                                             {"saved_input_tokens", 0},
                                             {"saved_output_tokens", "3"},
                                             {"baseline_source", pl::BASELINE_SOURCE_MEASURED}},
                                 .consumed_input_tokens = 120,
                                 .consumed_output_tokens = "12"});
  auto r = row(7);
  EXPECT_TRUE(r[0].is_null());
  EXPECT_EQ(r[1], hostkit::Value("direct_llm"));
  EXPECT_EQ(r[2], hostkit::Value(120));
  EXPECT_EQ(r[3], hostkit::Value(12));
  EXPECT_EQ(r[5], hostkit::Value(3));
  EXPECT_EQ(r[6], hostkit::Value("measured"));
  EXPECT_EQ(r[7], hostkit::Value(120));
  EXPECT_EQ(r[8], hostkit::Value(12));
  EXPECT_EQ(log.count_colored("📊 Stamped savings on NLAnswer 7 (plan 'None', mode 'direct_llm').", "BLUE"), 1u);
  EXPECT_EQ(log.count_colored("🧱 Added NLAnswer savings columns: pn_executed_plan_name, pn_execution_mode,", "GREEN"),
            1u);
}

TEST_F(SavingsStamps, EmptyAndPartialSavings) {
  pl::stamp_nlanswer_savings(7, {.plan_name = "p1", .execution_mode = "tool_chainer", .savings = ordered_json::object()});
  auto r = row(7);
  EXPECT_EQ(r[0], hostkit::Value("p1"));
  EXPECT_EQ(r[2], hostkit::Value(0));
  EXPECT_EQ(r[6], hostkit::Value("none"));
  EXPECT_EQ(r[7], hostkit::Value(0)) << "omitted consumed counts are 0";
  pl::stamp_nlanswer_savings(8, {.execution_mode = "pandasai", .savings = {{"baseline_source", nullptr}}});
  EXPECT_TRUE(row(8)[6].is_null());
}

TEST_F(SavingsStamps, FailuresWriteNothingAndNeverThrow) {
  testsupport::LogCapture log;
  pl::stamp_nlanswer_savings(7, {.execution_mode = "m", .savings = {{"saved_input_tokens", "abc"}}, .consumed_input_tokens = 5});
  EXPECT_EQ(log.count_colored("⚠️ Could not stamp savings on NLAnswer 7: ", "YELLOW"), 1u);
  EXPECT_TRUE(row(7)[1].is_null()) << "no column changed";
  // None and 0 do nothing at all, not even the column check.
  testsupport::LogCapture quiet;
  pl::stamp_nlanswer_savings(hostkit::Value(), {.execution_mode = "m"});
  pl::stamp_nlanswer_savings(0, {.execution_mode = "m"});
  EXPECT_TRUE(quiet.lines().empty());
  // An id no row has is no success: a warning, nothing changed.
  pl::stamp_nlanswer_savings(999, {.execution_mode = "m"});
  EXPECT_EQ(quiet.count("📊 Stamped savings"), 0u);
  EXPECT_EQ(quiet.count_colored("⚠️ Could not stamp savings on NLAnswer 999: no such answer", "YELLOW"), 1u);
  // An id that is no number names itself in the warning.
  pl::stamp_nlanswer_savings("x42", {.execution_mode = "m"});
  EXPECT_EQ(quiet.count_colored("⚠️ Could not stamp savings on NLAnswer x42: ", "YELLOW"), 1u);
}

TEST_F(SavingsStamps, NativeAnswersAreStampedWithTheirEstimate) {
  testsupport::LogCapture log;
  zembrota::query_ledger::stamp_native_query_ledger("7", "summarize");
  const auto r = row(7);
  EXPECT_TRUE(r[0].is_null());
  EXPECT_EQ(r[1], hostkit::Value("native_nl_query"));
  for (std::size_t i : {2u, 4u}) EXPECT_EQ(r[i], hostkit::Value(15000));
  for (std::size_t i : {3u, 5u}) EXPECT_EQ(r[i], hostkit::Value(700));
  EXPECT_EQ(r[6], hostkit::Value("text_to_query_estimate"));
  EXPECT_EQ(r[7], hostkit::Value(0));
  EXPECT_EQ(log.count_colored("📊 Stamped NL query savings on NLAnswer 7 (action 'summarize', est 15000/700).", "BLUE"), 1u);
  testsupport::LogCapture failures;
  zembrota::query_ledger::stamp_native_query_ledger(0, "query");
  zembrota::query_ledger::stamp_native_query_ledger("", "query");
  EXPECT_TRUE(failures.lines().empty());
  zembrota::query_ledger::stamp_native_query_ledger("x42", "query");
  zembrota::query_ledger::stamp_native_query_ledger(999, "query");
  EXPECT_EQ(failures.count_colored("⚠️ Could not stamp NL query savings on NLAnswer x42: ", "YELLOW"), 1u);
  EXPECT_EQ(failures.count_colored("⚠️ Could not stamp NL query savings on NLAnswer 999: no such answer", "YELLOW"), 1u);
  EXPECT_EQ(failures.count("📊"), 0u);
}

// The estimate a native answer is credited with, from the settings: a value
// that is no whole number, a blank one too, is warned about and the figures
// read before it stand.
TEST_F(SavingsStamps, TheEstimateComesFromTheSettingsAndABadValueIsAWarning) {
  struct Case {
    const char* settings;
    const char* action;
    std::pair<long long, long long> estimate;
    bool warned;
  };
  const Case cases[] = {
      {"", "query", {15000, 700}, false},
      {"text_to_query_estimated_input_tokens = 20000\n", "chart", {20000, 700}, false},
      {"text_to_query_estimated_output_tokens_chart = 1200\n", " Chart ", {15000, 1200}, false},
      {"text_to_query_estimated_output_tokens_chart = 1200\n", "card", {15000, 700}, false},
      {"text_to_query_estimated_input_tokens = 0\ntext_to_query_estimated_output_tokens = -5\n", "query", {0, -5}, false},
      {"text_to_query_estimated_input_tokens =\n", "query", {15000, 700}, true},
      {"text_to_query_estimated_input_tokens =   \ntext_to_query_estimated_output_tokens = 900\n", "query", {15000, 700}, true},
      {"text_to_query_estimated_output_tokens =\n", "query", {15000, 700}, true},
      {"text_to_query_estimated_input_tokens = 9000\ntext_to_query_estimated_input_tokens_summarize = 1200\n"
       "text_to_query_estimated_output_tokens_summarize =\n", "summarize", {1200, 700}, true},
      {"text_to_query_estimated_input_tokens = abc\ntext_to_query_estimated_output_tokens = 900\n", "query", {15000, 700}, true},
  };
  for (const Case& c : cases) {
    dir.write("pn_config.ini", std::string("[nlp]\n") + c.settings);
    zembrota::data_substrate::pn_reset_config_cache();
    testsupport::LogCapture log;
    EXPECT_EQ(zembrota::query_ledger::get_estimate_for_action(std::string(c.action)), c.estimate) << c.settings;
    EXPECT_EQ(log.count_colored("⚠️ Could not read NL query savings estimate from config: ", "YELLOW"), c.warned ? 1u : 0u)
        << c.settings;
  }
  // A blank setting stamps the defaults, never 0.
  dir.write("pn_config.ini", "[nlp]\ntext_to_query_estimated_input_tokens =\n");
  zembrota::data_substrate::pn_reset_config_cache();
  zembrota::query_ledger::stamp_native_query_ledger(8, "query");
  EXPECT_EQ(row(8)[4], hostkit::Value(15000));
  EXPECT_EQ(row(8)[5], hostkit::Value(700));
  dir.write("pn_config.ini", "");
  zembrota::data_substrate::pn_reset_config_cache();
}

TEST_F(SavingsStamps, OnlyTheMissingColumnsAreAdded) {
  {
    auto c = hostkit::db::get_engine()->connect();
    for (const auto& [name, type] : pl::_NLANSWER_SAVINGS_COLUMNS())
      if (name != "pn_consumed_input_tokens" && name != "pn_consumed_output_tokens")
        c->execute("ALTER TABLE pn_nlanswer ADD COLUMN " + name + " " + type);
    c->commit();
  }
  testsupport::LogCapture log;
  pl::ensure_savings_columns();
  pl::ensure_savings_columns();
  EXPECT_EQ(log.lines(), std::vector<std::string>{"🧱 Added NLAnswer savings columns: pn_consumed_input_tokens, "
                                                  "pn_consumed_output_tokens"});
}

// A column check that failed is tried again at the next call: here the table
// is missing at first and made afterwards.
TEST(SavingsColumns, AFailedCheckIsTriedAgain) {
  testsupport::TempDir dir;
  hostkit::db::configure_host_database("sqlite:///" + (dir.path() / "host.db").string());
  zembrota::data_substrate::pn_reset_config_cache();
  hostkit::host_models();
  testsupport::LogCapture log;
  pl::ensure_savings_columns();
  EXPECT_EQ(log.count_colored("⚠️ Could not ensure NLAnswer savings columns: ", "YELLOW"), 1u) << log.text();
  {
    auto c = hostkit::db::get_engine()->connect();
    c->execute("CREATE TABLE pn_nlanswer (eid INTEGER PRIMARY KEY, nl_answer_name TEXT, creation_date TIMESTAMP)");
    c->commit();
  }
  pl::ensure_savings_columns();
  EXPECT_EQ(log.count_colored("🧱 Added NLAnswer savings columns: pn_executed_plan_name, ", "GREEN"), 1u) << log.text();
  auto c = hostkit::db::get_engine()->connect();
  EXPECT_EQ(c->execute("SELECT pn_saved_input_tokens FROM pn_nlanswer").columns.size(), 1u);
  hostkit::db::configure_host_database("");
}

// An update the database refuses is no stamp: a warning that says so, no
// "Stamped" line, nothing written.
TEST_F(SavingsStamps, AnUpdateThatFailsIsAWarning) {
  pl::ensure_savings_columns();
  {
    auto c = hostkit::db::get_engine()->connect();
    c->execute("CREATE TRIGGER refuse_updates BEFORE UPDATE ON pn_nlanswer BEGIN SELECT RAISE(ABORT, 'read only'); END");
    c->commit();
  }
  testsupport::LogCapture log;
  pl::stamp_nlanswer_savings(7, {.plan_name = "p", .execution_mode = "full_deterministic",
                                 .savings = {{"saved_input_tokens", 5}}});
  EXPECT_EQ(log.count_colored("⚠️ Could not stamp savings on NLAnswer 7: the update failed", "YELLOW"), 1u) << log.text();
  EXPECT_EQ(log.count("📊 Stamped savings"), 0u);
  EXPECT_TRUE(row(7)[0].is_null());
}

}  // namespace
