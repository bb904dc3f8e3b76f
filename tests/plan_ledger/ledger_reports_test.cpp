// The token reports read honestly from a hand-built ledger of stamped answers
// on SQLite and PostgreSQL: every mode and baseline source, null and text
// counts, month and ISO-week edges, rows outside the date range. Every figure
// below is worked out from the rows by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "confidence_ledger/ledger_fixture.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/date_window.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings_report.h"
#include "modules/nlp/nlp_agentic_logic/query_ledger/native_savings.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/buckets.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/overview_report.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace pl = zembrota::plan_ledger;
namespace ql = zembrota::query_ledger;
namespace uo = zembrota::usage_overview;
using json = nlohmann::ordered_json;

namespace {

// Opens the path with default flags, so an existing file is cut to nothing and replaced. The
// stream is a temporary that is destroyed at the end of the statement, which flushes and closes
// the file before the next read. A failed open or write is not reported.
void write_file(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

// eid, creation date, mode, plan, baseline in/out, saved in/out, source, action.
struct LedgerRow {
  // Rows are updated by this number in the change test, and later tests insert 20, 50 and 100
  // upwards. A new ledger row must stay clear of those numbers.
  int eid;
  // Raw text, like mode: the INSERT in SetUp puts the quotes around both. The fields from plan
  // onwards are ready SQL literals, so text there carries its own quotes and NULL stands bare.
  const char* created;
  const char* mode;
  const char* plan;
  // Counts are kept as text rather than numbers so that a row can also hold NULL or a count that
  // is not a number.
  const char* b_in;
  const char* b_out;
  const char* s_in;
  const char* s_out;
  const char* source;
  const char* action;
};

// "abc" stands for a count stored as text; PostgreSQL's integer columns
// cannot hold one, so there it is null (both count 0).
const LedgerRow kLedger[] = {
    {1, "2024-12-30 10:00:00", "full_deterministic", "'Zeta'", "20000", "1500", "20000", "1500", "'measured'", "NULL"},
    {2, "2025-01-02 00:00:00", "tool_chainer", "'alpha'", "9000", "700", "9000", "700", "'estimated'", "NULL"},
    {3, "2025-01-31 23:59:59", "agentic_planner_deterministic", "'Zeta'", "20000", "1500", "8000", "500", "'estimated'", "NULL"},
    {4, "2025-01-15 12:00:00", "full_deterministic", "'beta'", "12000", "1000", "12000", "1000", "'planner'", "NULL"},
    {5, "2025-02-01 00:00:00", "full_deterministic", "'gamma'", "0", "0", "0", "0", "'none'", "NULL"},
    {6, "2025-02-10 09:00:00", "full_deterministic", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
    {7, "2021-01-03 08:00:00", "tool_chainer", "'alpha'", "3000", "300", "abc", "300", "'promoted'", "NULL"},
    {8, "2025-01-05 11:00:00", "native_nl_query", "NULL", "15000", "700", "15000", "700", "'text_to_query_estimate'",
     "'[\"chart\", {}]'"},
    {9, "2025-03-01 00:00:00", "native_nl_query", "NULL", "15000", "700", "15000", "700", "'text_to_query_estimate'",
     "'card'"},
    {10, "2025-03-02 08:00:00", "native_nl_query", "NULL", "NULL", "NULL", "NULL", "NULL", "'text_to_query_estimate'",
     "NULL"},
    {11, "2025-01-20 10:00:00", "workflow_agent", "NULL", "5000", "400", "0", "0", "'measured'", "NULL"},
    {12, "2025-01-21 10:00:00", "direct_llm", "'  '", "800", "50", "0", "0", "'measured'", "NULL"},
    {13, "2025-01-22 10:00:00", "pandasai", "NULL", "999", "99", "999", "99", "'measured'", "NULL"},
    {14, "2025-04-01 00:00:00", "full_deterministic", "'Zeta'", "100", "10", "100", "10", "'measured'", "NULL"},
};

// Gives each test a ledger database on the server under test, filled with the fourteen rows above,
// plus a plan registry in the working directory. The expected totals in the tests are sums over
// these rows, so changing one row moves figures in several tests at once.
class LedgerReports : public ::testing::TestWithParam<conntest::Server> {
 protected:
  std::unique_ptr<ledgertest::LedgerDatabase> db_;
  void SetUp() override {
    std::string why;
    // A null result means this server cannot be used here. The test is then skipped with the
    // reason in why, and the skip returns from SetUp before db_ is touched.
    db_ = ledgertest::LedgerDatabase::make(GetParam(), false, why);
    if (!db_) GTEST_SKIP() << why;
    // The page rows are kept between calls and outlive a test, so they are dropped before a fresh
    // ledger is filled.
    uo::forget_page_rows();
    const bool text_counts = db_->dialect() == "sqlite";
    for (const LedgerRow& r : kLedger) {
      // Rewrites just the marker abc: a quoted text on SQLite, NULL elsewhere. Numbers and NULL
      // pass through unquoted. As both forms count as 0, one set of expected figures serves both
      // servers.
      auto count = [&](const char* v) { return std::string(v) == "abc" ? (text_counts ? "'abc'" : "NULL") : std::string(v); };
      db_->run(std::string("INSERT INTO pn_nlanswer (eid, nl_answer_name, creation_date, action_to_execute, "
                           "pn_execution_mode, pn_executed_plan_name, pn_agentic_baseline_input_tokens, "
                           "pn_agentic_baseline_output_tokens, pn_saved_input_tokens, pn_saved_output_tokens, "
                           "pn_baseline_source) VALUES (") +
               std::to_string(r.eid) + ", 'a', '" + r.created + "', " + r.action + ", '" + r.mode + "', " + r.plan +
               ", " + count(r.b_in) + ", " + count(r.b_out) + ", " + count(r.s_in) + ", " + count(r.s_out) + ", " +
               r.source + ")");
    }
    // Plans of the registry: one active without a status, one inactive, a
    // status in lower case, and an entry that is no plan.
    write_file(std::filesystem::current_path() / "deterministic_plan_registry.json",
                            R"({"a": {}, "b": {"status": "Inactive"}, "c": {"status": "active"}, "d": "x"})");
  }
  // Replaces the whole config file with a single section, so settings from an earlier call do not
  // survive. The cache is reset after the write, since a cached config would hide the new values.
  void set_nlp(const std::string& settings) {
    write_file(std::filesystem::current_path() / "pn_config.ini", "[nlp]\n" + settings);
    zembrota::data_substrate::pn_reset_config_cache();
  }
};

// Going through a vector of long long fixes the result as a JSON array of integers, whatever the
// number of values.
json ints(std::initializer_list<long long> values) { return json(std::vector<long long>(values)); }

TEST_P(LedgerReports, DeterministicSavingsKpisAndSeries) {
  // Eight rows have a deterministic mode: 1 to 7 and 14. Input saved is 20000 + 9000 + 8000 +
  // 12000 + 100 = 49100, with the text count of row 7 adding 0. The baseline of 69110 includes the
  // 13000 of the planner row 4, which the series below leave out. The JSON type keeps insertion
  // order, so this equality checks the order of the keys too.
  EXPECT_EQ(pl::build_savings_summary(), (json{{"total_tokens_saved_input", 49100},
                                               {"total_tokens_saved_output", 4010},
                                               {"total_tokens_saved", 53110},
                                               {"active_plan_count", 1},
                                               {"total_executions", 8},
                                               {"total_baseline_tokens", 69110}}));
  // Input is 9000 + 8000 + 12000 = 29000 from rows 2, 3 and 4. Rows 5 and 6 bring no tokens but
  // still count as executions.
  const json january_to_march = pl::build_savings_summary("2025-01-01", "2025-03-31");
  EXPECT_EQ(january_to_march["total_tokens_saved_input"], 29000);
  EXPECT_EQ(january_to_march["total_tokens_saved_output"], 2200);
  EXPECT_EQ(january_to_march["total_executions"], 5) << "rows 2-6; the 2025-04-01 row is outside";
  EXPECT_EQ(pl::build_savings_summary("2025-01-31", "2025-01-31")["total_executions"], 1)
      << "the end day is whole: 23:59:59 is in";

  // One frame feeds all the aggregations below, so they are checked against the same rows.
  const auto df = pl::_query_ledger_dataframe();
  EXPECT_EQ(df.column_names(), pl::savings_frame_columns());
  // January 2025 has 9000 + 12000 = 21000 deterministic input from rows 2 and 4, and 8000 under
  // agp from row 3. Its baseline is 9700 + 21500 = 31200, because row 4 has the source planner and
  // adds nothing there. February is missing: its two rows hold only zeros and nulls. January 2021
  // stays although its input is 0, as row 7 still saves 300 output tokens.
  EXPECT_EQ(pl::aggregate_monthly_savings(df),
            (json{{"months", {"Jan-2021", "Dec-2024", "Jan-2025", "Apr-2025"}},
                  {"det_input", ints({0, 20000, 21000, 100})},
                  {"det_output", ints({300, 1500, 1700, 10})},
                  {"agp_input", ints({0, 0, 8000, 0})},
                  {"agp_output", ints({0, 0, 500, 0})},
                  {"baseline_total", ints({3300, 21500, 31200, 110})}}));
  // Weeks take the ISO year, not the calendar year. Sunday 2021-01-03 falls in 2020-W53, and
  // Monday 2024-12-30 falls in 2025-W01 together with row 2, giving 20000 + 9000 = 29000. Week
  // 2025-W03 holds the planner row alone, so it shows savings over a baseline of 0.
  EXPECT_EQ(pl::aggregate_weekly_savings(df),
            (json{{"weeks", {"2020-W53", "2025-W01", "2025-W03", "2025-W05", "2025-W14"}},
                  {"det_input", ints({0, 29000, 12000, 0, 100})},
                  {"det_output", ints({300, 2200, 1000, 0, 10})},
                  {"agp_input", ints({0, 0, 0, 8000, 0})},
                  {"agp_output", ints({0, 0, 0, 500, 0})},
                  {"baseline_total", ints({3300, 31200, 0, 21500, 110})}}));
  // Zeta sums rows 1 and 14 to 20100 and keeps row 3 apart under agp, while its baseline joins all
  // three: 21500 + 21500 + 110 = 43110. The all-zero gamma and the row without a plan name drop
  // out. Capitals sort before small letters, which puts Zeta ahead of alpha.
  EXPECT_EQ(pl::aggregate_savings_by_plan(df), (json{{"plans", {"Zeta", "alpha", "beta"}},
                                                     {"det_input", ints({20100, 9000, 12000})},
                                                     {"det_output", ints({1510, 1000, 1000})},
                                                     {"agp_input", ints({8000, 0, 0})},
                                                     {"agp_output", ints({500, 0, 0})},
                                                     {"baseline_total", ints({43110, 13000, 0})}}));
  // The last row is dated 2025-04-01, so this start date leaves an empty frame. The result must
  // still carry all its keys, each with an empty array.
  EXPECT_EQ(pl::aggregate_savings_by_plan(pl::_filter_df_by_date_range(df, "2025-05-01")),
            (json{{"plans", json::array()}, {"det_input", json::array()}, {"det_output", json::array()},
                  {"agp_input", json::array()}, {"agp_output", json::array()}, {"baseline_total", json::array()}}));
}

// The native KPI's baseline is the rows' baseline columns, not what they
// saved: a native answer whose baseline exceeds its savings counts its whole
// baseline.
TEST_P(LedgerReports, TheNativeBaselineIsTheRowsBaseline) {
  // Row 20 has a baseline of 1000 + 100 = 1100 and savings of 400 + 40 = 440. The other native
  // rows have equal baseline and savings, so without this row the two totals could be swapped
  // unnoticed.
  db_->run("INSERT INTO pn_nlanswer (eid, nl_answer_name, creation_date, action_to_execute, pn_execution_mode, "
           "pn_agentic_baseline_input_tokens, pn_agentic_baseline_output_tokens, pn_saved_input_tokens, "
           "pn_saved_output_tokens, pn_baseline_source) VALUES (20, 'a', '2025-03-03 08:00:00', NULL, 'native_nl_query', "
           "1000, 100, 400, 40, 'text_to_query_estimate')");
  const json summary = ql::build_savings_summary();
  EXPECT_EQ(summary["total_tokens_saved"], 31400 + 440);
  EXPECT_EQ(summary["total_baseline_tokens"], 31400 + 1100);
  EXPECT_EQ(summary["total_queries_answered"], 4);
}

TEST_P(LedgerReports, NativeQuerySavingsKpisAndSeries) {
  // Rows 8 and 9 give 15700 each, which makes 31400. Row 10 has null counts and adds no tokens,
  // yet it is the third query answered.
  EXPECT_EQ(ql::build_savings_summary(), (json{{"total_tokens_saved", 31400},
                                               {"total_tokens_saved_input", 30000},
                                               {"total_tokens_saved_output", 1400},
                                               {"total_queries_answered", 3},
                                               {"total_baseline_tokens", 31400}}));
  // Row 8 is the one native answer in January. The open-ended range after it matches no row, and
  // its total must be 0 rather than null.
  EXPECT_EQ(ql::build_savings_summary("2025-01-01", "2025-01-31")["total_queries_answered"], 1);
  EXPECT_EQ(ql::build_savings_summary("2026-01-01")["total_tokens_saved"], 0);
  const auto df = ql::_query_native_savings_dataframe();
  EXPECT_EQ(df.rows(), 3u) << "only native rows";
  EXPECT_EQ(ql::aggregate_savings_by_month(df),
            (json{{"months", {"Jan-2025", "Mar-2025"}}, {"input", ints({15000, 15000})}, {"output", ints({700, 700})}}));
  // Row 8 stores its action as a JSON list that starts with chart, row 9 as a bare word, and row
  // 10 has none and lands in other. Here a group with zero tokens is kept, unlike the plan series,
  // which drops gamma.
  EXPECT_EQ(ql::aggregate_savings_by_action_type(df), (json{{"actions", {"Cards / Dashboards", "Charts", "other"}},
                                                            {"input", ints({15000, 15000, 0})},
                                                            {"output", ints({700, 700, 0})}}));
}

TEST_P(LedgerReports, UsageOverviewKpisAtDefaultAndSetRates) {
  // Tokens used are baseline less saved, row by row: 12000 + 3000 + 5000 + 800 = 20800 input and
  // 1000 + 400 + 50 = 1450 output. At the default rates that is 0.0104 + 0.002175 = 0.012575.
  // Saved tokens are the 53110 deterministic ones plus the 31400 native ones.
  EXPECT_EQ(uo::build_execution_overview_summary(), (json{{"total_tokens_used", 22250},
                                                          {"total_tokens_saved", 84510},
                                                          {"total_monetary_value_used", 0.012575},
                                                          {"total_monetary_value_saved", 0.047665},
                                                          {"input_rate", 5e-07},
                                                          {"output_rate", 1.5e-06},
                                                          {"currency", "USD"}}));
  set_nlp("estimate_monetary_value_per_input_token = 0.000002\nestimate_monetary_value_per_output_token = 0.00001\n"
          "estimate_monetary_value_currency = eur\n");
  const json set = uo::build_execution_overview_summary();
  // The same 20800 and 1450 tokens at the new rates: 0.0416 + 0.0145 = 0.0561. The saved side is
  // 79100 and 5410 tokens, or 0.1582 + 0.0541 = 0.2123.
  EXPECT_EQ(set["total_monetary_value_used"], 0.0561);
  EXPECT_EQ(set["total_monetary_value_saved"], 0.2123);
  EXPECT_EQ(set["currency"], "EUR");
  EXPECT_EQ(uo::get_monetary_currency_symbol(), "€");
  // Row 9 supplies all 15700. Row 10 is in the range with null counts, and row 14 on 1 April lies
  // just outside it.
  EXPECT_EQ(uo::build_execution_overview_summary("2025-03-01", "2025-03-31")["total_tokens_saved"], 15700);
}

TEST_P(LedgerReports, UsageOverviewSeries) {
  const auto df = uo::_query_execution_overview_dataframe();
  EXPECT_EQ(df.rows(), 13u) << "every mode but pandasai";
  const json by_method = uo::aggregate_execution_overview_by_method(df);
  EXPECT_EQ(by_method["methods"], json({"Deterministic Plan", "Deterministic Tool-Chaining", "Direct LLM",
                                        "Hybrid (Agentic + Deterministic)", "Native SVO/SRO",
                                        "Probabilistic (Workflow Agent)"}));
  // The 26 series plus the list of methods.
  EXPECT_EQ(by_method.size(), 27u);
  // The first figure is rows 1 and 14, 20000 + 100. Row 4 is left out by its planner source, but
  // its 12000 does count in the saved series below: 20000 + 12000 + 100 = 32100.
  EXPECT_EQ(by_method["baseline_input_total"], ints({20100, 12000, 800, 20000, 30000, 5000}))
      << "the planner row stays out of the baseline";
  EXPECT_EQ(by_method["saved_detplan_in"], ints({32100, 0, 0, 0, 0, 0}));
  // Row 7 has a baseline of 3000 and a saving that reads as 0, so all 3000 count as used. Row 2
  // saved its full baseline and adds nothing.
  EXPECT_EQ(by_method["used_toolchain_in"], ints({0, 3000, 0, 0, 0, 0})) << "a text count saves nothing";
  EXPECT_EQ(by_method["used_hybrid_out"], ints({0, 0, 0, 1000, 0, 0}));
  EXPECT_EQ(by_method["used_workflow_in"], ints({0, 0, 0, 0, 0, 5000}));
  const json by_plan = uo::aggregate_execution_overview_by_plan(df);
  // Row 12 has a plan name of two spaces and is filed under Direct LLM. Neither gamma nor a
  // Deterministic Plan entry for row 6 appears, since both rows are all zero.
  EXPECT_EQ(by_plan["plans"], json({"Direct LLM", "Native SVO/SRO", "Probabilistic (Workflow Agent)", "Zeta", "alpha",
                                    "beta"}))
      << "plan-less answers (and a blank plan name) fall back to their bucket";
  EXPECT_EQ(by_plan["saved_native_in"], ints({0, 30000, 0, 0, 0, 0}));
  const json monthly = uo::aggregate_execution_overview_monthly(df);
  EXPECT_EQ(monthly["months"], json({"Jan-2021", "Dec-2024", "Jan-2025", "Mar-2025", "Apr-2025"}));
  // January 2025 is 9000 + 20000 + 15000 + 5000 + 800 = 49800 from rows 2, 3, 8, 11 and 12.
  EXPECT_EQ(monthly["baseline_input_total"], ints({3000, 20000, 49800, 15000, 100}));
  EXPECT_EQ(monthly["baseline_output_total"], ints({300, 1500, 3350, 700, 10}));
}

// A report page is four calls over the same answers: one read serves them
// all, and any change of the answers is read anew.
TEST_P(LedgerReports, OneReadServesTheCallsOfAPageUntilTheAnswersChange) {
  const auto first = uo::page_rows();
  // Compares addresses, not contents: a second read with equal rows would still fail here.
  EXPECT_EQ(uo::page_rows().get(), first.get()) << "the same answers are not read twice";
  const json summary = uo::build_execution_overview_summary();
  EXPECT_EQ(uo::page_rows().get(), first.get());
  struct Change {
    std::string what, sql;
  };
  // The changes build on one another in the same ledger. Four are updates that leave the row count
  // as it was, so noticing new rows alone would not be enough to pass.
  for (const auto& change : std::vector<Change>{
           {"a saving", "UPDATE pn_nlanswer SET pn_saved_input_tokens = 19000 WHERE eid = 1"},
           {"a plan renamed", "UPDATE pn_nlanswer SET pn_executed_plan_name = 'Zetas' WHERE eid = 14"},
           {"a date moved", "UPDATE pn_nlanswer SET creation_date = '2025-04-02 00:00:00' WHERE eid = 14"},
           {"a source changed", "UPDATE pn_nlanswer SET pn_baseline_source = 'estimated' WHERE eid = 14"},
           {"an answer added",
            "INSERT INTO pn_nlanswer (eid, nl_answer_name, pn_execution_mode) VALUES (50, 'n', 'workflow_agent')"}}) {
    // Holding the old rows across the change keeps their memory in use, so a new read cannot land
    // on the same address and look unchanged.
    const auto before = uo::page_rows();
    db_->run(change.sql);
    EXPECT_NE(uo::page_rows().get(), before.get()) << change.what;
  }
  // Just the first change touches a saving: row 1 goes from 20000 to 19000. The rename, the moved
  // date and the other source leave the total alone, and the added answer has no counts.
  EXPECT_EQ(uo::build_execution_overview_summary()["total_tokens_saved"], summary["total_tokens_saved"].get<long long>() - 1000);
}

// Writers upsert candidates with token blocks and stamp answers while a
// reader parses the candidates and reads the report: nothing lost, nothing
// read half written.
TEST_P(LedgerReports, ConcurrentUpsertsAndStampsLoseNothing) {
  constexpr int kWriters = 4, kEach = 6;
  // The answers to be stamped are inserted before any thread starts and have no mode yet, so the
  // report does not count them until a writer stamps them.
  for (int i = 0; i < kWriters * kEach; ++i)
    db_->run("INSERT INTO pn_nlanswer (eid, nl_answer_name) VALUES (" + std::to_string(100 + i) + ", 'w')");
  std::atomic<bool> done{false};
  // The reader thread only counts what it finds wrong. The check is made on the main thread once
  // the reader has been joined.
  std::atomic<int> bad_reads{0};
  std::thread reader([&] {
    while (!done) {
      const auto candidates = pl::parse_potential_plans();
      // Looks for a candidate that is visible without its token block, which would mean an upsert
      // was seen half done.
      for (const auto& [key, plan] : candidates.items())
        if (!plan.contains("full_agentic_tokens")) ++bad_reads;
      // The eight deterministic rows are there from the start and stamping can only add to them,
      // so a lower count means a broken read.
      if (pl::build_savings_summary()["total_executions"].get<long long>() < 8) ++bad_reads;
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kEach; ++i) {
        // Gives each writer its own range: writer 2 takes 12 to 17. No two threads touch the same
        // candidate or answer, so any loss comes from the shared storage and not from one
        // overwriting another.
        const int n = w * kEach + i;
        pl::upsert_candidate_plan("chain_" + std::to_string(n), json::object(),
                                  {.token_key = std::string(pl::FULL_AGENTIC_TOKENS_KEY), .input_tokens = n, .output_tokens = 1});
        pl::stamp_nlanswer_savings(hostkit::Value(static_cast<std::int64_t>(100 + n)),
                                   {.plan_name = "chain_" + std::to_string(n),
                                    .execution_mode = pl::EXECUTION_MODE_TOOL_CHAINER,
                                    .savings = {{"baseline_input_tokens", 10}, {"saved_input_tokens", 10},
                                                {"baseline_source", "estimated"}}});
      }
    });
  // The order matters: the writers finish first so that the reader runs against them throughout,
  // then the flag ends its loop. Both joins must come before the locals that the threads hold by
  // reference go away.
  for (auto& t : writers) t.join();
  done = true;
  reader.join();
  EXPECT_EQ(bad_reads, 0);
  const json candidates = pl::parse_potential_plans();
  ASSERT_EQ(candidates.size(), static_cast<std::size_t>(kWriters * kEach));
  // Number 13 is written by writer 2 on its second turn, 2 * 6 + 1. Its input count equals its
  // number, so a block stored under the wrong candidate would show.
  EXPECT_EQ(candidates["chain_13"]["full_agentic_tokens"], json::parse(R"({"input_tokens": 13, "output_tokens": 1})"));
  // Counts the stamps straight from the table, apart from the report code. The lower bound on eid
  // leaves out the two tool_chainer rows of the ledger.
  EXPECT_EQ(db_->cell("SELECT COUNT(*) FROM pn_nlanswer WHERE pn_execution_mode = 'tool_chainer' AND eid >= 100").to_text(),
            std::to_string(kWriters * kEach));
  EXPECT_EQ(pl::build_savings_summary()["total_executions"], 8 + kWriters * kEach);
}

// Runs the whole suite once for each server in the list, with the server's name in the test name.
INSTANTIATE_TEST_SUITE_P(Servers, LedgerReports, ::testing::ValuesIn(ledgertest::ledger_servers()),
                         [](const auto& info) { return conntest::server_name(info.param); });

TEST(UsageVocabulary, BucketsSeriesAndCurrencies) {
  EXPECT_EQ(uo::_bucket_key_for_mode("tool_chainer"), "toolchain");
  // A mode outside the buckets gives no key, which is how row 13 stays out of the overview. The
  // match is case-sensitive, as the next check shows.
  EXPECT_EQ(uo::_bucket_key_for_mode("pandasai"), std::nullopt);
  EXPECT_EQ(uo::_bucket_key_for_mode("NATIVE_NL_QUERY"), std::nullopt);
  const auto keys = uo::_series_keys();
  // The count fits six buckets, each with used and saved for in and out, plus the two baseline
  // totals.
  ASSERT_EQ(keys.size(), 26u);
  EXPECT_EQ(keys.front(), "used_native_in");
  EXPECT_EQ(keys.back(), "baseline_output_total");
  testsupport::TempDir dir;
  // Declared after the directory and so destroyed before it: the working directory is left before
  // the folder goes away.
  testsupport::ScopedCwd cwd(dir.path());
  struct Case {
    const char* setting;
    const char* code;
    const char* symbol;
  };
  // Codes are returned in capitals however they were set. A currency without a symbol of its own,
  // such as chf or sek, yields its code and a trailing space.
  for (const Case& c : {Case{"chf", "CHF", "CHF "}, Case{"jpy", "JPY", "¥"}, Case{"sek", "SEK", "SEK "}, Case{"", "USD", "$"}}) {
    dir.write("pn_config.ini", std::string("[nlp]\nestimate_monetary_value_currency = ") + c.setting + "\n");
    zembrota::data_substrate::pn_reset_config_cache();
    EXPECT_EQ(uo::get_monetary_currency(), c.code) << c.setting;
    EXPECT_EQ(uo::get_monetary_currency_symbol(), c.symbol) << c.setting;
  }
  testsupport::LogCapture log;
  dir.write("pn_config.ini", "[nlp]\nestimate_monetary_value_per_input_token = abc\nestimate_monetary_value_per_output_token = 0.1\n");
  zembrota::data_substrate::pn_reset_config_cache();
  // The two rates stand or fall together: the output rate of 0.1 is readable, but the bad input
  // rate sends both back to the defaults, with a single warning.
  EXPECT_EQ(uo::get_monetary_rates(), (std::pair<double, double>{5e-07, 1.5e-06}));
  EXPECT_EQ(log.count_colored("⚠️ Could not read monetary rates, using defaults: ", "YELLOW"), 1u);
  // Drops the cached settings so that a later test in this process does not see the config of the
  // temporary folder.
  zembrota::data_substrate::pn_reset_config_cache();
}

}  // namespace
