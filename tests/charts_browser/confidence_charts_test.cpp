// The confidence report's chart fragments, put together on one page as the
// report shows them, draw in headless chromium with the library the host
// serves: nothing is fetched from elsewhere and the library loads once.
#include <gtest/gtest.h>

#include <filesystem>

#include "browser_pages.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/charts.h"

namespace {

namespace cl = zembrota::confidence_ledger;
namespace fs = std::filesystem;

// Three stamped answers on two connectors.
class StampedAnswers {
 public:
  StampedAnswers() {
    db_.run("INSERT INTO pn_dbconnector (eid, database_alias) VALUES (50, 'warehouse'), (51, 'crm')");
    db_.run("INSERT INTO pn_nlsentence (eid, nl_sentence) VALUES (10, 'a')");
    db_.run("INSERT INTO pn_nlanswer (eid, creation_date, pn_answer_confidence, pn_answering_method_type, "
            "pn_answering_method) VALUES (1, '2025-03-05 10:00:00', 0.9, 'deterministic', 'native_svo_sro'), "
            "(2, '2025-04-20 08:00:00', 0.55, 'probabilistic', 'direct_llm'), "
            "(3, '2025-04-21 08:00:00', 0.8, 'deterministic', 'tool_chainer')");
    db_.run("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (10, 1), (10, 2), (10, 3)");
    db_.run("INSERT INTO connects_via_db_connection (eid_from, eid_to) VALUES (1, 50), (2, 51), (3, 50)");
  }

 private:
  browserpages::HostDatabase db_;
};

TEST(ConfidenceChartsInTheBrowser, AReportPageOfSeveralFragmentsDraws) {
  // Beside the other chart screenshots (the answers' fixture moves the working folder).
  const fs::path screenshots = fs::current_path() / "charts_screenshots";
  StampedAnswers answers;
  const std::string fragments = cl::build_confidence_by_month_chart_html() +
                                cl::build_confidence_by_database_method_chart_html() +
                                cl::build_plans_confidence_by_database_method_type_chart_html() +
                                cl::build_confidence_by_plan_chart_html();
  ASSERT_EQ(fragments.find("cdn"), std::string::npos);
  browserpages::PageServer server({{"report.html", browserpages::html_page("confidence", fragments)}});
  fs::create_directories(screenshots);
  const auto report = browserpages::open_in_browser("pages", server.base_url(), {"report.html"}, screenshots);
  ASSERT_EQ(report.size(), 1u);
  const auto& page = report[0];
  browserpages::expect_drawn_cleanly(page);
  ASSERT_EQ(page["containers"].size(), 3u) << "the plan chart has nothing to draw: a message instead";
  const int heights[] = {400, 400, 300};  // the least heights: two months, two databases, one database
  const int traces[] = {1, 3, 1};
  for (int i = 0; i < 3; ++i) {
    const auto& c = page["containers"][i];
    EXPECT_EQ(c["height"], heights[i]) << i;
    EXPECT_EQ(c["traces"], traces[i]) << i;
    EXPECT_GT(c["svgNodes"].get<int>(), 20) << i;
  }
  EXPECT_NE(page["containers"][0]["text"].get<std::string>().find("90.0%"), std::string::npos)
      << "value labels are drawn beside the bars";
}

}  // namespace
