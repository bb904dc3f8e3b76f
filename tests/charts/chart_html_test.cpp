// The embeddable block, the guarded loader and the sanitiser.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "build_paths.h"
#include "modules/nlp/platform/result_views/charts/chart_html.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace zembrota::result_views {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The blank at the end is part of the expected text. The closing div is left out, so the tests
// append it after the inner HTML.
constexpr std::string_view kBlockStart = R"(<div><script src="/ext/zembrota/plotly.min.js"></script> )";

// Writes the attributes in the order id, class, style, which is the order the height fix
// recognises. The default style is the full-height one that gets fixed.
std::string container(const std::string& id, const std::string& style = "height:100%; width:100%;") {
  return R"(<div id=")" + id + R"(" class="plotly-graph-div" style=")" + style + R"("></div>)";
}
// Names the id twice, in the lookup and in the drawing call, so that the script can be tied to its
// container and removed with it.
std::string drawing(const std::string& id) {
  return R"(<script type="text/javascript">if (document.getElementById(")" + id + R"(")) {Plotly.newPlot(")" + id +
         R"(", [], {});}</script>)";
}

// ---------------------------------------------------------------- embeddable block

TEST(EmbeddableHtml, BlockAndHeightFix) {
  struct Case {
    // inner is what must stand between kBlockStart and the closing div, not the whole output.
    std::string title, input, inner;
  };
  // The fix swaps the whole style, not just the height: "width:50%; min-height:100%;" also becomes
  // "height:420px; width:100%;". It needs 100 directly followed by the percent sign, so "100 %"
  // and "100px" stay. Tags and attribute names match in either case and keep the case they came
  // in.
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"no container", "<p>text</p>", "<p>text</p>"},
      {"full height", container("a"), container("a", "height:420px; width:100%;")},
      {"any full height style is replaced whole", container("a", "width:50%; min-height:100%;"),
       container("a", "height:420px; width:100%;")},
      {"a blank before the percent sign", container("a", "height: 100 %;"), container("a", "height: 100 %;")},
      {"pixels", container("a", "height:100px; width:100%;"), container("a", "height:100px; width:100%;")},
      {"empty style", container("a", ""), container("a", "")},
      {"another attribute order gets no fix",
       R"(<div class="plotly-graph-div" id="a" style="height:100%;"></div>)",
       R"(<div class="plotly-graph-div" id="a" style="height:100%;"></div>)"},
      {"upper-case tags", R"(<DIV ID="a" CLASS="plotly-graph-div" STYLE="height:100%"></DIV>)",
       R"(<DIV ID="a" CLASS="plotly-graph-div" STYLE="height:420px; width:100%;"></DIV>)"},
  };
  for (const auto& c : cases) {
    // A new capture per case, so one case's log lines cannot be counted against the next.
    testsupport::LogCapture log;
    EXPECT_EQ(pn_get_plotly_chart_embeddable_html(c.input), std::string(kBlockStart) + c.inner + "</div>") << c.title;
    EXPECT_EQ(log.lines().size(), 0u) << c.title;
  }
}

TEST(EmbeddableHtml, RepeatedContainerLosesOnlyItselfAndItsScript) {
  // The container and its script sit in a wrapper div, which shows how far the removal reaches.
  const std::string figure = "<div>" + container("a") + drawing("a") + "</div>";
  testsupport::LogCapture log;
  // The first copy stays and gets the height fix; from the second, the container and the script
  // go, which leaves its wrapper empty.
  const std::string out = _pn_guard_duplicate_plotly_container_ids(figure + "<p>after</p>" + figure + "<p>end</p>");
  const std::string fixed = "<div>" + container("a", "height:420px; width:100%;") + drawing("a") + "</div>";
  // The second copy's wrapper and everything after it stay.
  EXPECT_EQ(out, fixed + "<p>after</p><div></div><p>end</p>");
  EXPECT_EQ(log.count("Duplicate Plotly graph container id detected. Truncating duplicated HTML block."), 1u);
  EXPECT_TRUE(log.contains("['a']"));
}

TEST(EmbeddableHtml, EveryRepeatIsRemovedAndListed) {
  std::string html;
  // The bar after each piece marks where it stood. With empty styles the height fix changes
  // nothing, so the output differs from the input by the removals alone.
  for (const std::string id : {"a", "b", "a", "b", "a"}) html += container(id, "") + drawing(id) + "|";
  testsupport::LogCapture log;
  const std::string out = _pn_guard_duplicate_plotly_container_ids(html);
  // Pieces three to five vanish but their bars stay: one bar after a, then b's own bar plus three
  // from the removed pieces, four in a row.
  EXPECT_EQ(out, container("a", "") + drawing("a") + "|" + container("b", "") + drawing("b") + "||||");
  // The log lists one entry per removal in document order, so a, removed twice, is named twice.
  EXPECT_TRUE(log.contains("['a', 'b', 'a']"));
}

