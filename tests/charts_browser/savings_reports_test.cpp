// The three token reports (deterministic savings, native analytical query
// savings, executions usage & savings), each page put together from its chart
// builders, draw in headless chromium with the library the host serves:
// nothing fetched from elsewhere, the library loaded once per page, every
// chart drawn, and a plan name that looks like markup shown as text.
#include <gtest/gtest.h>

#include <filesystem>

#include "browser_pages.h"
#include "hostkit/db.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings_charts.h"
#include "modules/nlp/nlp_agentic_logic/query_ledger/native_savings.h"
#include "modules/nlp/nlp_agentic_logic/usage_overview/overview_charts.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Written raw into a page, this name would close the script element around it and open another
// that sets window.__pwned. It is stored as a plan name, so it reaches the charts the way any
// other plan name does.
constexpr const char* kMarkupPlan = "</script><script>window.__pwned=1</script>";

// Gives the chart builders a ledger of their own: a SQLite file in a temporary directory, with the
// database setting cleared at the end. The builders take no arguments, so this process-wide
// setting is how they find the rows, and the object has to live until the last page is built.
class StampedLedger {
 public:
  StampedLedger() {
    hostkit::host_models();
    hostkit::db::configure_host_database("sqlite:///" + (dir_.path() / "host.db").string());
    zembrota::data_substrate::pn_reset_config_cache();
    auto c = hostkit::db::get_engine()->connect();
    for (const auto& sql : hostkit::create_table_statements(c->dialect())) c->execute(sql);
    // Rows 4 and 5 are the native queries, one in April and one in March, so the table is not in
    // date order. Row 2 saves 8000 of its 20000 baseline input tokens, which leaves 12000, while
    // row 6 saves none. The markup name goes in as a bound value, apart from the SQL text.
    c->execute("INSERT INTO pn_nlanswer (eid, creation_date, action_to_execute, pn_execution_mode, pn_executed_plan_name, "
               "pn_agentic_baseline_input_tokens, pn_agentic_baseline_output_tokens, pn_saved_input_tokens, "
               "pn_saved_output_tokens, pn_baseline_source) VALUES "
               "(1, '2025-03-05 10:00:00', NULL, 'full_deterministic', 'Monthly report', 20000, 1500, 20000, 1500, 'measured'), "
               "(2, '2025-04-20 08:00:00', NULL, 'agentic_planner_deterministic', :markup, 20000, 1500, 8000, 500, 'estimated'), "
               "(3, '2025-04-21 08:00:00', NULL, 'tool_chainer', 'GET__customers', 9000, 700, 9000, 700, 'estimated'), "
               "(4, '2025-04-22 08:00:00', '[\"chart\", {}]', 'native_nl_query', NULL, 15000, 700, 15000, 700, 'text_to_query_estimate'), "
               "(5, '2025-03-22 08:00:00', 'query', 'native_nl_query', NULL, 15000, 700, 15000, 700, 'text_to_query_estimate'), "
               "(6, '2025-04-23 08:00:00', NULL, 'workflow_agent', NULL, 5000, 400, 0, 0, 'measured')",
               {{"markup", hostkit::Value(kMarkupPlan)}});
    c->commit();
  }
  // The body runs before the members are destroyed, so the database setting is cleared while the
  // directory still exists.
  ~StampedLedger() {
    hostkit::db::configure_host_database("");
    zembrota::data_substrate::pn_reset_config_cache();
  }

 private:
  testsupport::TempDir dir_;
  // Declared after dir_, whose path it needs; destruction runs the other way round, so this object
  // goes before the directory does.
  testsupport::ScopedCwd cwd_{dir_.path()};
};

TEST(SavingsReportsInTheBrowser, TheThreeReportPagesDraw) {
  // Taken before the ledger exists, because the ledger changes the working directory and the
  // pictures would otherwise land in its temporary one.
  const fs::path screenshots = fs::current_path() / "charts_screenshots";
  StampedLedger ledger;
  namespace pl = zembrota::plan_ledger;
  namespace ql = zembrota::query_ledger;
  namespace uo = zembrota::usage_overview;
  const std::map<std::string, std::string> pages = {
      {"deterministic_savings.html",
       browserpages::html_page("savings", pl::build_savings_chart_html() + pl::build_savings_by_plan_chart_html())},
      {"analytical_queries.html", browserpages::html_page("queries", ql::build_savings_by_month_chart_html() +
                                                                         ql::build_savings_by_action_type_chart_html())},
      {"executions_usage.html",
       browserpages::html_page("usage", uo::build_execution_overview_chart_html() +
                                            uo::build_execution_overview_by_plan_chart_html() +
                                            uo::build_execution_overview_by_method_chart_html())}};
  for (const auto& [name, html] : pages) {
    EXPECT_EQ(html.find("cdn"), std::string::npos) << name;
    EXPECT_EQ(html.find(kMarkupPlan), std::string::npos) << name << ": the plan name is written escaped";
  }
  browserpages::PageServer server(pages);
  fs::create_directories(screenshots);
  const auto report = browserpages::open_in_browser(
      "pages", server.base_url(), {"deterministic_savings.html", "analytical_queries.html", "executions_usage.html"},
      screenshots);
  ASSERT_EQ(report.size(), 3u);
  // Traces per chart: four bars and the baseline line; two bars; two panels
  // of twelve bars and a baseline line each.
  const std::vector<std::vector<int>> traces = {{5, 5}, {2, 2}, {26, 26, 26}};
  for (std::size_t p = 0; p < 3; ++p) {
    const auto& page = report[p];
    const std::string name = page["name"];
    EXPECT_FALSE(page["timedOut"].get<bool>()) << name;
    for (const auto& line : page["console"]) EXPECT_NE(line["type"], "error") << name << ": " << line["text"];
    EXPECT_TRUE(page["pageErrors"].empty()) << name << page["pageErrors"].dump();
    EXPECT_TRUE(page["failedUrls"].empty()) << name << page["failedUrls"].dump();
    EXPECT_EQ(page["libraryScripts"], 1) << name;
    EXPECT_FALSE(page["pwned"].get<bool>()) << name;
    ASSERT_EQ(page["containers"].size(), traces[p].size()) << name;
    for (std::size_t i = 0; i < traces[p].size(); ++i) {
      EXPECT_EQ(page["containers"][i]["traces"], traces[p][i]) << name << " chart " << i;
      EXPECT_GT(page["containers"][i]["svgNodes"].get<int>(), 20) << name << " chart " << i;
    }
  }
  // Together with the earlier check that the raw name is not in the HTML, this shows that the name
  // was escaped and not dropped. Container 1 is the chart by plan.
  EXPECT_NE(report[0]["containers"][1]["text"].get<std::string>().find(kMarkupPlan), std::string::npos)
      << "the plan named like markup is a bar label";
  // Row 4 is the native row whose action is a list beginning with chart.
  EXPECT_NE(report[1]["containers"][1]["text"].get<std::string>().find("Charts"), std::string::npos);
  EXPECT_NE(report[2]["containers"][2]["text"].get<std::string>().find("Native SVO/SRO"), std::string::npos);
}

}  // namespace
