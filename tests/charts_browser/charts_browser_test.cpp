// Chart pages from demo-database rows, served with the chart library by the
// host on 127.0.0.1 and opened in headless chromium (puppeteer-core): every
// kind draws in its container, the console stays clean, and a hostile value
// shows as text. Screenshots land in the build folder (charts_screenshots/).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "browser_pages.h"
#include "build_paths.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/ext_assets.h"
#include "hostkit/http.h"
#include "modules/nlp/platform/result_views/charts/charts.h"
#include "support/demo_database.h"
#include "support/test_support.h"

namespace zembrota::result_views {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using browserpages::html_page;
using browserpages::open_in_browser;
using browserpages::PageServer;

// The demo database, made once for the binary.
hostkit::db::Engine& demo_engine() {
  static testsupport::TempDir dir;
  static hostkit::db::Engine engine = [] {
    hostkit::db::Engine e(hostkit::db::Url::parse("sqlite:///" + (dir.path() / "demo.db").string()));
    testsupport::copy_demo_database(dir.path() / "demo.db");
    hostkit::demo::ensure_demo_database(e);
    return e;
  }();
  return engine;
}

Frame rows_of(const std::string& sql) {
  auto result = demo_engine().connect()->execute(sql);
  return Frame::from_rows(result.columns, result.rows);
}

// The chart as an answer card holds it: the details section the chart
// request writes through the view, with the chart block inside.
std::string chart_fragment(const Frame& rows, ChartRequestOptions options) {
  std::vector<std::string> written;
  hostkit::View view{.w = [&](std::string_view html) { written.emplace_back(html); }};
  const std::string chart = pn_plot_chart_from_DataFrame(view, rows, options);
  return (written.size() > 0 ? written[0] : "") + chart + (written.size() > 1 ? written[1] : "");
}

// What every drawn page must show.
void expect_clean_drawn_page(const Json& page) {
  EXPECT_FALSE(page["timedOut"].get<bool>()) << "a chart container was never drawn";
  for (const auto& line : page["console"]) {
    const std::string text = line["text"];
    EXPECT_NE(line["type"], "error") << text;
    EXPECT_EQ(text.find("[PN Plotly]"), std::string::npos) << text;
  }
  EXPECT_TRUE(page["pageErrors"].empty()) << page["pageErrors"].dump();
  EXPECT_TRUE(page["failedUrls"].empty()) << page["failedUrls"].dump();
  EXPECT_EQ(page["dialogs"], 0);
  EXPECT_FALSE(page["pwned"].get<bool>());
  EXPECT_LE(page["libraryScripts"].get<int>(), 1) << "the loaders request the library once per page";
  ASSERT_FALSE(page["containers"].empty());
  for (const auto& c : page["containers"]) {
    EXPECT_GT(c["traces"].get<int>(), 0) << c["id"];
    EXPECT_GT(c["svgNodes"].get<int>(), 20) << c["id"];
    EXPECT_EQ(c["height"], 420) << c["id"];
  }
}

struct KindPage {
  std::string kind;
  std::string sql;
};

const std::string kPricesByCategory =
    "SELECT c.category_name, ROUND(AVG(p.unit_price), 2) AS avg_price, SUM(p.stock_quantity) AS stock, "
    "COUNT(*) AS products FROM product p JOIN category c ON c.eid = p.category_id GROUP BY c.category_name";
const std::string kProductPrices =
    "SELECT c.category_name, p.unit_price FROM product p JOIN category c ON c.eid = p.category_id";
const std::string kPricesByCategoryAndColor =
    "SELECT c.category_name, p.color, p.unit_price FROM product p JOIN category c ON c.eid = p.category_id";
const std::string kMonthlySales =
    "SELECT strftime('%Y-%m', order_date) AS month, ROUND(SUM(total_amount), 2) AS amount FROM \"order\" "
    "GROUP BY month ORDER BY month";

TEST(ChartsInTheBrowser, EveryKindAMixedPageAndAHostileValue) {
  const std::vector<KindPage> kinds = {
      {"bar", kPricesByCategory},          {"stacked", kPricesByCategory},
      {"line", kPricesByCategory},         {"area", kPricesByCategory},
      {"bar-horizontal", kPricesByCategory}, {"stacked-horizontal", kPricesByCategory},
      {"area-horizontal", kPricesByCategory}, {"bubble", kPricesByCategory},
      {"scatter", kPricesByCategory},      {"seasonal", kMonthlySales},
      {"trend", kMonthlySales},            {"pie", kPricesByCategory},
      {"donut", kPricesByCategory},        {"boxplot", kProductPrices},
      {"histogram", kProductPrices},       {"3d", kPricesByCategoryAndColor},
      {"heatmap", kPricesByCategoryAndColor}, {"crosstab", kPricesByCategory},
      {"radar", kPricesByCategory},        {"waterfall", kPricesByCategory},
      {"combo", kPricesByCategory},
  };
  std::map<std::string, std::string> pages;
  std::vector<std::string> fragments;
  for (const auto& k : kinds) {
    const std::string name = "kind-" + k.kind;
    pages[name] = chart_fragment(rows_of(k.sql), {.chart_types = {k.kind}});
    fragments.push_back(name);
  }
  const Frame hostile = Frame::from_columns(
      {{"category", {"</script><script>window.__pwned=1</script>", "<img src=x onerror=\"window.__pwned=1\">", "plain"}},
       {"amount", {3, 5, 7}}});
  pages["hostile"] = chart_fragment(hostile, {.chart_types = {"bar", "pie"}});
  fragments.push_back("hostile");
  pages["shell.html"] = html_page("answer", "");
  pages["mixed.html"] = html_page(
      "mixed", chart_fragment(rows_of(kPricesByCategory),
                              {.chart_types = {"bar", "pie", "line", "crosstab", "histogram", "bubble"}}));

  PageServer server(pages);
  const fs::path screenshots = fs::current_path() / "charts_screenshots";
  fs::create_directories(screenshots);

  const Json kinds_report = open_in_browser("fragments", server.base_url(), fragments, screenshots);
  ASSERT_TRUE(kinds_report.is_array());
  ASSERT_EQ(kinds_report.size(), fragments.size());
  for (const auto& page : kinds_report) {
    const std::string name = page["name"];
    SCOPED_TRACE(name);
    expect_clean_drawn_page(page);
    EXPECT_TRUE(fs::exists(screenshots / (name + ".png")));
    if (name == "kind-3d") {
      EXPECT_GT(page["containers"][0]["glCanvases"].get<int>(), 0);
    }
    if (name == "hostile") {
      // The values are shown as the texts they are.
      const std::string text = page["containers"][0]["text"];
      EXPECT_THAT(text, ::testing::HasSubstr("window.__pwned=1"));
    }
  }

  const Json mixed_report = open_in_browser("pages", server.base_url(), {"mixed.html"}, screenshots);
  ASSERT_TRUE(mixed_report.is_array());
  ASSERT_EQ(mixed_report.size(), 1u);
  expect_clean_drawn_page(mixed_report[0]);
  EXPECT_EQ(mixed_report[0]["containers"].size(), 3u) << "the grid, the pies and the crosstab";
  EXPECT_TRUE(fs::exists(screenshots / "mixed.html.png"));
}

// `zembrota ask --html` writes a page whose chart sentence holds a chart,
// with the chart library inline; opened in the browser (its base address
// pointing at the test server), the chart is drawn on the card's front and
// the knowledge graph on its back.
TEST(ChartsInTheBrowser, TheAskPageShowsItsChart) {
  PageServer server;
  testsupport::TempDir work;
  work.write("pn_config.ini", "[views]\nlocal_app_base_url = " + server.origin() + "\n");
  const fs::path page = work.path() / "ask.html";
  const std::string command = "cd '" + work.path().string() + "' && '" ZEMBROTA_BINARY "' ask --no-record --html '" +
                              page.string() + "' 'chart the average unit price per category' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string html = testsupport::read_file(page);
  EXPECT_THAT(html, ::testing::HasSubstr("Show/Hide Chart: bar"));
  EXPECT_THAT(html, ::testing::Not(::testing::HasSubstr(R"(<script src="/ext/zembrota/plotly.min.js"></script>)")))
      << "the library is inline: the page asks for nothing but itself";
  server.add("ask.html", html);

  const fs::path screenshots = fs::current_path() / "charts_screenshots";
  fs::create_directories(screenshots);
  const Json report = open_in_browser("pages", server.base_url(), {"ask.html"}, screenshots);
  ASSERT_TRUE(report.is_array());
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0]["libraryScripts"], 0);
  // The knowledge graph is on the card's back, which stays hidden (no
  // height) until the card flips, and it is drawn then, not before (a flip
  // drawing it: tests/ui/views.js); the front's chart is checked as any page.
  Json front = report[0];
  front["containers"] = Json::array();
  int graphs = 0;
  for (const auto& c : report[0]["containers"]) {
    if (c["id"].get<std::string>().rfind("pn_cause_effect_", 0) != 0) {
      front["containers"].push_back(c);
      continue;
    }
    ++graphs;
    EXPECT_FALSE(c["shown"].get<bool>()) << c["id"];
    EXPECT_EQ(c["traces"].get<int>(), 0) << c["id"] << ": drawn while hidden";
  }
  EXPECT_EQ(graphs, 1);
  expect_clean_drawn_page(front);
  ASSERT_EQ(front["containers"].size(), 1u);
  // The bars stand over the categories' names, not their ids.
  EXPECT_THAT(front["containers"][0]["text"].get<std::string>(), ::testing::HasSubstr("Accessories"));
}

}  // namespace
}  // namespace zembrota::result_views