// Tag names match in either case, but ids do not: in HTML, Chart1 and chart1 are two elements, and
// dropping one would lose a chart.
TEST(EmbeddableHtml, IdsCompareWithTheirCase) {
  const std::string html = container("Chart1", "") + container("chart1", "");
  EXPECT_EQ(_pn_guard_duplicate_plotly_container_ids(html), html);
}

// ---------------------------------------------------------------- loader

TEST(InlineLoader, MatchesTheGoldenText) {
  // The first call draws into c2 without a lookup and the second looks up c1 first, so the golden
  // text covers both ways an id is found.
  const std::string body =
      "Plotly.newPlot('c2', [], {});\nif (document.getElementById(\"c1\")) {Plotly.newPlot(\"c1\", [], {});}";
  const char* home = std::getenv("ZEMBROTA_HOME");
  // The environment variable wins over the path fixed at build time, so the test can run against a
  // tree in another place. getenv gives null when the variable is not set.
  const auto golden = std::filesystem::path(home ? home : ZEMBROTA_SOURCE_TREE) / "tests" / "charts" / "golden" / "loader.js";
  // An exact comparison: any change to the loader's text, blanks included, needs the golden file
  // changed with it.
  EXPECT_EQ(_pn_wrap_plotly_inline_script(body), testsupport::read_file(golden));
}

TEST(InlineLoader, IdsFromLookupsThenDrawingCalls) {
  struct Case {
    std::string body, ids, check;
  };
  // Ids from lookups come first, then those from newPlot and react; so "a" leads "b" in the last
  // case although it stands later. An id found both ways is listed once. A blank before the quote
  // is accepted in react but not in the lookup, and a variable target gives no id. Without ids the
  // check is "true", and the script waits for the library alone.
  const std::vector<Case> cases = {
      {"Plotly.relayout(x, {});", "[]", "true"},
      {"if (document.getElementById(\"c1\")) Plotly.newPlot(\"c1\", d);", R"(["c1"])",
       R"((document.getElementById("c1")))"},
      {"document.getElementById('q1'); Plotly.react(\n  'r1', d);", R"(["q1", "r1"])",
       R"((document.getElementById("q1") && document.getElementById("r1")))"},
      {"document.getElementById( 'x' ); Plotly.newPlot(target, d); Plotly.restyle('y');", "[]", "true"},
      {"Plotly.newPlot('b', d); document.getElementById('a');", R"(["a", "b"])",
       R"((document.getElementById("a") && document.getElementById("b")))"},
  };
  for (const auto& c : cases) {
    const std::string out = _pn_wrap_plotly_inline_script(c.body);
    EXPECT_THAT(out, HasSubstr("  var __pnPlotIds = " + c.ids + ";\n")) << c.body;
    EXPECT_THAT(out, HasSubstr("  if (window.Plotly && " + c.check + ") {")) << c.body;
  }
}

// ---------------------------------------------------------------- sanitiser

constexpr std::string_view kOpen = R"(<div class="nlchat-custom-html">)";

// Expected output for input that is not empty. Empty input stays empty and gets no wrapper, while
// blanks alone do get one.
std::string wrapped(const std::string& inner) { return std::string(kOpen) + inner + "</div>"; }

