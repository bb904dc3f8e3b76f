// The confidence charts as fragments: messages when there is nothing to draw,
// heights, value labels, colours, the written-out look, and the library from
// the host.
#include <gtest/gtest.h>

#include "ledger_fixture.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/charts.h"
#include "modules/nlp/platform/result_views/charts/chart_html.h"

namespace {

namespace cl = zembrota::confidence_ledger;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ConfidenceCharts, NothingStampedGivesEachBuildersMessage) {
  std::string why;
  // The builders read the configured host database, so db has to stay alive although it is not
  // used again: its destructor unsets that database.
  auto db = ledgertest::LedgerDatabase::make(conntest::Server::Sqlite, /*old_tables=*/false, why);
  const std::string none = cl::empty_state_fragment("No answered sentences recorded yet.");
  // The markup is compared literally once; the checks below build their expected text with the
  // same helper and so test the choice of message.
  EXPECT_EQ(none, R"(<div style="padding:24px;color:var(--pn-text-tertiary,#6b7280);">No answered sentences recorded yet.</div>)");
  EXPECT_EQ(cl::build_confidence_by_month_chart_html(),
            cl::empty_state_fragment("No answered sentences recorded yet. Answers will appear here once the NL "
                                     "engine has processed questions."));
  EXPECT_EQ(cl::build_confidence_by_plan_chart_html(),
            cl::empty_state_fragment("No deterministic plan answers recorded yet."));
  // These six builders share the general message, while the month and plan charts above have their
  // own.
  for (const auto& fragment :
       {cl::build_confidence_by_method_type_chart_html(), cl::build_confidence_by_database_chart_html(),
        cl::build_plans_confidence_by_method_type_chart_html(),
        cl::build_confidence_by_database_method_type_chart_html(),
        cl::build_confidence_by_database_method_chart_html(),
        cl::build_plans_confidence_by_database_method_type_chart_html()})
    EXPECT_EQ(fragment, none);
}

TEST(ConfidenceCharts, BarChartHeightsLabelsAndLook) {
  struct Case {
    std::size_t labels;
    int height;
  };
  // The heights fit 70 pixels for each bar plus 100, with a floor of 400. Four bars would give 380
  // and are raised to 400, five give 450 and ten give 800.
  for (const Case c : {Case{1, 400}, Case{4, 400}, Case{5, 450}, Case{10, 800}}) {
    // The label text is the same for every bar, since just the number of bars matters for the
    // height.
    const std::vector<std::string> labels(c.labels, "x");
    const std::vector<double> values(c.labels, 0.5);
    const std::string html = cl::_build_confidence_bar_chart_html(labels, values, {.title = "T", .xaxis_title = "X",
                                                                                   .empty_message = "none"});
    EXPECT_TRUE(contains(html, "style=\"height:" + std::to_string(c.height) + "px; width:100%;\"")) << c.labels;
  }
  const std::string html = cl::_build_confidence_bar_chart_html(
      {"a", "b", "c"}, {0.853, 1.0, 0.0}, {.title = "T", .xaxis_title = "X", .empty_message = "none", .bar_color = "#52c41a"});
  // Labels are percentages with one decimal, so 0.853 becomes 85.3%. A zero gets an empty label
  // but keeps its place in the list, so that the texts stay aligned with the bars.
  EXPECT_TRUE(contains(html, R"("text": ["85.3%", "100.0%", ""])")) << html;
  EXPECT_TRUE(contains(html, R"("color": "#52c41a")"));
  // The axis ends a little beyond 1.0, so a full bar stops short of the edge and its label has
  // room.
  EXPECT_TRUE(contains(html, R"("range": [0, 1.08])"));
  // Plotly puts the first category of a vertical axis at the bottom, so without the reversal the
  // list would read upwards.
  EXPECT_TRUE(contains(html, R"("autorange": "reversed")")) << "the first label at the top";
  EXPECT_TRUE(contains(html, R"("displaylogo": false, "showSendToCloud": false)")) << html.substr(0, 200);
  // The white look is written into the figure; the browser library has no
  // named templates.
  EXPECT_TRUE(contains(html, R"("plot_bgcolor": "white")"));
  EXPECT_FALSE(contains(html, "\"plotly_white\""));
  // The fragment must carry the local library address, but neither a CDN address nor a script tag
  // with a src of its own.
  EXPECT_TRUE(contains(html, std::string(zembrota::result_views::PN_LOCAL_PLOTLY_URL)));
  EXPECT_FALSE(contains(html, "cdn"));
  EXPECT_FALSE(contains(html, "<script src"));
}

TEST(ConfidenceCharts, CrossTableHeightsAndColours) {
  std::string why;
  auto db = ledgertest::LedgerDatabase::make(conntest::Server::Sqlite, /*old_tables=*/false, why);
  // Three databases, because the chart heights checked below grow with the number of databases and
  // not with the number of methods.
  db->run("INSERT INTO pn_dbconnector (eid, database_alias) VALUES (50, 'a'), (51, 'b'), (52, 'c')");
  db->run("INSERT INTO pn_nlsentence (eid, nl_sentence) VALUES (10, 's')");
  std::string answers, links, connectors;
  // Nine methods on three databases: the ninth takes the first colour again.
  const char* methods[] = {"native_svo_sro", "deterministic_plan", "tool_chainer", "agentic_plan_deterministic_exec",
                           "workflow_agent", "direct_llm",         "pandasai",     "dataset_set_operation", "zz_other"};
  // Answer i + 1 uses method i and connector 50 + i % 3, so each database gets three answers: a
  // has 1, 4 and 7. All are linked to sentence 10, because the report leaves out answers without a
  // live sentence.
  for (int i = 0; i < 9; ++i) {
    const std::string eid = std::to_string(i + 1);
    // The comma goes before every tuple but the first. The type 'something' is deliberately not a
    // known one, which the colour checks further down need.
    answers += std::string(i ? ", " : "") + "(" + eid + ", '2025-01-01', 0.5, 'something', '" + methods[i] + "')";
    links += std::string(i ? ", " : "") + "(10, " + eid + ")";
    connectors += std::string(i ? ", " : "") + "(" + eid + ", " + std::to_string(50 + i % 3) + ")";
  }
  db->run("INSERT INTO pn_nlanswer (eid, creation_date, pn_answer_confidence, pn_answering_method_type, "
          "pn_answering_method) VALUES " + answers);
  db->run("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES " + links);
  db->run("INSERT INTO connects_via_db_connection (eid_from, eid_to) VALUES " + connectors);

  const std::string by_method = cl::build_confidence_by_database_method_chart_html();
  // Three databases at 110 pixels are 330, and 100 more make 430.
  EXPECT_TRUE(contains(by_method, "height:430px")) << "three databases, 110 pixels each";
  // zz_other has no label and is therefore named by its raw value. Coming ninth, it also shows
  // that the palette has eight colours before it repeats.
  EXPECT_TRUE(contains(by_method, R"("name": "zz_other", "marker": {"color": "#1677ff"})")) << by_method;
  // A type that is none of the three labels: the fallback colours.
  EXPECT_TRUE(contains(cl::build_confidence_by_database_method_type_chart_html(), R"("color": "#888888")"));
  // The plan charts have a fallback colour of their own, so the same unknown type is drawn
  // differently here.
  EXPECT_TRUE(contains(cl::build_plans_confidence_by_database_method_type_chart_html(), R"("color": "#722ed1")"));
  // Of the nine methods, four are plan-manager methods. They sit at i = 1 to 4, on connectors 51,
  // 52, 50 and 51, so the filter still leaves three databases.
  EXPECT_TRUE(contains(cl::build_plans_confidence_by_database_method_type_chart_html(), "height:360px"))
      << "plan-manager methods on three databases, 80 pixels each";
}

}  // namespace
