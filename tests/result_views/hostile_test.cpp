// Hostile texts in a database value and a column alias, through every view:
// no element is written from them, they show as text.
#include <gtest/gtest.h>

#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"
#include "modules/nlp/platform/result_views/dashboard.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"

namespace zembrota::result_views {
namespace {

const char* const kHostile[] = {"<script>alert(1)</script>", "\"onmouseover=alert(1) x=\"", "</script><b>x</b>",
                                "'onerror='alert(1)", "<img src=x onerror=alert(1)>"};

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(HostileValues, NeverBecomeMarkupInAnyView) {
  for (const char* view : {"table", "editable-table", "totals-details", "list", "gallery", "image", "csv", "primary",
                           "kanban"}) {
    for (const char* hostile : kHostile) {
      ResultRows r{{hostile, "eid", "note"},
                   {{Value(hostile), Value(5), Value(std::string(hostile) + " **md**")},
                    {Value("x.png"), Value(6), Value("- " + std::string(hostile))}}};
      const std::string html = render_query_rows_as_dashboard_view_html(r, view, std::string("SELECT ") + hostile);
      // A quote of its own is harmless in element text; every payload that
      // could open an element or leave a double-quoted attribute is escaped.
      if (std::string(hostile).find_first_of("<\"") != std::string::npos) {
        EXPECT_EQ(html.find(hostile), std::string::npos) << view << " " << hostile;
      }
      static const Regex single_quoted_handler(R"re(<[^>]*onerror=')re");
      EXPECT_FALSE(single_quoted_handler.search(html).has_value()) << view;
      EXPECT_EQ(html.find("<script>alert"), std::string::npos) << view;
      EXPECT_EQ(html.find("<img src=x"), std::string::npos) << view;
      EXPECT_EQ(count_of(html, "<script"), count_of(html, "</script>")) << view << ": a script element was ended early";
    }
  }
}

TEST(HostileValues, AskTextAndBadInputOnTheCardPage) {
  ViewContentList list;
  pn_append_view_content(list, {.sentence_ask_text = kHostile[1], .maximum_columns_per_row = 1});
  const std::string page = pn_render_views({}, 1, kHostile[0], list, {.render_style = "rows with carousel"});
  for (const char* hostile : kHostile) EXPECT_EQ(page.find(hostile), std::string::npos) << hostile;
  // Invalid UTF-8, NaN and ids beyond 64 bits render without error.
  ResultRows r{{"big_number", "v"},
               {{Value("99999999999999999999999"), Value(std::nan(""))}, {Value("bad \xff\xfe"), Value(1e308)}}};
  for (const char* view : {"table", "list", "csv", "primary", "gallery"}) {
    ResultRows copy = r;
    EXPECT_NO_THROW(render_query_rows_as_dashboard_view_html(copy, view)) << view;
  }
}

}  // namespace
}  // namespace zembrota::result_views
