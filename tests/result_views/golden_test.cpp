// Whole outputs compared with stored pages, widget and table ids masked:
// the card grid, the carousel, the CSV block, an entity link and a styled
// table. scripts/regenerate-golden rewrites the stored pages.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/pretty_df.h"
#include "support/test_support.h"

namespace zembrota::result_views {
namespace {

// The root comes from ZEMBROTA_HOME. Without it the path is relative, so the stored pages are
// found only when the tests run from the directory that holds tests/.
std::filesystem::path golden_dir() {
  const char* home = std::getenv("ZEMBROTA_HOME");
  return std::filesystem::path(home ? home : ".") / "tests" / "result_views" / "golden";
}

// Puts the letter N in place of the digits of an id and keeps its prefix: pn_dash_table_17 becomes
// pn_dash_table_N and T_5 becomes T_N. T_ is matched inside longer words as well, so COUNT_12 in a
// page would turn into COUNT_N.
std::string masked(const std::string& html) {
  static const Regex ids(R"((pn_dash_[a-z]+_|T_)\d+)");
  return ids.replace(html, "\\1N");
}

void expect_golden(const std::string& name, const std::string& html) {
  testsupport::expect_golden_file(golden_dir() / name, masked(html));
}

// The cards differ in the fields they set: the first has support content and a confidence, the
// second an ask with markup characters and a token count, the third nothing but its view, which
// leaves the rest at the defaults.
ViewContentList three_cards() {
  ViewContentList list;
  pn_append_view_content(list, {.sentence_ask_text = "first ask", .element_to_render_as_view = "<p>one</p>",
                                .element_support_content = "<p>SQL Query: <code>SELECT 1</code></p>",
                                .answer_confidence = 0.9});
  pn_append_view_content(list, {.sentence_ask_text = "second <ask>", .element_to_render_as_view = "<p>two</p>",
                                .consumed_output_tokens = 20000});
  pn_append_view_content(list, {.element_to_render_as_view = "<p>three</p>"});
  return list;
}

TEST(Goldens, CardGrid) { expect_golden("grid.html", pn_render_views({}, 42, "ask", three_cards())); }

TEST(Goldens, Carousel) {
  // The cards and the other arguments are those of the grid test, so the two stored pages differ
  // by the render style alone.
  expect_golden("carousel.html", pn_render_views({}, 42, "ask", three_cards(), {.render_style = "rows with carousel"}));
}

TEST(Goldens, CsvBlock) {
  // The cells hold a comma inside a field, a text that looks like an element, and an empty value.
  ResultRows r{{"name", "amount"}, {{Value("Ann, Bo"), Value(1.5)}, {Value("<b>"), Value()}}};
  expect_golden("csv.html", csv_block_html(r));
}

TEST(Goldens, EntityLink) { expect_golden("entity_link.html", entity_link_html("customer", 7, "Tom & \"Jerry\"")); }

TEST(Goldens, StyledTable) {
  const Frame frame = Frame::from_rows({"city", "orders", "amount"},
                                       {{Value("Madrid"), Value(12), Value(1234.5)}, {Value("Lyon"), Value(3), Value(99.999)}});
  expect_golden("styled_table.html", pn_pretty_df(frame, {.show_bars = true}));
}

}  // namespace
}  // namespace zembrota::result_views
