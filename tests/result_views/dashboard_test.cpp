// The dashboard steps on the worked cases: view types, serialisation,
// display names, cells (links, Markdown), numbers, readers, the key map and
// primary items, and the CSV block.
#include <gtest/gtest.h>

#include "hostkit/i18n.h"

#include "hostkit/demo/demo.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/dashboard.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/headers.h"
#include "modules/nlp/platform/result_views/number_text.h"
#include "modules/nlp/platform/result_views/widget_ids.h"
#include "support/test_support.h"

namespace zembrota::result_views {
namespace {

// Building a std::string first makes the cell hold text. A bare char pointer converts implicitly
// to bool in C++, so handing the literal straight to Value could select another overload.
Value text(const char* t) { return Value(std::string(t)); }

// Known names match whatever their case, whether joined by a space, "_" or "-", and with or
// without a "view" suffix: "LIST-VIEW" gives "list". A name that is not recognised comes back
// unchanged if it is one word ("kanban", "TABLE", "table_view") but falls back to "table" if it
// holds a space or hyphen ("two words", "my-view"). A missing or blank name is also "table".
TEST(ViewTypes, ResolvedFromFreeFormNames) {
  const std::pair<std::optional<std::string_view>, const char*> cases[] = {
      {std::nullopt, "table"},  {"", "table"},           {"   ", "table"},          {"List View", "list"},
      {"list_view", "list"},    {"LIST-VIEW", "list"},   {" list ", "list"},        {"Images", "image"},
      {"image view", "image"},  {"imagesView", "image"}, {"mul_edit", "editable-table"},
      {"Editable Table View", "editable-table"},          {"Total Details", "totals-details"},
      {"CSV", "csv"},           {"table view", "table"}, {"Table", "Table"},        {"TABLE", "TABLE"},
      {"table_view", "table_view"}, {"view", "view"},    {"viewview", "viewview"},  {"my-view", "table"},
      {"two words", "table"},   {"primary", "primary"},  {"kanban", "kanban"},
  };
  // The message tests raw before dereferencing it, because the first case is an empty optional and
  // reading that would be undefined behaviour.
  for (const auto& [raw, expected] : cases)
    EXPECT_EQ(resolve_dashboard_view_type(raw), expected) << (raw ? std::string(*raw) : "(none)");
}

// The check for no rows comes before the choice of view, so the same message appears for "kanban",
// which names no known view, as for "table". The later cases each hold one row and so get past
// that check to the messages of the single views.
TEST(Dispatch, EmptyRowsAndPrimaryMessages) {
  for (const char* type : {"table", "csv", "primary", "kanban", "gallery"}) {
    // The result is built anew for each type, so no pass depends on what an earlier render call
    // did to its argument.
    ResultRows empty{{"a"}, {}};
    EXPECT_EQ(render_query_rows_as_dashboard_view_html(empty, type), "No results found for this ask. (1).") << type;
  }
  // The inner braces make one row without cells. The result therefore counts as non-empty and
  // reaches the primary view, which then reports the missing column.
  ResultRows no_columns{{}, {{}}};
  EXPECT_EQ(render_query_rows_as_dashboard_view_html(no_columns, "primary"), "Primary view requires at least one result column.");
  // A plain word is neither a link nor an id, so the row yields no primary item. One row alone is
  // not enough for this view.
  ResultRows words{{"name"}, {{text("x")}}};
  EXPECT_EQ(render_query_rows_as_dashboard_view_html(words, "primary"), "No primary objects returned.");
  ResultRows images{{"name"}, {{text("x")}}};
  EXPECT_EQ(render_query_rows_as_dashboard_view_html(images, "image"), "No images found for this ask.");
}

// Headers and cells are HTML-escaped, fields are joined by commas and lines by <br/>. A comma
// inside a cell is kept without quoting and a null becomes empty text. The first row thus reads
// "x,y,": the cell "x,y", the separator, then nothing for the null.
TEST(Dispatch, CsvBlockEscapesHeadersAndKeepsCommas) {
  ResultRows r{{"a<b", "c"}, {{text("x,y"), Value()}, {text("<b>"), Value(3)}}};
  const std::string csv = csv_block_html(r);
  EXPECT_EQ(csv, "<div style=\"" + DASHBOARD_WIDGET_BASE_STYLE + "\">a&lt;b,c<br/>x,y,<br/>&lt;b&gt;,3</div>");
}

TEST(Dispatch, EditableAndTotalsRenderTheTable) {
  // Widget ids go into the HTML, so the generator is seeded with the same number before each
  // render. Without the repeated seed in the loop the ids would move on and the whole-string
  // comparison would fail although the tables are alike.
  seed_widget_ids(7);
  ResultRows a{{"n"}, {{Value(1)}}};
  const std::string table = render_query_rows_as_dashboard_view_html(a, "table");
  for (const char* type : {"editable", "Total Details"}) {
    seed_widget_ids(7);
    ResultRows b{{"n"}, {{Value(1)}}};
    EXPECT_EQ(render_query_rows_as_dashboard_view_html(b, type), table) << type;
  }
}

TEST(Serialisation, NamesFromFrameStatementOrRows) {
  using data_substrate::PN_Rset;
  using data_substrate::RsetRows;
  {
    // With neither frame names nor a statement, the columns are named by position, counting from
    // 1.
    PN_Rset rset(RsetRows{hostkit::db::Row{Value(10), text("a")}, hostkit::db::Row{Value(11), text("b")}}, Frame());
    const ResultRows r = serialize_query_rset_rows(rset);
    EXPECT_EQ(r.columns, (std::vector<std::string>{"col_1", "col_2"}));
    EXPECT_EQ(r.rows.size(), 2u);
  }
  {
    // The frame has no names here, so the aliases of the statement supply "a" and "b". The widest
    // row has three values, one more than the statement names, and the extra position becomes
    // "col_3". The one-value row is filled up to the same width, so code that indexes a row by
    // column stays within bounds.
    PN_Rset rset(RsetRows{hostkit::db::Row{Value(1), Value(2), Value(3)}, hostkit::db::Row{Value(4)}}, Frame(),
                 "SELECT x AS a, y AS b FROM t");
    const ResultRows r = serialize_query_rset_rows(rset);
    EXPECT_EQ(r.columns, (std::vector<std::string>{"a", "b", "col_3"}));
    ASSERT_EQ(r.rows[1].size(), 3u) << "a short row is padded with nulls";
    EXPECT_TRUE(r.rows[1][2].is_null());
  }
  {
    // Repeated names keep one value per position.
    PN_Rset rset(RsetRows{hostkit::db::Row{Value(1), Value(2)}}, Frame::from_rows({"x", "x"}, {{Value(1), Value(2)}}));
    const ResultRows r = serialize_query_rset_rows(rset);
    EXPECT_EQ(r.columns, (std::vector<std::string>{"x", "x"}));
    // Both values survive under the name "x". Rows are therefore read by position, since a lookup
    // by name could not tell the two apart.
    EXPECT_EQ(r.rows[0], (std::vector<Value>{Value(1), Value(2)}));
  }
}

TEST(DisplayNames, SplitAndDerive) {
  // Commas split only outside parentheses, so f(b, c) stays whole. The pieces keep their leading
  // blanks, and callers have to trim them.
  EXPECT_EQ(_split_select_columns("a, f(b, c), d"), (std::vector<std::string>{"a", " f(b, c)", " d"}));
  // An empty piece between two commas is kept, which leaves the later positions in step, while an
  // empty piece after the last comma is dropped.
  EXPECT_EQ(_split_select_columns("a,,b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(_split_select_columns("a,"), (std::vector<std::string>{"a"}));
  // A closing parenthesis without an opening one takes the depth away from zero, so the comma
  // after it no longer splits.
  EXPECT_EQ(_split_select_columns("x), y"), (std::vector<std::string>{"x), y"}));
  // Quotes do not shield a comma: the literal 'p,q' comes apart into two pieces.
  EXPECT_EQ(_split_select_columns("'p,q' AS s, t"), (std::vector<std::string>{"'p", "q' AS s", " t"}));
  struct Case {
    const char* sql;
    std::vector<std::string> aliases, expected;
  };
  // A plain cw_ column is shown by its own name without the prefix, and its alias is found
  // regardless of case: "Title_A" in the statement answers to "TITLE_A". The alias stays when that
  // name would not serve: two columns both called cw_name, a computed COUNT, a bare "cw_" with
  // nothing after the prefix, a statement without FROM, or no statement at all.
  const Case cases[] = {
      {"SELECT t1.cw_name AS name_1, t2.cw_name AS name_2 FROM x", {"name_1", "name_2"}, {"name_1", "name_2"}},
      {"SELECT t1.cw_title AS Title_A FROM x", {"TITLE_A"}, {"title"}},
      {"SELECT COUNT(t1.cw_eid) AS n FROM x", {"n"}, {"n"}},
      {"select\n t1.cw_title as T\nfrom x", {"T"}, {"title"}},
      {"SELECT a AS b", {"b"}, {"b"}},
      {"SELECT t.cw_ AS k FROM x", {"k"}, {"k"}},
      {"", {"a"}, {"a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(_derive_display_column_names(c.sql, c.aliases), c.expected) << c.sql;
  // The suffix is the lowered name of the function that opens the expression behind the alias. The
  // alias is compared without regard to case or quotes, so "Total Rows" finds "Total rows". The
  // name need not be an aggregate, as CAST gives " (cast)".
  EXPECT_EQ(_aggregate_label_suffix_for_column("Country", "SELECT MAX(t1.cw_eid) AS Country FROM x"), " (max)");
  EXPECT_EQ(_aggregate_label_suffix_for_column("Country", "SELECT t1.cw_eid AS Country FROM x"), "");
  EXPECT_EQ(_aggregate_label_suffix_for_column("Total Rows", "SELECT COUNT(*) AS \"Total rows\" FROM x"), " (count)");
  EXPECT_EQ(_aggregate_label_suffix_for_column("y", "SELECT CAST(x AS int) AS y FROM t"), " (cast)");
}

TEST(Cells, LinksPassOnlyInTheSystemsShape) {
  // The link comes from the function that writes entity links, with a label that needs escaping.
  // If the writer and the cell check ever disagree on the shape, this case fails and such links
  // would show as source text in the tables.
  const std::string entity = entity_link_html("customer", 7, "Tom & <Jerry>");
  struct Case {
    std::string value;
    bool passes;
  };
  // To pass, a value must be one whole link with plain text inside, double-quoted attributes from
  // a known set, and each attribute once. Letter case and leading blanks do not matter. The
  // address must be rooted ("/x") or carry an accepted scheme such as mailto; "docs/page" is
  // neither. A scheme is still recognised behind a blank, mixed case or a character entity.
  const Case cases[] = {
      {entity, true},
      {"  <A HREF=\"/x/show/1\">one</A>", true},
      {"<a href=\"javascript:alert(1)\">x</a>", false},
      {"<a href=\" JaVaScRiPt:alert(1)\">x</a>", false},
      {"<a href=\"&#106;avascript:alert(1)\">x</a>", false},
      {"<a href=\"/x\" onclick=\"alert(1)\">x</a>", false},
      {"<a href=\"/x\">x</a><script>alert(1)</script>", false},
      {"<a href=\"/x\" onmouseover=\"alert(1)\">x</a>", false},
      {"<a href=\"/x\" style=\"position:fixed;inset:0\">x</a>", false},
      {"<a href=\"/x\" href=\"/y\">x</a>", false},
      {"<a href='/x'>x</a>", false},
      {"<a href=\"/x\"><b>x</b></a>", false},
      {"<a href=\"docs/page\">x</a>", false},
      {"<a href=\"mailto:a@b.c\" target=\"_blank\" rel=\"noopener\" title=\"t\" class=\"c\">x</a>", true},
  };
  for (const auto& c : cases) {
    const Value v(c.value);
    // A passing value comes back byte for byte, so equality is the test for passing. Each refused
    // value contains "<", which escaping changes, so it cannot equal its escaped form by chance.
    EXPECT_EQ(_render_cell_html(&v) == c.value, c.passes) << c.value;
    if (!c.passes) {
      // A refused link is escaped as a whole. Nothing is stripped or repaired, so the reader sees
      // the exact source of the cell.
      EXPECT_EQ(_render_cell_html(&v), compat::html_escape(c.value));
    }
  }
  // This check looks just at the opening: "<a" and a space after optional blanks. It accepts an
  // unfinished tag and rejects a tab in place of the space, so a true result says nothing about
  // whether the link would pass the shape check.
  const Value spaced("  <a x");
  EXPECT_TRUE(_looks_like_anchor_html(&spaced));
  const Value tab("<a\thref=\"/x\">x</a>");
  EXPECT_FALSE(_looks_like_anchor_html(&tab));
  // A null pointer and a null value both render as an empty cell.
  EXPECT_EQ(_render_cell_html(nullptr), "");
  const Value null;
  EXPECT_EQ(_render_cell_html(&null), "");
}

TEST(Cells, MarkdownIsFormattedSafely) {
  struct Case {
    const char* value;
    bool markdown;
    std::vector<std::string> expected_parts;
  };
  // A block marker counts when a blank follows it, so "-5" and "#Title" stay plain text, and a
  // heading indented by four spaces is not one. Bold must close on its own line, and "__init__"
  // does become bold. In links, an address of an unaccepted kind is replaced by "#" while the text
  // stays; an http address in any letter case opens in a new tab. HTML tags in the source come out
  // escaped.
  const Case cases[] = {
      {"- item", true, {"<li>item</li>"}},
      {"1) first", true, {"<ol>"}},
      {"> quoted", true, {"<blockquote>"}},
      {"# Title", true, {"<h1>Title</h1>"}},
      {"```\ncode\n```", true, {"<pre><code>code"}},
      {"-5", false, {}},
      {"#Title", false, {}},
      {"    # Title", false, {}},
      {"__init__", true, {"<strong>init</strong>"}},
      {"**a\nb**", false, {}},
      {"[x](docs/page)", true, {"href=\"#\""}},
      {"[x](javascript:alert(1))", true, {"href=\"#\""}},
      {"[x](HTTP://example.org/a)", true, {"<a target=\"_blank\" rel=\"noopener noreferrer\" href=\"HTTP://example.org/a\">"}},
      {"[x](./a) [y](/b) [z](#c) [m](mailto:a@b.c)", true, {"href=\"./a\"", "href=\"/b\"", "href=\"#c\"", "href=\"mailto:a@b.c\""}},
      {"**bold** <b>tag</b> <script>alert(1)</script>", true, {"<strong>bold</strong>", "&lt;b&gt;tag&lt;/b&gt;", "&lt;script&gt;"}},
      {"**line** one\ntwo", true, {"<strong>line</strong> one<br />"}},
  };
  for (const auto& c : cases) {
    const Value v{std::string(c.value)};
    EXPECT_EQ(_looks_like_markdown(&v), c.markdown) << c.value;
    // The renderer is also run on values that are not Markdown. They need no wrapper, but the
    // check that no script tag comes through applies to them as well.
    const std::string html = _render_markdown_cell_html(&v);
    if (c.markdown) {
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test.
      EXPECT_EQ(html.rfind("<div class=\"pn-md\">", 0), 0u) << c.value;
    }
    for (const auto& part : c.expected_parts) EXPECT_NE(html.find(part), std::string::npos) << c.value << " -> " << html;
    EXPECT_EQ(html.find("<script"), std::string::npos) << c.value;
  }
}

// Null, zero and false all give empty text. Tags are removed before entities are decoded:
// "&lt;b&gt;" ends as "<b>", whereas the other order would turn it into a tag and lose it. Removed
// tags leave no blank behind, so two paragraphs read "ab".
TEST(Cells, TextExtraction) {
  const std::pair<Value, const char*> cases[] = {
      {Value(), ""},         {Value(0), ""},           {Value(false), ""},  {Value(0.0), ""},
      {text("<p>a</p><p>b</p>"), "ab"}, {text("&lt;b&gt;"), "<b>"}, {text("a < b"), "a < b"}, {text("  x  "), "x"},
      {Value(12.0), "12.0"}, {Value(true), "True"},
  };
  for (const auto& [v, expected] : cases) EXPECT_EQ(_extract_text_from_html(&v), expected) << compat::py_repr(v);
  // A zero counts as empty for text extraction but must still be shown in its cell.
  const Value zero(0);
  EXPECT_EQ(_render_cell_html(&zero), "0");
}

// Tags are taken out as the pattern <[^>]+> replaced with nothing takes them
// out, for any arrangement of "<" and ">".
TEST(Cells, TagsTakenOutAsThePatternTakesThem) {
  // The pattern is the reference and the function must agree with it. It needs at least one
  // character between the signs, so "<>" stays, and that character may itself be "<" or a line
  // break. In "<a<b>c>d" the match runs from the first "<" to the first ">", which leaves "c>d";
  // "<<b>>" leaves ">".
  const Regex tag("<[^>]+>");
  for (const char* text : {"", "plain", "<a href=\"x\">Name</a>", "<>", "a<>b", "<<b>>", "<a<b>c>d", "x<y", "x>y",
                           "<a\nb>c", "<", ">", "><", "<<>>", "a <b> <> <c", "<p>é</p>ü", "1 < 2 > 0",
                           "<a>b<c>d<e>f", "<<<", "<x>>"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(_without_tags(text), tag.replace(text, ""));
  }
}

TEST(Numbers, CellsAndColumns) {
  // Commas are dropped wherever they stand, so "1,2,3" is 123. A percent sign is dropped without
  // dividing, and surrounding parentheses mean negative: "(12%)" is -12. Blanks inside the
  // parentheses spoil the number. Infinity and NaN are refused, as either would upset a column
  // maximum, and so are truth values, dates and other currency signs than the dollar.
  const std::pair<Value, std::optional<double>> cases[] = {
      {text("1,234.50"), 1234.5}, {text("$1,200"), 1200}, {text("12.5%"), 12.5}, {text("(1,234)"), -1234},
      {text("(12%)"), -12},       {text("-$5"), -5},      {text("$-5"), -5},     {text("1,2,3"), 123},
      {text("( 12 )"), std::nullopt}, {text("()"), std::nullopt}, {text("$"), std::nullopt},
      {text("1e3"), 1000},        {text("inf"), std::nullopt},    {text("-Infinity"), std::nullopt},
      {text("nan"), std::nullopt}, {text("\u20ac5"), std::nullopt}, {text(" 42 "), 42}, {text("   "), std::nullopt},
      {Value(true), std::nullopt}, {Value(7), 7.0},           {Value(std::nan("")), std::nullopt},
      {text("<a href=\"/x/show/1\">12</a>"), std::nullopt},   {text("1_000"), 1000},
      {Value(hostkit::Date{std::chrono::year{2023}, std::chrono::month{6}, std::chrono::day{1}}), std::nullopt},
      {Value(hostkit::DateTime{std::chrono::microseconds{1'700'000'000'000'000}}), std::nullopt},
      {text("2023"), 2023},
  };
  for (const auto& [v, expected] : cases) EXPECT_EQ(_try_parse_numeric_value(&v), expected) << compat::py_repr(v);

  // Cells without a value do not count towards a column's share of numbers. The first column has 4
  // numbers in 5 filled cells, 80 percent, and is numeric. The second has 3 in 4, 75 percent, and
  // is not, although its fifth cell is merely null.
  ResultRows r{{"four_of_five", "three_of_four", "mixed_sign", "empty", "flags"},
               {{Value(1), Value(1), Value(-50), Value(), Value(true)},
                {Value(2), Value(2), Value(20), text(""), Value(false)},
                {Value(3), Value(3), Value(), Value(), Value(true)},
                {Value(4), text("word"), Value(), Value(), Value(true)},
                {text("word"), Value(), Value(), Value(), Value(false)}}};
  const auto numeric = _identify_numeric_column_max_abs(r);
  EXPECT_EQ(numeric[0], 4.0);
  EXPECT_FALSE(numeric[1].has_value());
  // The result is the largest absolute value, not the largest value: -50 outweighs 20. The bars in
  // the table are scaled by it.
  EXPECT_EQ(numeric[2], 50.0);
  // A column of nulls and empty text has no filled cell to judge by, so it gives no maximum, not
  // zero.
  EXPECT_FALSE(numeric[3].has_value());
  EXPECT_FALSE(numeric[4].has_value());
}

TEST(Readers, LinksIdsImagesAndLabels) {
  const Value upper("<A HREF=\"/Order/show/42\">Order 42</A>");
  EXPECT_EQ(_extract_anchor_meta(&upper), (AnchorMeta{"/Order/show/42", "Order 42"}));
  const Value data_href("<a data-href=\"/d\" href=\"/h\">x</a>");
  EXPECT_EQ(_extract_anchor_meta(&data_href).address, "/d");
  // A link without text is labelled with its address, so the label is not blank.
  const Value no_text("<a href=\"/order/show/42\"></a>");
  EXPECT_EQ(_extract_anchor_meta(&no_text).label, "/order/show/42");

  // The id must be followed by the end, "/", "?" or "#", so "42abc" gives none. Digits that
  // overflow 64 bits give none either, with no wrapping or clamping. Route words match in any
  // case, but a file's details route counts only under "/admin". If an address holds two ids, the
  // one after "show" wins: 7, not 8.
  const std::pair<const char*, std::optional<std::int64_t>> hrefs[] = {
      {"/order/show/42", 42}, {"/embedded/order/show/42?x=1", 42}, {"/file/show/42#top", 42}, {"/FILE/42/Content", 42},
      {"/admin/file/details/42", 42}, {"/order/show/42abc", std::nullopt}, {"/order/show/", std::nullopt},
      {"/file/details/42", std::nullopt}, {"/order/show/99999999999999999999", std::nullopt},
      {"/x/show/7/file/8/content", 7},
  };
  for (const auto& [href, id] : hrefs) EXPECT_EQ(_parse_primary_id_from_href(href), id) << href;

  // Text must be ASCII digits, optionally with a fraction of zeros, so "12.000" is 12 while a sign
  // is refused. An integer value is taken as it is, even -5. A real must be whole, and 1e16 is
  // refused although it would fit in 64 bits: beyond 2^53 a double can no longer tell neighbouring
  // integers apart.
  const std::pair<Value, std::optional<std::int64_t>> ids[] = {
      {Value(12), 12},     {text(" 12 "), 12},  {text("0012"), 12},  {text("12.000"), 12}, {Value(12.0), 12},
      {Value(12.5), std::nullopt}, {text("-12"), std::nullopt}, {text("+12"), std::nullopt},
      {Value(1e16), std::nullopt}, {text(""), std::nullopt},    {Value(-5), -5},  {Value(0), 0},
      {Value(true), std::nullopt},                                  // a truth value is no id
      {text("99999999999999999999"), std::nullopt},                 // beyond 64 bits
      {text("\u0661\u0662"), std::nullopt},                         // digits of another script
      {text("<a href=\"/x/show/1\">1</a>"), std::nullopt},
  };
  for (const auto& [v, id] : ids) EXPECT_EQ(_coerce_eid(&v), id) << compat::py_repr(v);

  // The extension is read in any letter case and before a query or fragment, and must end the
  // path, so "a.png/" fails. A link counts only through a file's content route; one that points at
  // "/img/a.png" gives nothing.
  const std::pair<Value, std::optional<std::string>> images[] = {
      {text("photo.PNG"), "photo.PNG"}, {text("/img/a.jpeg?v=3"), "/img/a.jpeg?v=3"}, {text("x.svg#frag"), "x.svg#frag"},
      {text("a.tif"), std::nullopt},    {text("a.png/"), std::nullopt},
      {text("<a href=\"/file/7/content\">pic</a>"), "/file/7/content"},
      {text("<a href=\"/img/a.png\">pic</a>"), std::nullopt},
  };
  for (const auto& [v, url] : images) EXPECT_EQ(_extract_image_url_candidate(&v), url) << compat::py_repr(v);

  // Without a base address an address of this application stays relative:
  // the page's own origin (whatever port serves it) loads it.
  EXPECT_EQ(local_app_base_url(), "");
  EXPECT_EQ(_normalize_gallery_image_url("/file/7/content"), "/file/7/content");
  {
    testsupport::TempDir dir;
    // The settings are looked up from the working directory, hence the switch to the temporary
    // one. Being declared after dir, cwd is destroyed first, so the directory is left before its
    // own object goes.
    testsupport::ScopedCwd cwd(dir.path());
    dir.write("pn_config.ini", "[views]\nlocal_app_base_url = http://files.test:9000/\n");
    // Settings are cached, and the base address has already been read above. Without this reset
    // the new pn_config.ini would go unnoticed.
    data_substrate::pn_reset_config_cache();
    // The configured base ends in "/" and the path begins with one, yet a single slash joins them.
    EXPECT_EQ(_normalize_gallery_image_url("/file/7/content"), "http://files.test:9000/file/7/content");
    // An address starting with "//" is treated as a path of this application, not as another host,
    // and keeps both slashes after the base.
    EXPECT_EQ(_normalize_gallery_image_url("//cdn/x.png"), "http://files.test:9000//cdn/x.png");
  }
  // The cache still holds the temporary base address after the block ends. Dropping it lets the
  // checks and tests that follow read the usual settings again.
  data_substrate::pn_reset_config_cache();
  EXPECT_EQ(_normalize_gallery_image_url("HTTP://x/y.png"), "HTTP://x/y.png");
  EXPECT_EQ(_normalize_gallery_image_url("  "), std::nullopt);

  // Whole numbers look like ids and addresses say little to a reader, so neither becomes a label;
  // "12.5" and "-3" do not have the form of an id and may. A number that is the text of a link is
  // accepted, since the link presents it as a name.
  const std::pair<Value, std::optional<std::string>> labels[] = {
      {text("  "), std::nullopt}, {text("12"), std::nullopt}, {text("12.0"), std::nullopt}, {text("0012"), std::nullopt},
      {Value(12.0), std::nullopt}, {text("https://x"), std::nullopt}, {text("a/file/9/content"), std::nullopt},
      {text("12.5"), "12.5"}, {text("-3"), "-3"}, {Value(true), "True"}, {text("photo.png"), "photo.png"},
      {text("<a href=\"/x\">12</a>"), "12"},
  };
  for (const auto& [v, label] : labels) EXPECT_EQ(_extract_text_label_candidate(&v), label) << compat::py_repr(v);
}

TEST(Readers, RowIdsComeFromIdColumnsOrLinks) {
  struct Case {
    ResultRows result;
    std::optional<std::int64_t> id;
  };
  // A named id column is used before any link. In the first case file_eid gives 7 although id
  // holds 3; in the second a null file_eid gives way to eid, where 4.0 is read as 4. Without such
  // a column the id in a link's address serves. A bare 5 counts under "customer_id" but not under
  // "count".
  const Case cases[] = {
      {{{"file_eid", "id"}, {{Value(7), Value(3)}}}, 7},
      {{{"file_eid", "eid"}, {{Value(), Value(4.0)}}}, 4},
      {{{"name", "link"}, {{text("Ann"), text("<a href=\"/order/show/9\">x</a>")}}}, 9},
      // A count or a price in the row is not an object id.
      {{{"name", "count"}, {{text("Ann"), Value(5)}}}, std::nullopt},
      {{{"name", "customer_id"}, {{text("Ann"), Value(5)}}}, 5},
      {{{"name", "other"}, {{text("a"), Value()}}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(_extract_row_eid_candidate(c.result, c.result.rows[0]), c.id);
}

TEST(Images, CollectionFromFileRows) {
  // The base is read here and put before the expected addresses, so the expectations do not depend
  // on whether one is configured.
  const std::string base = local_app_base_url();
  ResultRows r{{"file_eid", "title"}, {{Value(42), text("A picture")}}};
  EXPECT_EQ(_collect_dashboard_image_items(r),
            (std::vector<ImageItem>{{base + "/file/42/content", "/file/show/42", "A picture"}}));
  // The ids of ordinary records are no file ids: no picture of another
  // record, no broken one, and no file page for them.
  for (const ResultRows& ordinary :
       {ResultRows{{"eid", "title"}, {{Value(42), text("A customer")}}},
        ResultRows{{"customer__eid", "customer_name"}, {{Value(118), text("Levante")}, {Value(122), text("Ebro")}}},
        ResultRows{{"id", "name", "total"}, {{Value(5), text("x"), Value(10)}}}})
    EXPECT_TRUE(_collect_dashboard_image_items(ordinary).empty()) << ordinary.columns[0];
  // The picture comes from the address column. The customer id gives it no page to open, and with
  // no title the address as stored, without the base, becomes the label.
  ResultRows pictured{{"customer__eid", "photo_url"}, {{Value(118), text("/img/118.png")}}};
  EXPECT_EQ(_collect_dashboard_image_items(pictured),
            (std::vector<ImageItem>{{base + "/img/118.png", std::nullopt, "/img/118.png"}}));
  struct Case {
    ResultRows result;
    std::size_t items;
  };
  // Columns such as data_format or data_name mark the rows as files, and then a plain eid may
  // serve as file id. A size of 0 or a false data_present drops the row, but a size that cannot be
  // read ("big") does not. The format or the name's extension must indicate an image. Equal items
  // collapse: the last case has three rows and two distinct titles, hence 2.
  const Case cases[] = {
      {{{"eid", "title", "data_format", "data_size"}, {{Value(42), text("t"), text("IMAGE/PNG"), Value(0)}}}, 0},
      {{{"eid", "title", "data_format", "data_size"}, {{Value(42), text("t"), text("IMAGE/PNG"), text("big")}}}, 1},
      {{{"eid", "title", "data_format"}, {{Value(42), text("t"), text("image/png")}}}, 1},
      {{{"eid", "title", "data_format", "data_present"}, {{Value(42), text("t"), text("image/png"), Value(false)}}}, 0},
      {{{"eid", "data_name"}, {{Value(42), text("scan.TIFF")}}}, 1},
      {{{"eid", "data_name"}, {{Value(42), text("report.pdf")}}}, 0},
      // A stored file's name is no address: its content route shows it.
      {{{"eid", "data_name", "data_format"}, {{Value(42), text("logo.svg"), text("image/svg+xml")}}}, 1},
      {{{"file_eid", "title"}, {{Value(42), text("t")}, {Value(42), text("t")}, {Value(42), text("u")}}}, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(_collect_dashboard_image_items(c.result).size(), c.items);
  ResultRows named_file{{"eid", "data_name"}, {{Value(42), text("logo.svg")}}};
  EXPECT_EQ(_collect_dashboard_image_items(named_file)[0].image_url, base + "/file/42/content");
  // Without a title each item is labelled with its own address; the third item shows that this
  // holds beyond the first row.
  ResultRows unnamed{{"url"}, {{text("a.png")}, {text("b.png")}, {text("c.png")}}};
  EXPECT_EQ(_collect_dashboard_image_items(unnamed)[2].label, "c.png");
}

TEST(KeyColumns, QualifierDecidesAmongJoinedTables) {
  // The key map resolves table names to registered models, so the demo models must be registered
  // before any statement is read.
  hostkit::demo::register_demo_models();
  const std::string sql = "SELECT o.eid FROM \"order\" o JOIN customer c ON c.eid = o.customer_id "
                          "JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'";
  // The map has one entry per key column name, and that entry lists the tables that could own it.
  // All three joined tables have the key "eid", so there is one entry with three candidates, and
  // the table after FROM comes first.
  const KeyColumnTables tables = _build_pk_col_to_model_from_sql(sql);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].first, "eid");
  ASSERT_EQ(tables[0].second.size(), 3u);
  EXPECT_EQ(tables[0].second[0].alias, "o");
  // The index is the position in the select list. Item 0 is written "o.eid", and its qualifier
  // picks Order from the three candidates.
  const hostkit::Model* model = model_for_key_column(tables, {"eid"}, 0, sql);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->class_name, "Order");
  const std::string two = "SELECT c.eid, o.eid FROM customer AS c JOIN \"order\" AS o ON c.eid = o.customer_id";
  const auto both = _build_pk_col_to_model_from_sql(two);
  // Both columns are named "eid", so the name cannot decide; the position leads to the select
  // item, and its qualifier to the table.
  EXPECT_EQ(model_for_key_column(both, {"eid", "eid"}, 0, two)->class_name, "Customer");
  EXPECT_EQ(model_for_key_column(both, {"eid", "eid"}, 1, two)->class_name, "Order");
  const std::string unqualified = "SELECT eid FROM customer JOIN city ON city.eid = customer.city_id";
  EXPECT_EQ(model_for_key_column(_build_pk_col_to_model_from_sql(unqualified), {"eid"}, 0, unqualified), nullptr)
      << "no qualifier: unmapped rather than guessed";
  const std::string single = "SELECT eid FROM customer";
  // With a single candidate no qualifier is needed. The column name is compared without its quotes
  // and regardless of case.
  EXPECT_EQ(model_for_key_column(_build_pk_col_to_model_from_sql(single), {"\"EID\""}, 0, single)->class_name, "Customer");
  EXPECT_TRUE(_build_pk_col_to_model_from_sql("SELECT * FROM public.customer").empty());
}

// In these statements the answer is the first table after FROM, lowered and without its cw_
// prefix. That holds even when the column matches a later alias: "b" still gives "a". A column
// name that is blank once quotes and spaces are removed gives none, as does an empty statement.
TEST(KeyColumns, PrimaryResourceOfTheFirstColumn) {
  EXPECT_EQ(_parse_primary_resource_from_sql("SELECT _X.cw_eid FROM cw_Customer AS _X WHERE 1", "_x"), "customer");
  EXPECT_EQ(_parse_primary_resource_from_sql("SELECT 1 FROM cw_Customer AS _X1 WHERE 1", "_x"), "customer");
  EXPECT_EQ(_parse_primary_resource_from_sql("SELECT b FROM cw_A AS a, cw_B AS b", "b"), "a");
  EXPECT_EQ(_parse_primary_resource_from_sql("SELECT x FROM cw_A", " \"\" "), std::nullopt);
  EXPECT_EQ(_parse_primary_resource_from_sql("", "x"), std::nullopt);
}

TEST(PrimaryItems, FromLinksOrIdsWithAResource) {
  ResultRows r{{"x"},
               {{Value(12)},
                {text("   ")},
                {text("<a href=\"/embedded/Project/show/7\">Alpha</a>")},
                {text("<a href=\"/reports/latest\">5</a>")},
                {text("<a href=\"/Task/show/9\"></a>")}}};
  // A bare id takes its resource from the statement, here cw_User. A link brings its own resource
  // and id, so row three is a project despite that statement. The blank cell is skipped, and so is
  // the link to "/reports/latest": its address has no id, and its text "5" is not used as one.
  const auto items = _build_primary_items(r, "SELECT x FROM cw_User AS x");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0], (PrimaryItem{"12", "/user/show/12", "/embedded/user/show/12"}));
  EXPECT_EQ(items[1], (PrimaryItem{"Alpha", "/project/show/7", "/embedded/project/show/7"}));
  // The label keeps the address as written, while the two paths built from it use the lowered
  // resource name.
  EXPECT_EQ(items[2], (PrimaryItem{"/Task/show/9", "/task/show/9", "/embedded/task/show/9"}));
  // Without a statement there is no resource for a bare id, so no address can be built and the
  // item is left out.
  EXPECT_TRUE(_build_primary_items(ResultRows{{"x"}, {{Value(12)}}}, "").empty());
  // A missing, zero, negative or unreadable cap falls back to 2520. A fraction is cut off, not
  // rounded, so 800.9 gives 800.
  for (const auto& [cap, expected] : std::vector<std::pair<std::optional<Value>, std::int64_t>>{
           {std::nullopt, 2520}, {Value(0), 2520}, {Value(-5), 2520}, {text("abc"), 2520}, {Value(600), 600},
           {Value(800.9), 800}, {text(" 640 "), 640}})
    EXPECT_EQ(primary_height_cap(cap), expected);
}

TEST(Widgets, TableCellsCarrySortKeysAndBars) {
  // Bars are scaled by the largest absolute value of the column, here 1000. The first cell fills
  // 1000/1000 = 100.00% and the second 250.5/1000 = 25.05%, so a negative amount still gets a
  // positive width.
  ResultRows r{{"amount", "note"}, {{Value(1000), text("**done**")}, {Value(-250.5), text("<a href=\"/x/show/1\">Ann</a>")}}};
  const std::string html = _render_searchable_paginated_table_html(r);
  EXPECT_NE(html.find("data-sort-value=\"1000.0\" data-sort-type=\"number\"><div class=\"pn-numeric-cell\"><div "
                      "class=\"pn-numeric-bar\" style=\"width:100.00%;\">"),
            std::string::npos);
  EXPECT_NE(html.find("style=\"width:25.05%;\""), std::string::npos);
  // The raw filter text of a Markdown cell is its source with the asterisks, while that of a link
  // is its text without the tag.
  EXPECT_NE(html.find("data-filter-raw=\"**done**\""), std::string::npos);
  EXPECT_NE(html.find("data-filter-raw=\"Ann\""), std::string::npos);
  EXPECT_NE(html.find("placeholder=\"Search table rows...\""), std::string::npos);
  // No __ROOT__ marker may be left in the finished HTML.
  EXPECT_EQ(html.find("__ROOT__"), std::string::npos);
}

TEST(Widgets, TableFilterValuesAreTheLoweredTextEscaped) {
  struct Case {
    const char* name;
    Value cell;
    std::string filter_value;
  };
  // The filter value is lowered, also outside ASCII, and escaped because it stands inside an
  // attribute. A flag is lowered like any text and becomes "true".
  const std::vector<Case> cases = {
      {"ASCII letters and escaped signs", text("Tom & JERRY's \"Cafe\""), "tom &amp; jerry&#x27;s &quot;cafe&quot;"},
      {"letters outside ASCII", text("\u00C9COLE \u00D1and\u00FA & Co"), "\u00E9cole \u00F1and\u00FA &amp; co"},
      {"a number", Value(42), "42"},
      {"a flag", Value(true), "true"},
  };
  for (const auto& c : cases) {
    ResultRows r{{"x"}, {{c.cell}}};
    const std::string html = _render_searchable_paginated_table_html(r);
    EXPECT_NE(html.find("data-filter-value=\"" + c.filter_value + "\""), std::string::npos) << c.name << ": " << html;
  }
  // A link the link step wrote is filtered by the text it noted, lowered;
  // its cell shows the link as written.
  const std::string link = "<a href=\"/customers/show/7\">Ann &amp; BOB</a>";
  ResultRows linked{{"customer"}, {{Value(link)}}};
  // The outer list runs over the columns and the inner one over the rows. The noted text is
  // unescaped, so it is escaped once for the attributes; a text already escaped would come out as
  // "&amp;amp;".
  linked.written_link_texts = {{std::optional<std::string>("Ann & BOB")}};
  const std::string html = _render_searchable_paginated_table_html(linked);
  EXPECT_NE(html.find("<td data-filter-value=\"ann &amp; bob\" data-filter-raw=\"Ann &amp; BOB\" data-sort-value=\"ann "
                      "&amp; bob\" data-sort-type=\"text\">" + link + "</td>"),
            std::string::npos)
      << html;
}

// The numbers of a column as the page's reader reads them: the locale's
// marks, two decimals for a measure's fractions (more below 0.1), whole
// numbers grouped only in a measure, other fractions as stored.
TEST(Numbers, WrittenInTheLocaleAsAColumnNeedsThem) {
  struct Case {
    const char* what;
    std::vector<Value> cells;
    bool measure;
    const char* locale;
    std::vector<std::string> written;
  };
  // Decimals are settled for the column, not for the cell: 0.0333333 needs four places for three
  // significant digits, so 0.05 beside it becomes "0.0500". A measure with fractions gets two
  // places, so 306.1578947368421 is written "306.16". Spanish groups from five digits before the
  // decimal mark, which leaves 4868.2 as "4868,20".
  const Case cases[] = {
      {"a sum with float noise", {Value(12630129.499999974)}, true, "en", {"12,630,129.50"}},
      {"the same in Spanish", {Value(12630129.499999974)}, true, "es", {"12.630.129,50"}},
      {"an average", {Value(306.1578947368421), Value(49508.416666666664)}, true, "en", {"306.16", "49,508.42"}},
      {"Spanish groups no four-digit whole part", {Value(4868.2), Value(24868.2)}, true, "es", {"4868,20", "24.868,20"}},
      {"whole reals of a measure stay whole", {Value(69.0), Value(1200.0)}, true, "en", {"69", "1,200"}},
      {"counts grouped", {Value(420), Value(12704)}, true, "es", {"420", "12.704"}},
      {"whole numbers that are no measure: years, codes", {Value(2024), Value(28001)}, false, "en", {"2024", "28001"}},
      {"small averages keep three significant digits", {Value(0.0333333), Value(0.05)}, true, "en", {"0.0333", "0.0500"}},
      {"stored fractions as stored, grouped", {Value(1499.99), Value(0.5)}, false, "es", {"1499,99", "0,5"}},
      {"a stored fraction in a whole column of reals", {Value(1234567.25), Value(10.0)}, false, "en", {"1,234,567.25", "10"}},
      {"negative", {Value(-3000.5)}, true, "en", {"-3,000.50"}},
  };
  for (const auto& c : cases) {
    // The locale is request state that outlives this pass. The checks below are EXPECTs, which
    // carry on after a failure, so the reset is still reached; an ASSERT would return early and
    // leave the locale set for later tests.
    const auto token = hostkit::set_request_locale(c.locale);
    std::vector<const Value*> column;
    for (const auto& v : c.cells) column.push_back(&v);
    // One style is worked out from the whole column before any cell is written. The pointers refer
    // to the cells of the case, which stay in place while the style is computed.
    const NumberStyle style = column_number_style(column, c.measure);
    for (std::size_t i = 0; i < c.cells.size(); ++i)
      EXPECT_EQ(locale_number_text(c.cells[i], style), c.written[i]) << c.what;
    hostkit::reset_request_locale(token);
  }
}

// A column is a measure when the statement computes it with an aggregate,
// also inside other calls; its alias may hold parentheses.
TEST(DisplayNames, AggregateColumnsOfTheStatement) {
  // The commas inside ROUND(...) and DECIMAL(38, 10) must not split the select list, and SUM has
  // to be found two calls deep. LOWER is a function but no aggregate. The quoted name "order" must
  // not be read as a keyword.
  const std::string sql =
      "SELECT \"customer\".\"eid\" as \"customer__eid\" , ROUND(CAST(SUM(\"order\".\"total_amount\") AS DECIMAL(38, 10)), 2) "
      "as \"total_amount(sum)\", COUNT(*) AS n, LOWER(\"customer\".\"customer_name\") AS lowered, avg(x) as \"Salario(media)\" "
      "FROM \"order\" , \"customer\"";
  // One flag is returned for each name asked for, in that order; a name the statement does not
  // define gives false.
  EXPECT_EQ(_aggregate_result_columns(sql, {"customer__eid", "total_amount(sum)", "n", "lowered", "Salario(media)", "missing"}),
            (std::vector<bool>{false, true, true, false, true, false}));
  EXPECT_EQ(_aggregate_result_columns("", {"a"}), std::vector<bool>{false});
}

TEST(Headers, HumanizedInTheLocale) {
  struct Case {
    const char* locale;
    const char* column;
    const char* header;
  };
  // A known aggregate in parentheses is written out in the locale, so "avg" becomes "average" or
  // "media"; an unknown one such as "net" stays. Underscores become spaces, the first letter is
  // raised, and a space is put before the parenthesis if missing. In Spanish a column called just
  // "Count" is translated too.
  const Case cases[] = {
      {"en", "total_amount(sum)", "Total amount (sum)"}, {"en", "SHIPMENT(count)", "Shipment (count)"},
      {"en", "salary(avg)", "Salary (average)"},         {"en", "Customer(count)", "Customer (count)"},
      {"en", "customer_name", "Customer name"},          {"en", "salary", "Salary"},
      {"en", "price (net)", "Price (net)"},              {"es", "Importe total(suma)", "Importe total (suma)"},
      {"es", "Cliente(recuento)", "Cliente (recuento)"}, {"es", "salary(avg)", "Salary (media)"},
      {"es", "precio(máx)", "Precio (máximo)"},          {"es", "Count", "Recuento"},
  };
  for (const auto& c : cases) {
    const auto token = hostkit::set_request_locale(c.locale);
    EXPECT_EQ(pn_column_header_text(c.column), c.header) << c.locale << " " << c.column;
    hostkit::reset_request_locale(token);
  }
}

// A column that repeats, row for row, what a record link column shows goes;
// one that differs in any row stays, and so does every link column.
TEST(Links, AColumnRepeatingTheLinkTextsIsLeftOut) {
  // The joined string is a temporary that lives until the end of the full expression, and text()
  // copies it before then, so the pointer does not dangle.
  const auto link = [](const char* name) { return text(("<a href=\"/customer/show/1\">" + std::string(name) + "</a>").c_str()); };
  // "customer_name" equals the link text in both rows and goes. "nickname" agrees in the first row
  // but has "Bobby" against "Bob" in the second, so it stays.
  ResultRows r{{"Customer", "customer_name", "city", "nickname"},
               {{link("Ann"), text("Ann"), text("Rome"), text("Ann")}, {link("Bob"), text("Bob"), text("Oslo"), text("Bobby")}}};
  r.written_link_texts = {{std::string("Ann"), std::string("Bob")}, {}, {}, {}};
  _drop_columns_repeating_link_texts(r);
  EXPECT_EQ(r.columns, (std::vector<std::string>{"Customer", "city", "nickname"}));
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[1], (std::vector<Value>{link("Bob"), text("Oslo"), text("Bobby")}));
  // The noted texts lose their entry together with the dropped column. If they did not, the lists
  // would no longer line up and a later step would read the texts of a neighbouring column.
  ASSERT_EQ(r.written_link_texts.size(), 3u);
  EXPECT_EQ(r.written_link_texts[0][1], std::optional<std::string>("Bob"));
  // Without a link whose texts are known, nothing goes.
  ResultRows plain{{"a", "b"}, {{text("x"), text("x")}}};
  _drop_columns_repeating_link_texts(plain);
  EXPECT_EQ(plain.columns.size(), 2u);
}

// The table widget: headers humanized, a measure's numbers written for the reader.
TEST(Widgets, TableHeadersAndMeasuresAsTheReaderReadsThem) {
  ResultRows r{{"total_amount(sum)", "year"}, {{Value(12630129.499999974), Value(2024)}}};
  // The flags run parallel to the columns. The sum is rounded and grouped as a measure, while 2024
  // is not flagged and stays without a separator, as a year should.
  const std::string html = _render_searchable_paginated_table_html(r, {.measure_columns = {true, false}});
  EXPECT_NE(html.find(">Total amount (sum)<"), std::string::npos) << html.substr(0, 2000);
  EXPECT_NE(html.find(">12,630,129.50<"), std::string::npos);
  EXPECT_NE(html.find(">2024<"), std::string::npos);
  EXPECT_NE(html.find("data-sort-value=\"12630129.499999974\""), std::string::npos) << "sorted by the number itself";
}

}  // namespace
}  // namespace zembrota::result_views