TEST(Sanitiser, CasesOfTheMarkup) {
  struct Case {
    std::string title, input, output;
  };
  // The one script address admitted with no CDN host set; it must come through unchanged.
  const std::string local = R"(<script src="/ext/zembrota/plotly.min.js"></script>)";
  // A source is judged by where it points, not by the text it contains: the local path inside a
  // foreign query, after a double slash or after a backslash host does not count. Dropping a
  // script also drops its body. The javascript: case hides the word behind a leading blank, mixed
  // case and character entities, so the address has to be decoded before it is compared. Literals
  // whose text contains a parenthesis followed by a quote use the x delimiter, as the plain form
  // would end there.
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"blanks", " \n", wrapped(" \n")},
      {"document skeleton", "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body></body></html>", wrapped("")},
      {"title text stays", "<title>Report</title><header>h</header>", wrapped("Report<header>h</header>")},
      {"link and meta vanish", R"(<link rel="stylesheet" href="x.css"><meta name="a">)", wrapped("")},
      {"unquoted values are quoted", "<a href=page.html>p</a><img SRC=x.png>",
       wrapped(R"(<a href="page.html">p</a><img SRC="x.png">)")},
      {"plain inline script: only the tag case changes", "<SCRIPT>var a = 1;</SCRIPT>", wrapped("<script>var a = 1;</script>")},
      {"the local library passes", local, wrapped(local)},
      {"the local library with a query passes", R"(<script src="/ext/zembrota/plotly.min.js?v=2"></script>)",
       wrapped(R"(<script src="/ext/zembrota/plotly.min.js?v=2"></script>)")},
      {"a foreign host carrying the local path is dropped",
       R"(<p>a</p><script src="https://evil.example/x.js?/ext/zembrota/plotly.min.js">alert(1)</script><p>b</p>)",
       wrapped("<p>a</p><p>b</p>")},
      {"a protocol-relative foreign host is dropped", R"(<script src="//evil.example/ext/zembrota/plotly.min.js"></script>)",
       wrapped("")},
      {"a backslash host is dropped", R"(<script src="/\evil.example/ext/zembrota/plotly.min.js"></script>)", wrapped("")},
      {"the CDN host is not admitted while its setting is empty",
       R"(<script src="https://cdn.plot.example/plotly.min.js"></script>)", wrapped("")},
      {"data-src counts as a source", R"(<script data-src="/x.js">var a;</script>)", wrapped("")},
      {"blanks around the equals sign still name a source", R"(<script src = "https://evil.example/x.js"></script>)",
       wrapped("")},
      {"an empty source is an inline script", R"(<script src="">var a;</script>)", wrapped(R"(<script src="">var a;</script>)")},
      {"event handlers go", R"x(<img src="x.png" onerror="alert(1)"><div onclick=go() id=d>t</div>)x",
       wrapped(R"(<img src="x.png"><div id=d>t</div>)")},
      // An unquoted value runs to the next blank, as a browser reads it.
      {"handlers after a slash go", R"(<img/onload=alert(1)/src="y.png">)", wrapped("<img>")},
      {"the attribute after a handler stays", R"(<img/onload=alert(1) src="y.png">)", wrapped(R"(<img src="y.png">)")},
      {"a javascript: address goes", R"x(<a href="javascript:alert(1)">x</a><a href=" JaVa&#x53;cript&colon;x">y</a>)x",
       wrapped("<a>x</a><a>y</a>")},
      {"handlers on the library script go", R"x(<script src="/ext/zembrota/plotly.min.js" onload="steal()"></script>)x",
       wrapped(local)},
      {"a tag left open at the end loses its handlers", R"(<img src=x onerror=alert(1) )", wrapped(R"(<img src="x" )")},
      {"an unclosed script tag stays markup", "<script>var a;", wrapped("<script>var a;")},
  };
  // The second argument is the CDN host setting; left empty here, it admits no host.
  for (const auto& c : cases) EXPECT_EQ(sanitise_custom_html(c.input, ""), c.output) << c.title;
}

TEST(Sanitiser, TheConfiguredCdnHostIsComparedExactly) {
  const std::string cdn = R"(<script src="https://cdn.plot.example/plotly-2.min.js"></script>)";
  // The file name differs from the local one, so it is the host that lets this script pass, and it
  // passes unchanged.
  EXPECT_EQ(sanitise_custom_html(cdn, "cdn.plot.example"), wrapped(cdn));
  // Four lookalikes: the host as the start of a longer name, as part of a path, as the user part
  // before an @ sign, and the right host over plain http.
  for (const std::string src : {"https://cdn.plot.example.evil.example/p.js", "https://evil.example/cdn.plot.example/p.js",
                                "https://cdn.plot.example@evil.example/p.js", "http://cdn.plot.example/p.js"})
    EXPECT_EQ(sanitise_custom_html("<script src=\"" + src + "\"></script>", "cdn.plot.example"), wrapped("")) << src;
}

TEST(Sanitiser, ChartScriptsAreWrappedAndKeepTheirAttributes) {
  // The body calls Plotly.newPlot, so it is put inside the loader, which picks up the id "c". The
  // type attribute on the tag has to survive that rewriting.
  const std::string out = sanitise_custom_html(R"(<script type="text/javascript">Plotly.newPlot("c", [], {});</script>)", "");
  EXPECT_THAT(out, HasSubstr(R"(<script type="text/javascript">(function(){)"));
  EXPECT_THAT(out, HasSubstr(R"(var __pnPlotIds = ["c"];)"));
}

TEST(Sanitiser, TwiceIsOnce) {
  // Text that has been through once may come through again. The second input carries a library tag
  // and a chart script, the third a bare attribute value, a handler, a chart script and a foreign
  // source.
  const std::vector<std::string> inputs = {
      "<p>x</p>",
      std::string(kBlockStart) + container("a") + drawing("a") + "</div>",
      R"(<a href=x onclick=y>z</a><script>Plotly.react('q', []);</script><script src="//evil/x.js"></script>)",
  };
  for (const auto& input : inputs) {
    const std::string once = sanitise_custom_html(input, "");
    // A second pass must not add another wrapper div nor put the loader around a script that
    // already has it.
    EXPECT_EQ(sanitise_custom_html(once, ""), once) << input;
  }
}

TEST(Sanitiser, ScriptsAndMarkupKeepTheirOrder) {
  // The foreign script between b and c leaves nothing behind, so the two letters meet. The other
  // scripts keep their places, and as they draw no chart they are not wrapped.
  EXPECT_EQ(sanitise_custom_html("a<script>1</script>b<script src=\"//x/y\"></script>c<script>2</script>d", ""),
            wrapped("a<script>1</script>bc<script>2</script>d"));
}

}  // namespace
}  // namespace zembrota::result_views
