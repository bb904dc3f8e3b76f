// Any answer content as HTML: the shapes it recognises, the tables it
// collects, and that nothing a model, a tool or a database wrote passes as
// markup.
#include <gtest/gtest.h>

#include "modules/nlp/answering/action_executor/content_html.h"
#include "modules/nlp/answering/action_executor/pipe_table.h"
#include "modules/nlp/platform/result_views/widget_ids.h"
#include "support/test_support.h"

namespace ae = zembrota::action_executor;
using zembrota::Frame;
using zembrota::compat::PyValue;

namespace {

// Passing no list is allowed; the tables are then drawn but not collected.
std::string html(const ae::Content& c, std::vector<Frame>* tables = nullptr) {
  return ae::pn_reformat_content_as_html(c, tables);
}
// The frame around content that was rendered. Error results do not have it and start directly with
// their paragraph.
std::string wrapped(const std::string& inner) { return R"(<div class="formatted-result">)" + inner + "</div>"; }
PyValue text(const std::string& s) { return PyValue::str(s); }
bool has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// Walks through the kinds of value and the texts that are read as one. A nested list becomes a
// table only if its rows are non-empty and equally long.
TEST(ContentHtml, ShowsEachKindOfValue) {
  EXPECT_EQ(html(text("")), wrapped(""));
  // Empty lists and tuples show as nothing, like the empty text, whereas None further down shows
  // as a word.
  EXPECT_EQ(html(PyValue::list()), wrapped(""));
  EXPECT_EQ(html(PyValue::tuple()), wrapped(""));
  EXPECT_EQ(html(PyValue::integer(3)), wrapped("3"));
  EXPECT_EQ(html(PyValue()), wrapped("None"));
  EXPECT_EQ(html(PyValue::boolean(true)), wrapped("True"));

  // JSON's null is shown in Python's form, so this output can equal that of the literal notation
  // below.
  const std::string from_json = html(text(R"({"a": 1, "b": null})"));
  EXPECT_TRUE(has(from_json, "Key</th>"));
  EXPECT_TRUE(has(from_json, R"(font-weight: bold; vertical-align: top;">a</td>)"));
  // Plain values go straight into their cell; the frame is put around the whole result and not
  // repeated inside.
  EXPECT_TRUE(has(from_json, R"(vertical-align: top;"><div class="formatted-result">)") == false);
  EXPECT_TRUE(has(from_json, R"(vertical-align: top;">1</td>)"));
  EXPECT_TRUE(has(from_json, R"(vertical-align: top;">None</td>)"));
  EXPECT_EQ(html(text("{'a': 1, 'b': None}")), from_json) << "literal notation reads the same";
  // Looks like a mapping, but neither reader accepts it, so the text is shown as it is without
  // raising an error.
  EXPECT_EQ(html(text("{not: json, nor literal}")), wrapped("{not: json, nor literal}"));

  const std::string rows = html(text("[[1, 2], [3, 4]]"));
  EXPECT_TRUE(has(rows, "table table-striped"));
  EXPECT_TRUE(has(rows, "<th>Column 1</th>"));
  EXPECT_TRUE(has(rows, "<th>Column 2</th>"));
  EXPECT_FALSE(has(rows, "<th></th>")) << "no index";
  // Rows of two and one cells do not line up, so the lists are drawn as indented blocks. Two empty
  // rows and a list of mappings take the same path.
  EXPECT_TRUE(has(html(text("[[1, 2], [3]]")), "margin-left: 10px; border-left"));
  EXPECT_TRUE(has(html(text("[[], []]")), "margin-left: 10px; border-left"));
  const std::string list_of_maps = html(text(R"([{"a": 1}, {"b": 2}])"));
  EXPECT_TRUE(has(list_of_maps, "margin-left: 10px; border-left"));
  EXPECT_EQ(list_of_maps.find("Key</th>") != std::string::npos, true);

  Frame frame = Frame::from_rows({"name", "n"}, {{zembrota::Value("x"), zembrota::Value(1)}});
  const std::string table = html(frame);
  EXPECT_TRUE(has(table, R"(class="dataframe table table-striped")"));
  EXPECT_TRUE(has(table, "<td>x</td>"));
}

// Follows pipe tables from the reply to the styled HTML and into the caller's list, then checks
// the reader's own rules.
TEST(ContentHtml, ReadsPipeTablesAndCollectsThem) {
  std::vector<Frame> tables;
  const std::string reply = "Here are the totals:\n\n| Region | Total |\n|---|---:|\n| North | 10 |\n| South | 20 |\n\nDone.";
  // Styled tables take element ids that never repeat in a process; the same
  // seed gives both renderings the same ids.
  zembrota::result_views::seed_widget_ids(21);
  const std::string out = html(text(reply), &tables);
  // Stops the test if nothing was collected, since the checks below read the first table.
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].column_names(), (std::vector<std::string>{"Region", "Total"}));
  EXPECT_EQ(tables[0].rows(), 2u);
  // The index label of the first row is 1, while at(0, ...) below addresses the same row by
  // position. Code that mixes the two would be off by one row.
  EXPECT_EQ(tables[0].index().at(0), zembrota::Value(1)) << "rows keep the reader's numbering";
  EXPECT_EQ(tables[0].at(0, "Region"), zembrota::Value("North"));
  EXPECT_TRUE(has(out, "<p>Here are the totals:</p>"));
  EXPECT_TRUE(has(out, ">South</td>")) << "the table is drawn as a styled table";
  EXPECT_TRUE(has(out, "<p>Done.</p>"));
  zembrota::result_views::seed_widget_ids(21);
  EXPECT_EQ(html(text(reply)), out) << "without a list nothing is collected, the HTML is the same";

  // Headers are shown humanized, as result tables show them; the collected
  // table keeps the names as written.
  tables.clear();
  const std::string raw = html(text("| region_name | total-sales |\n|---|---|\n| North | 10 |"), &tables);
  EXPECT_TRUE(has(raw, ">Region name</th>")) << raw;
  EXPECT_TRUE(has(raw, ">Total sales</th>")) << raw;
  EXPECT_FALSE(has(raw, "region_name")) << raw;
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].column_names(), (std::vector<std::string>{"region_name", "total-sales"}));

  tables.clear();
  // Only the effect on the list matters here, so the HTML is dropped.
  html(text("| a | b |\n|---|---|"), &tables);
  EXPECT_TRUE(tables.empty()) << "header and separator only: shown, not collected";
  // Without a separator the cells are typed.
  Frame typed = ae::read_pipe_table({"| n | x |", "| 1 | 2.5 |", "| 2 | |"});
  EXPECT_EQ(typed.at(0, "n"), zembrota::Value(1));
  EXPECT_EQ(typed.at(0, "x"), zembrota::Value(2.5));
  // Three cells under one header are refused with an exception. The HTML path below does not pass
  // it on but shows the two lines as a paragraph.
  EXPECT_THROW(ae::read_pipe_table({"| a |", "| 1 | 2 | 3 |"}), std::invalid_argument);
  EXPECT_TRUE(has(html(text("| a |\n| 1 | 2 | 3 |")), "<p>| a |<br>| 1 | 2 | 3 |</p>")) << "a rejected block shows its lines";
}

// A pipe at the start or the end makes a table line. A pipe only in the middle does so just
// together with dashes, and dashes without a pipe do not.
TEST(ContentHtml, TellsTableLinesFromProse) {
  struct Case {
    std::string line;
    bool table;
  };
  const Case cases[] = {{"red | blue", false}, {"| a", true}, {"a |", true}, {"a --- | b", true}, {"---", false}};
  for (const Case& c : cases) {
    // Each line is doubled, so a block has two lines to work with and the verdict rests on the
    // shape of the line.
    const std::string out = html(text(c.line + "\n" + c.line));
    EXPECT_EQ(has(out, "<table"), c.table) << c.line << "\n" << out;
  }
  // A blank line vanishes from prose: both lines end in one block.
  EXPECT_EQ(html(text("one\n\ntwo")), wrapped("<p>one<br />\ntwo</p>\n"));
}

// Sends markup through each route content can take: prose, Markdown, mappings, lists, pipe tables
// and frames. A case passes when the listed fragments are missing from the output; their escaped
// form may still be there to read.
TEST(ContentHtml, EscapesWhatModelsToolsAndDatabasesWrote) {
  struct Case {
    std::string name;
    ae::Content content;
    std::vector<std::string> absent;
  };
  // The frame case uses "<th>" as a column name, so an unescaped header would give "<th><th>", and
  // its cell checks the values separately.
  const std::vector<Case> cases = {
      {"a script in prose", text("Look: <script>alert(1)</script> and | a table |"), {"<script", "</script"}},
      {"chart markers are no passport", text("<div class=\"plotly-graph-div\"><script>x()</script></div>"), {"<script", "<div class=\"plotly"}},
      {"raw HTML in Markdown", text("Hello <img src=x onerror=alert(1)> **bold**"), {"<img src=x", "<img"}},
      {"an HTML block in Markdown", text("<iframe src=\"https://evil\"></iframe>\n\nafter"), {"<iframe"}},
      {"a javascript link", text("[click](javascript:alert(1))"), {"javascript:"}},
      {"an image source", text("x.png\" onerror=\"alert(1)"), {"\" onerror=\""}},
      {"a mapping key", text(R"({"<b>key</b>": "<i>v</i>"})"), {"<b>key", "<i>v"}},
      {"a table cell", text("| h |\n|---|\n| <script>bad()</script> |"), {"<script"}},
      {"a row cell", PyValue::list({PyValue::list({text("<svg onload=x>")})}), {"<svg"}},
      {"a frame cell", Frame::from_rows({"<th>"}, {{zembrota::Value("<script>")}}), {"<script>", "<th><th>"}},
      {"a plain text that reads as no structure", text("[<script>]"), {"<script"}},
  };
  for (const Case& c : cases) {
    const std::string out = html(c.content);
    for (const auto& bad : c.absent) EXPECT_FALSE(has(out, bad)) << c.name << ":\n" << out;
  }
  // Our own renderers' HTML passes as it is.
  EXPECT_EQ(html(ae::TrustedHtml{"<div id=\"c\"></div><script>Plotly.newPlot()</script>"}),
            wrapped("<div id=\"c\"></div><script>Plotly.newPlot()</script>"));
  // The extension is matched regardless of case and the trailing blank is removed. A path outside
  // the chart folder is only referenced as a source, so no such file has to exist.
  EXPECT_EQ(html(text("pic.PNG ")),
            wrapped(R"(<div style="margin:10px;"><img src="pic.PNG" style="max-width:100%; border:1px solid #ddd;"></div>)"));
}

// Covers the one folder whose images are read into the page and then deleted, and two paths that
// must not end that way.
TEST(ContentHtml, EmbedsAndRemovesChartImagesOnlyFromTheChartFolder) {
  testsupport::TempDir dir;
  // The chart folder is a relative path, so the working directory has to be the temporary folder
  // before anything is rendered.
  testsupport::ScopedCwd cwd(dir.path());
  const auto chart = dir.write(std::string(ae::kChartImageFolder) + "c1.png", "PNGDATA");
  const auto outside = dir.write("elsewhere/c2.png", "OTHER");
  // The data URL carries the bytes written above in base64, so the page does not need the file any
  // more.
  EXPECT_EQ(html(text(std::string(ae::kChartImageFolder) + "c1.png")),
            wrapped(R"(<img src="data:image/png;base64,UE5HREFUQQ==">)"));
  // Rendering removes the image, so the same path works once; a second rendering would find the
  // file missing, like the last check of this test.
  EXPECT_FALSE(std::filesystem::exists(chart));
  // The three parent steps climb out of the chart folder and reach the existing second file.
  // Starting with the folder's name is not enough: the path becomes an ordinary image source and
  // the file stays.
  const std::string escaped = html(text(std::string(ae::kChartImageFolder) + "../../../elsewhere/c2.png"));
  EXPECT_TRUE(has(escaped, "<img src=\"assets/images/pandasai_charts/../../../elsewhere/c2.png\"")) << escaped;
  EXPECT_TRUE(std::filesystem::exists(outside)) << "a file outside the folder is never read or removed";
  // A missing chart gives the error paragraph as the whole result, without the usual frame.
  EXPECT_EQ(html(text(std::string(ae::kChartImageFolder) + "missing.png")).rfind("<p>Error formatting content: ", 0), 0u);
}

// Nesting is bounded. The text is well-formed JSON, 150 mappings deep, and depth alone turns it
// into the error paragraph, unlike unreadable text, which is shown as it is.
TEST(ContentHtml, StopsAtStructuresNestedTooDeeply) {
  std::string deep;
  for (int i = 0; i < 150; ++i) deep += "{\"a\": ";
  // Closes as many braces as the loop opened, so that the text does not fail for being incomplete.
  deep += "1" + std::string(150, '}');
  EXPECT_EQ(html(text(deep)).rfind("<p>Error formatting content: ", 0), 0u);
}

}  // namespace
