// Styled, plain and Markdown tables; contrast colours; column display names;
// digit grouping.
#include <gtest/gtest.h>

#include "modules/nlp/platform/result_views/number_text.h"
#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::result_views {
namespace {

// One text column and one number column. 1234.5678 needs grouping and rounding, 2.0 needs padding
// to two decimals, and "<b>" shows whether cell text is escaped.
Frame sample() {
  return Frame::from_rows({"name", "amount"}, {{Value("Ann"), Value(1234.5678)}, {Value("<b>"), Value(2.0)}});
}

TEST(PrettyDf, StyledByDefaultWithTwoDecimalsAndColours) {
  const std::string html = pn_pretty_df(sample());
  // rfind with position 0 is a starts-with test: nothing may stand before the style element.
  EXPECT_EQ(html.rfind("<style type=\"text/css\">", 0), 0u);
  EXPECT_NE(html.find("td:hover { background-color: #ffffb3; }"), std::string::npos);
  EXPECT_NE(html.find("th.row_heading { background-color: #F9FFFF; }"), std::string::npos);
  EXPECT_NE(html.find(">1,234.57</td>"), std::string::npos);
  EXPECT_NE(html.find(">2.00</td>"), std::string::npos);
  EXPECT_NE(html.find(">&lt;b&gt;</td>"), std::string::npos);
  // Row headings are the row's index counted from zero, so the second row is row1 and shows 1.
  EXPECT_NE(html.find("class=\"row_heading level0 row1\" >1</th>"), std::string::npos);
  EXPECT_NE(html.find("_row0_col0 { color: #"), std::string::npos) << "a colour per distinct text";
  EXPECT_EQ(html.find("_col1 {"), std::string::npos) << "numbers are not coloured";
  // Cuts 28 characters: the 21 of the searched text, the six digits of the colour and one more.
  // The cut begins after the table's id, so the id plays no part in the comparison.
  const auto colour_of_ann = [](const std::string& h) { return h.substr(h.find("_row0_col0 { color: #"), 28); };
  EXPECT_EQ(colour_of_ann(pn_pretty_df(sample())), colour_of_ann(html)) << "the same value, the same colour";
}

TEST(PrettyDf, PlainMarkdownAndFallbacks) {
  const std::string plain = pn_pretty_df(sample(), {.df_styles_to_apply = {""}});
  EXPECT_EQ(plain.find("<style"), std::string::npos);
  EXPECT_NE(plain.find("1,234.57"), std::string::npos) << "two decimals in every HTML form";
  // In this option "html" selects the Markdown table; the HTML forms come without it.
  const std::string md = pn_pretty_df(sample(), {.output_format = "html"});
  EXPECT_NE(md.find("| name"), std::string::npos);
  // The first "<" found is the one of the cell "<b>", which shows that the Markdown form does not
  // escape cell text.
  EXPECT_EQ(md.find("<"), md.find("<b>")) << "no markup but the cell's own text";
  const std::string bad_bar = pn_pretty_df(sample(), {.include_bars_on_columns = {"name"}});
  EXPECT_EQ(bad_bar.find("<style"), std::string::npos) << "a bar on a text column gives the plain table";
  // A styled table has a closing style tag of its own, so finding none means that the refused
  // colour led to a table without any style element.
  const std::string bad_color = pn_pretty_df(sample(), {.include_bars_on_columns = {"amount"}, .bars_color = "red;}</style>"});
  EXPECT_EQ(bad_color.find("</style>"), std::string::npos);
  // No column is named here, and the text column does not force the plain table as it does above.
  // 1234.5678 is the largest amount, so its bar fills 100.0% of the cell.
  const std::string bars = pn_pretty_df(sample(), {.show_bars = true, .bars_color = "#ff0000"});
  EXPECT_NE(bars.find("linear-gradient(90deg, transparent 0.0%, #ff0000 0.0%, #ff0000 100.0%"), std::string::npos) << bars;
  // Of two columns with the same name the first is kept by default, so the 2 disappears unless
  // removal is switched off.
  const Frame twice = Frame::from_rows({"a", "a"}, {{Value(1), Value(2)}});
  EXPECT_EQ(pn_pretty_df(twice).find(">2</td>"), std::string::npos);
  EXPECT_NE(pn_pretty_df(twice, {.remove_duplicate_columns = false}).find(">2</td>"), std::string::npos);
  const Frame empty = Frame::from_rows({"a"}, {});
  EXPECT_NE(pn_pretty_df(empty).find("<tbody>\n</tbody>"), std::string::npos);
}

TEST(PrettyDf, ContrastAndDisplayNames) {
  // The greys 7f (127) and 80 (128) sit on either side of the switch from white to black text. The
  // leading "#" may be missing or doubled, and the last two of eight digits do not make the colour
  // unreadable; three-digit colours throw.
  const std::pair<const char*, const char*> colours[] = {
      {"#ff0000", "white"}, {"808080", "black"}, {"##7f7f7f", "white"}, {"#ffffff80", "black"}};
  for (const auto& [hex, expected] : colours) EXPECT_EQ(get_contrast_color(hex), expected) << hex;
  EXPECT_THROW(get_contrast_color("#fff"), std::invalid_argument);
  // Underscores and hyphens become blanks and only the first letter stays a capital, but a label
  // with a digit such as ROW2 is left as it is.
  const std::pair<const char*, const char*> names[] = {
      {"ITEM_NAME", "Item name"}, {"item_name", "Item name"}, {"start-date", "Start date"}, {"Item name", "Item name"},
      {"SALES", "Sales"}, {"ROW2", "ROW2"}};
  for (const auto& [label, expected] : names) EXPECT_EQ(pn_humanize_column_name(label), expected) << label;
}

TEST(NumberText, GroupsOfThree) {
  // The minus sign does not count as a digit, so -3000 gets one comma, and 999 gets none.
  const std::pair<std::int64_t, const char*> whole[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"},
                                                         {-3000, "-3,000"}, {1234567, "1,234,567"}};
  for (const auto& [n, expected] : whole) EXPECT_EQ(group_thousands(n), expected);
  EXPECT_EQ(format_grouped_fixed(1234.5), "1,234.50");
  EXPECT_EQ(format_grouped_fixed(-1234567.891), "-1,234,567.89");
  // 0.125 is exact in binary, so this is a true tie between 0.12 and 0.13, and the even digit
  // wins.
  EXPECT_EQ(format_grouped_fixed(0.125), "0.12");
  EXPECT_EQ(format_grouped_fixed(std::nan("")), "nan");
}

}  // namespace
}  // namespace zembrota::result_views
