// Cause-effect graphs: where each level puts its nodes, what the nodes carry,
// the links and their labels (seen live through later levels), levels read
// from a result set of demo records, and the chart drawn from a graph.
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/i18n.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/result_views/cause_effect/chart.h"
#include "modules/nlp/platform/result_views/cause_effect/graph.h"
#include "modules/nlp/platform/result_views/charts/figure.h"
#include "support/demo_database.h"
#include "support/test_support.h"

namespace zembrota::result_views {
namespace {

using Json = nlohmann::ordered_json;
using XY = std::array<double, 2>;

// A floating-point not-a-number cell, distinct from the null that Value() makes. Used as a cause,
// it must count as missing just as null does.
Value nan() { return Value(std::nan("")); }

// A level of nodes "<prefix>1", "<prefix>2", ... hanging from the given causes.
CauseEffectNodeTable level(const std::string& prefix, std::vector<Value> causes,
                           std::vector<std::pair<std::string, std::vector<Value>>> extra = {}) {
  // The length of causes alone sets the number of rows, so a level without links still needs one
  // null cause per node.
  std::vector<Value> nodes, titles, urls;
  for (std::size_t i = 0; i < causes.size(); ++i) {
    // Names, titles and addresses count from 1, so row 0 of level("n", ...) becomes node "n1" with
    // title "Title n1" and address "/node/show/1".
    nodes.emplace_back(prefix + std::to_string(i + 1));
    titles.emplace_back("Title " + prefix + std::to_string(i + 1));
    urls.emplace_back("/node/show/" + std::to_string(i + 1));
  }
  // causes is moved away only here, after the loop above has read its size.
  std::vector<std::pair<std::string, std::vector<Value>>> columns = {
      {"node", nodes}, {"cause", std::move(causes)}, {"dc_title", titles}, {"url", urls}};
  // Extra columns are appended and replace nothing, so an extra must not repeat one of the four
  // names above. Each should hold one value per cause.
  for (auto& column : extra) columns.push_back(std::move(column));
  // Only the frame is filled in. A test that wants the table to bring its own marker dictionaries
  // sets marker_dict afterwards.
  return {Frame::from_columns(std::move(columns))};
}

// Positions come in the order the nodes were first added, which for a single level is its row
// order. That lets a test compare them with a plain list.
std::vector<XY> positions(const CauseEffectGraph& g) {
  std::vector<XY> out;
  // A node without a position yields a NaN pair. NaN equals nothing, itself included, so such a
  // node makes the comparison fail instead of reading an empty optional.
  for (const auto& key : g.nodes()) out.push_back(g.attributes(key)->position_xy.value_or(XY{NAN, NAN}));
  return out;
}

// Each case lays out one level in a fresh graph. The numbers are the count of levels, this level's
// number, the size of the larger level and the rows in this one.
TEST(CauseEffectLayout, PlacesEachLevelByOrientation) {
  struct Case {
    std::int64_t levels, my_level, larger;
    std::size_t rows;
    std::string orientation;
    std::vector<XY> expected;
  };
  // The "sideways" row shows the unturned layout, (7, 8) for the first node. "right to left" adds
  // 1 to y, giving (7, 9); "left to right" negates that, giving (-7, -9); "top to bottom" swaps
  // the plain pair to (8, 7), and "bottom to top" swaps and negates it to (-8, -7). The lowest x
  // marks the middle row: 1.5 and 2.5 both round to 2, so it is the second row for three nodes and
  // for five.
  const Case cases[] = {
      {2, 1, 3, 3, "right to left", {{7, 9}, {6, 17}, {8, 25}}},
      {2, 1, 3, 3, "left to right", {{-7, -9}, {-6, -17}, {-8, -25}}},
      {2, 1, 3, 3, "bottom to top", {{-8, -7}, {-16, -6}, {-24, -8}}},
      {2, 1, 3, 3, "top to bottom", {{8, 7}, {16, 6}, {24, 8}}},
      {2, 1, 3, 3, "sideways", {{7, 8}, {6, 16}, {8, 24}}},
      // Only the exact words turn the level.
      {2, 1, 3, 3, "Right to left", {{7, 8}, {6, 16}, {8, 24}}},
      {2, 1, 3, 3, "right  to left", {{7, 8}, {6, 16}, {8, 24}}},
      // One node: its middle is 0 (half goes to the even neighbour).
      {2, 1, 3, 1, "right to left", {{10, 17}}},
      {3, 2, 5, 5, "right to left", {{11, 14}, {10, 26}, {12, 38}, {13, 50}, {14, 62}}},
  };
  for (const auto& c : cases) {
    // A new graph for each case, since nodes "n1", "n2" and so on would otherwise be found again
    // and keep their place in the node order.
    CauseEffectGraph g;
    // The causes are all null, so no edge adds a further node and positions() returns exactly this
    // level's rows.
    add_nodes_to_cause_effect_elements(level("n", std::vector<Value>(c.rows)), g, c.levels, c.my_level, c.larger,
                                       {.orientation = c.orientation});
    EXPECT_EQ(positions(g), c.expected) << c.orientation << ", " << c.rows << " rows";
  }
}

TEST(CauseEffectLayout, NodesCarryTheirRowsAttributes) {
  CauseEffectGraph g;
  // One colour is a name and the other a number. Both must reach the node unchanged, because the
  // chart later treats the two kinds differently.
  auto table = level("n", {Value(), Value()}, {{"progress", {Value(3), Value(7)}}, {"color", {Value("red"), Value(2.5)}}});
  auto [same, labels] = add_nodes_to_cause_effect_elements(table, g, 1, 1, 2);
  // The result refers to the caller's graph and is no copy, so the changes are visible in g
  // itself.
  EXPECT_EQ(&same, &g);
  EXPECT_TRUE(labels.empty());
  const auto first = g.attributes(Value("n1"));
  EXPECT_EQ(first->label, "Title n1");
  EXPECT_EQ(first->url, "/node/show/1");
  EXPECT_EQ(first->progress, Value(3));
  EXPECT_EQ(first->color, Value("red"));
  EXPECT_EQ(g.attributes(Value("n2"))->color, Value(2.5));
  // Without a marker column every node of the call shares one fresh dictionary.
  ASSERT_TRUE(first->marker_dict);
  // This compares pointers, not contents: both nodes hold the very same dictionary object.
  EXPECT_EQ(first->marker_dict, g.attributes(Value("n2"))->marker_dict);
  EXPECT_EQ(first->marker_dict->at("colorbar").at("title"), "Progress");
  EXPECT_EQ(first->marker_dict->at("size"), 45);
  EXPECT_TRUE(g.edges().empty());

  CauseEffectGraph other;
  add_nodes_to_cause_effect_elements(level("n", {Value()}), other, 1, 1, 1, {.default_colorbar_label = "Avance"});
  // The first graph is still alive here, so its dictionary's address cannot have been reused and
  // different pointers do mean different objects.
  EXPECT_NE(other.attributes(Value("n1"))->marker_dict, first->marker_dict) << "made anew for each call";
  EXPECT_EQ(other.attributes(Value("n1"))->marker_dict->at("colorbar").at("title"), "Avance");
}

TEST(CauseEffectLayout, DefaultProgressIsRandomFromZeroToNineAndSeedable) {
  // Seeds, builds a level of 40 nodes without progress or colour columns, and returns the progress
  // values in node order.
  auto draw = [](std::uint64_t seed) {
    // The seed call takes no graph, so the generator's state lives outside it and carries over
    // between calls. Seeding right before the level is added is what makes the draw repeatable.
    seed_cause_effect_progress(seed);
    CauseEffectGraph g;
    add_nodes_to_cause_effect_elements(level("n", std::vector<Value>(40)), g, 1, 1, 40);
    std::vector<std::int64_t> out;
    for (const auto& key : g.nodes()) {
      const auto& node = *g.attributes(key);
      // Without a colour column the node gets a colour name, not its random progress. Nodes read
      // from a result set differ in this.
      EXPECT_EQ(node.color, Value("lightblue"));
      out.push_back(node.progress->as_int());
    }
    return out;
  };
  // The three calls run one after another in this order, so each finishes its level before the
  // next one seeds again.
  const auto a = draw(5), b = draw(5), c = draw(6);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (auto p : a) EXPECT_TRUE(p >= 0 && p <= 9) << p;
  // One draw shared by the whole level would leave a single distinct value, so more than three
  // among 40 nodes shows separate draws.
  EXPECT_GT(std::set<std::int64_t>(a.begin(), a.end()).size(), 3u) << "drawn anew for each node";
}

TEST(CauseEffectLayout, LinksAndTheirLabels) {
  CauseEffectGraph g;
  // Level 2 first: its nodes hang from level-1 nodes that do not exist yet.
  auto children = level("c", {Value("p1"), nan(), Value("p1"), Value("p2")},
                        {{"edge_label", {Value("made"), Value("none"), Value(""), Value("sold")}}});
  auto [_, labels] = add_nodes_to_cause_effect_elements(children, g, 2, 2, 4);
  // Four rows, but the second has NaN as its cause, so its label "none" is dropped together with
  // its link. The later labels move up, and labels[1] belongs to the third row. The check must
  // stop the test on failure because the lines below index the list.
  ASSERT_EQ(labels.size(), 3u) << "no link for a missing cause; an empty label still counts";
  EXPECT_EQ(labels[0].text, Value("made"));
  EXPECT_EQ(labels[1].text, Value(""));
  // The labels and the edges agree in number: c1-p1, c3-p1 and c4-p2.
  EXPECT_EQ(g.edges().size(), 3u);
  EXPECT_TRUE(g.has_node(Value("p1")));
  EXPECT_FALSE(g.attributes(Value("p1"))->position_xy) << "a cause only an edge created has no attributes";
  // A label holds a handle to the node's attributes, shared with the graph, and no copy of them.
  // This is why it can be recorded before the cause has a position.
  EXPECT_FALSE(labels[0].cause->position_xy);

  // Its level arrives later: the label recorded before sees the new position.
  add_nodes_to_cause_effect_elements(level("p", {Value(), Value()}), g, 2, 1, 4);
  ASSERT_TRUE(labels[0].cause->position_xy);
  EXPECT_EQ(*labels[0].cause->position_xy, *g.attributes(Value("p1"))->position_xy);
  EXPECT_EQ(labels[0].cause->label, "Title p1");
  // Four children and two causes. Adding level 1 filled in the "p1" and "p2" that the edges had
  // created and did not add them a second time.
  EXPECT_EQ(g.nodes().size(), 6u);
  EXPECT_EQ(g.nodes().front(), Value("c1")) << "nodes listed in the order first added";
}

TEST(CauseEffectLayout, ARepeatedNodeKeepsItsLastRowAndOneEdgePerCause) {
  CauseEffectGraph g;
  // The same node in three rows, with causes 10, 10 and 11. The rows overwrite each other's
  // attributes, while the links add up.
  CauseEffectNodeTable table{Frame::from_columns({{"node", {Value(1), Value(1), Value(1)}},
                                                  {"cause", {Value(10), Value(10), Value(11)}},
                                                  {"dc_title", {Value("a"), Value("b"), Value("c")}},
                                                  {"url", {Value("/a"), Value("/b"), Value("/c")}}})};
  add_nodes_to_cause_effect_elements(table, g, 2, 1, 3);
  EXPECT_EQ(g.attributes(Value(1))->label, "c");
  // This is the third position of the first layout case, so the default orientation is "right to
  // left" and a repeated row still uses up a place.
  EXPECT_EQ(*g.attributes(Value(1))->position_xy, (XY{8, 25})) << "the place of its last row";
  // The links to 10 fall together into one, which leaves 1-10 and 1-11.
  EXPECT_EQ(g.edges().size(), 2u);
  // The node was added as the integer 1 and is found under the floating-point 1.0.
  EXPECT_TRUE(g.has_node(Value(1.0))) << "keys compare as cells do";
  // These are the ends that the third row already linked, so adding them again must not make a
  // third edge.
  g.add_edge(Value(11), Value(1));
  EXPECT_EQ(g.edges().size(), 2u) << "an edge exists in both directions";
}

TEST(CauseEffectLayout, EmptyAndBrokenTables) {
  CauseEffectGraph g;
  // A table without rows is accepted even though nobody gave it the usual columns. The graph and
  // the list of labels stay empty.
  auto [_, labels] = add_nodes_to_cause_effect_elements(CauseEffectNodeTable{}, g, 2, 1, 3);
  EXPECT_TRUE(g.nodes().empty());
  EXPECT_TRUE(labels.empty());

  CauseEffectNodeTable no_title{Frame::from_columns({{"node", {Value(1), Value(2)}}, {"cause", {Value(), Value()}},
                                                     {"url", {Value("/a"), Value("/b")}}})};
  EXPECT_ANY_THROW(add_nodes_to_cause_effect_elements(no_title, g, 1, 1, 2));
  // The first row's node goes in before its title is read, so the failure leaves it behind without
  // a rollback. A caller that catches the error holds a partly filled graph.
  EXPECT_EQ(g.nodes().size(), 1u) << "what was added before the failure stays";

  CauseEffectGraph h;
  auto null_node = level("n", {Value(), Value()});
  // The first row stays valid and only the second loses its key, so the failure comes after one
  // complete node.
  null_node.frame.column("node")[1] = Value();
  EXPECT_THROW(add_nodes_to_cause_effect_elements(null_node, h, 1, 1, 2), std::invalid_argument);
  // The null key is refused before anything is added for its row. The one node is the valid first
  // row's.
  EXPECT_EQ(h.nodes().size(), 1u);
}

TEST(CauseEffectLayout, MarkerDictionaries) {
  const auto own = std::make_shared<const MarkerDict>(MarkerDict{{"marker_symbol", "square"}});
  CauseEffectGraph g;
  auto table = level("n", {Value(), Value()});
  // One dictionary per row, in row order. Both rows may share the same object.
  table.marker_dict = std::vector<SharedMarkerDict>{own, own};
  // The argument names a different dictionary on purpose, so the check below shows which of the
  // two is used.
  add_nodes_to_cause_effect_elements(table, g, 1, 1, 2, {.marker_dict = default_cause_effect_marker_dict()});
  EXPECT_EQ(g.attributes(Value("n1"))->marker_dict, own) << "a table's own dictionaries win";

  CauseEffectGraph h;
  add_nodes_to_cause_effect_elements(level("n", {Value()}), h, 1, 1, 1, {.marker_dict = own});
  // For a node table without its own dictionaries the argument is ignored, and the node gets the
  // fallback made for the call.
  EXPECT_NE(h.attributes(Value("n1"))->marker_dict, own) << "the argument serves result sets only";

  const auto& d = *default_cause_effect_marker_dict();
  // Comparing the written-out text fixes the order of the keys as well as their values.
  EXPECT_EQ(d.dump(), R"({"marker_symbol":"circle","marker_line_color":"lightgray","marker_line_width":2})");
}

// A level read from records of the demo company.
TEST(CauseEffectLayout, AResultSetLevelTakesTitlesAndAddressesFromItsRecords) {
  testsupport::TempDir dir;
  hostkit::host_models();
  hostkit::demo::register_demo_models();
  // The address must be set before the engine is asked for. The copied file is also put in place
  // first, as SQLite would otherwise start from a new, empty one.
  hostkit::db::configure_host_database("sqlite:///" + (dir.path() / "demo.db").string());
  testsupport::copy_demo_database(dir.path() / "demo.db");
  hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
  auto c = hostkit::db::get_engine()->connect();
  // The first column becomes the node and the second its cause. "order" is quoted because it is an
  // SQL keyword.
  const auto rows = c->execute("SELECT o.eid, o.customer_id FROM \"order\" o ORDER BY o.eid LIMIT 3").rows;
  c->close();
  ASSERT_EQ(rows.size(), 3u);
  data_substrate::RsetRows rset;
  for (const auto& r : rows) rset.emplace_back(hostkit::db::Row{r[0], r[1]});
  const data_substrate::PN_Rset result(rset, std::nullopt, "SELECT ...", 3);

  CauseEffectGraph g;
  add_nodes_to_cause_effect_elements(result, g, 2, 2, 3);
  // Three orders and at least one customer. Orders may share a customer, so the exact count is
  // left open.
  ASSERT_GE(g.nodes().size(), 4u) << "the orders and their customers";
  for (const auto& r : rows) {
    const auto node = g.attributes(r[0]);
    // Fetches the same record through a result set of one cell, so the expected label and address
    // do not come from the graph under test.
    const auto record = data_substrate::PN_Rset(data_substrate::RsetRows{hostkit::db::Row{r[0]}}, std::nullopt, "", 1)
                            .get_entity(0, 0);
    ASSERT_TRUE(record);
    EXPECT_EQ(node->label, hostkit::build_model_str_label(*record));
    EXPECT_EQ(node->url, data_substrate::absolute_url(*record));
    // A reverse search limited to position 0 is a test for the prefix: it returns 0 only if the
    // address begins with "/order/show/".
    EXPECT_EQ(node->url->rfind("/order/show/", 0), 0u) << *node->url;
    // The colour is therefore a number, which puts record nodes on the chart's colour scale. Table
    // nodes without a colour get "lightblue" instead.
    EXPECT_EQ(node->color, node->progress) << "the colour of a record node is its progress";
    EXPECT_TRUE(node->progress->as_int() >= 0 && node->progress->as_int() <= 9);
    EXPECT_EQ(node->marker_dict, default_cause_effect_marker_dict());
    EXPECT_TRUE(g.has_node(r[1])) << "linked to its customer";
  }

  // An id expected to match no record. Title and address come from the record, so the row cannot
  // become a node and the call fails.
  const data_substrate::PN_Rset dangling(data_substrate::RsetRows{hostkit::db::Row{Value(987654321), Value()}},
                                         std::nullopt, "", 1);
  CauseEffectGraph h;
  EXPECT_ANY_THROW(add_nodes_to_cause_effect_elements(dangling, h, 1, 1, 1)) << "a row naming no record";
}

// ---------------------------------------------------------------- the chart

struct Drawn {
  // The complete markup the chart function returned, for checks on its wrapping and escaping.
  std::string html;
  // The first two arguments after the element id in the script's call: the list of traces and the
  // layout.
  Json data, layout;
};

// The figure the chart's script hands to the browser library.
Drawn draw(const CauseEffectGraph& g, CauseEffectChartOptions options = {}, const hostkit::View& view = {}) {
  // Needs hostkit::host_models() to have run, since the model is looked up by name and
  // dereferenced. That is why each chart test starts with that call.
  hostkit::Record entity(*hostkit::find_model("NLSentence"));
  entity.set("eid", Value(42));
  // Every chart drawn here has a closing script tag in its sentence, so an unescaped caption would
  // break the script in all of these tests.
  entity.set("nl_sentence", Value("</script><b>why</b>"));
  Drawn d{plot_cause_effect_chart(view, entity, g, options)};
  const std::string opening = "Plotly.newPlot(\"";
  const auto at = d.html.find(opening);
  // Finds the end of the quoted element id and skips three characters, the quote, the comma and
  // the space, to reach the first JSON argument.
  const auto from = d.html.find("\", ", at + opening.size()) + 3;
  // The last match is wanted, as the same characters could also occur inside a text of the figure.
  // The arguments in between are separated by commas, and the added brackets make them one JSON
  // array.
  const auto to = d.html.rfind(");}");
  // The data, the layout and the config every chart is drawn with.
  const Json all = Json::parse("[" + d.html.substr(from, to - from) + "]");
  d.data = all[0];
  d.layout = all[1];
  EXPECT_EQ(all[2], plotly::chart_config());
  return d;
}

// One parent with the numeric colour 4 and two children that take the default "lightblue". Every
// node is placed and both links start at "p1", so the graph can be drawn as it is.
CauseEffectGraph two_levels() {
  CauseEffectGraph g;
  add_nodes_to_cause_effect_elements(level("p", {Value()}, {{"progress", {Value(1)}}, {"color", {Value(4)}}}), g, 2, 1, 2);
  add_nodes_to_cause_effect_elements(level("c", {Value("p1"), Value("p1")}, {{"progress", {Value(2), Value(3)}}}), g, 2,
                                     2, 2);
  return g;
}

TEST(CauseEffectChart, AnEmptyGraphStillHasItsTitleAndCaption) {
  hostkit::host_models();
  std::string written;
  // The view collects what the chart writes. It captures written by reference, so that string must
  // outlive the view.
  const hostkit::View view{[&](std::string_view html) { written += html; }};
  const auto d = draw(CauseEffectGraph{}, {.plot_title = "Why <sales> fell"}, view);
  EXPECT_EQ(d.html.rfind("<div><script src=\"/ext/zembrota/plotly.min.js\"></script> <div id=\"pn_cause_effect_", 0), 0u);
  EXPECT_TRUE(d.html.ends_with("</script></div>"));
  EXPECT_EQ(written, d.html);
  // Both traces are present even without nodes: the links at index 0 and the nodes at index 1.
  ASSERT_EQ(d.data.size(), 2u);
  EXPECT_TRUE(d.data[0]["x"].empty());
  EXPECT_TRUE(d.data[1]["x"].empty());
  EXPECT_EQ(d.layout["title"]["text"], "<br>Why &lt;sales&gt; fell");
  // The caption is an annotation too and comes first, so the labels of links start at index 1.
  EXPECT_EQ(d.layout["annotations"].size(), 1u);
  EXPECT_EQ(d.layout["annotations"][0]["x"], 0.005);
  EXPECT_EQ(d.html.find("</script><b>"), std::string::npos) << "the caption cannot end the script";

  written.clear();
  // The markup is still built and returned, since draw() parses it; only the writing to the view
  // is left out.
  draw(CauseEffectGraph{}, {.render_plot = false}, view);
  EXPECT_TRUE(written.empty());
  EXPECT_FALSE(draw(CauseEffectGraph{}, {}, hostkit::View{}).html.empty()) << "a view without a writer";
}

TEST(CauseEffectChart, DrawsPlacedNodesLinksAndLabels) {
  hostkit::host_models();
  CauseEffectGraph g = two_levels();
  g.add_edge(Value("c1"), Value("ghost"));  // an end without a position: not drawn
  // Four labels, of which two are drawn: the second has no text, and the last has the same node at
  // both ends.
  EdgeLabels labels = {{g.attributes(Value("p1")), g.attributes(Value("c1")), Value("makes <b>")},
                       {g.attributes(Value("p1")), g.attributes(Value("c2")), Value("")},
                       {g.attributes(Value("c2")), g.attributes(Value("p1")), Value("Sold by<br>(sold_by) ")},
                       {g.attributes(Value("c1")), g.attributes(Value("c1")), Value("same place")}};
  const auto d = draw(g, {.edge_labels = labels, .colorbar_label = "Labels"});
  const Json& edges = d.data[0];
  const Json& nodes = d.data[1];
  // Each link adds its start, its end and a null. The null breaks the line, so that one trace can
  // hold separate links. The third edge, to "ghost", adds nothing.
  EXPECT_EQ(edges["x"].size(), 6u) << "two drawn links, three entries each";
  EXPECT_TRUE(edges["x"][2].is_null());
  EXPECT_EQ(edges["mode"], "lines");
  EXPECT_EQ(edges["line"], (Json{{"width", 0.5}, {"color", "#888"}}));
  EXPECT_EQ(nodes["x"].size(), 3u) << "the ghost has no position";
  EXPECT_EQ(nodes["mode"], "text+markers");
  EXPECT_EQ(nodes["text"], (Json{"Title p1", "Title c1", "Title c2"}));
  // Colours stay in node order with their types, so numbers and names may be mixed in one list.
  EXPECT_EQ(nodes["marker"]["color"], (Json{4, "lightblue", "lightblue"})) << "numbers go on the colour scale";
  EXPECT_EQ(nodes["marker"]["showscale"], true) << "a number is on the scale";
  // The option sets the title here, although the nodes' own fallback dictionary says "Progress".
  EXPECT_EQ(nodes["marker"]["colorbar"]["title"]["text"], "Labels");
  // Fallback dictionaries carry none of the chart's keys: its defaults apply.
  EXPECT_EQ(nodes["marker"]["symbol"], (Json{"circle", "circle", "circle"}));
  EXPECT_EQ(nodes["marker"]["size"], (Json{45, 45, 45}));
  EXPECT_EQ(nodes["marker"]["line"]["width"], (Json{1, 1, 1}));
  EXPECT_EQ(nodes["marker"]["line"]["color"], (Json{"lightgray", "lightgray", "lightgray"}));
  for (const auto& trace : d.data) EXPECT_EQ(trace["textposition"], "top center");

  const Json& annotations = d.layout["annotations"];
  // The caption plus "makes" and "Sold by".
  ASSERT_EQ(annotations.size(), 3u) << "empty labels and labels between one place get none";
  const auto& p1 = *g.attributes(Value("p1"))->position_xy;
  const auto& c1 = *g.attributes(Value("c1"))->position_xy;
  // The label sits halfway between the two ends of its link.
  EXPECT_EQ(annotations[1]["x"], (p1[0] + c1[0]) / 2);
  EXPECT_EQ(annotations[1]["y"], (p1[1] + c1[1]) / 2);
  EXPECT_EQ(annotations[1]["text"], "makes &lt;b&gt;");
  EXPECT_EQ(annotations[1]["showarrow"], false) << "the label stays on its link";
  // A relation's label keeps its line break, as a node's does: the browser
  // library draws "<br>" as a new line, an escaped one as its letters.
  EXPECT_EQ(annotations[2]["text"], "Sold by<br>(sold_by) ");
}

// Every figure starts from the same fixed members, in the same order, and
// keeps only what is its own: a figure drawn after a fuller one has none of
// its title, labels or ranges.
TEST(CauseEffectChart, EachFigureHoldsOnlyItsOwnMembersInTheirOrder) {
  hostkit::host_models();
  CauseEffectGraph g = two_levels();
  const EdgeLabels labels = {{g.attributes(Value("p1")), g.attributes(Value("c1")), Value("makes")}};
  // Returns the keys in the order they are stored. This needs the ordered JSON type, as the plain
  // one sorts its keys and would hide a changed order.
  const auto keys = [](const Json& object) {
    std::vector<std::string> out;
    for (const auto& [key, value] : object.items()) out.push_back(key);
    return out;
  };
  const std::vector<std::string> layout_keys = {"title",     "plot_bgcolor", "paper_bgcolor", "font",  "showlegend",
                                                "hovermode", "margin",       "annotations",   "xaxis", "yaxis"};
  // The full figure is drawn before the empty one on purpose, so anything kept from one drawing to
  // the next would show up in the second.
  const auto full = draw(g, {.edge_labels = labels, .plot_title = "First", .colorbar_label = "Kinds"});
  EXPECT_EQ(keys(full.layout), layout_keys);
  EXPECT_EQ(keys(full.layout["xaxis"]), (std::vector<std::string>{"showgrid", "zeroline", "showticklabels", "range"}));
  EXPECT_EQ(full.layout["annotations"].size(), 2u);
  EXPECT_EQ(keys(full.layout["annotations"][1]),
            (std::vector<std::string>{"x", "y", "text", "font", "showarrow", "bgcolor", "yshift"}));
  EXPECT_EQ(keys(full.data[1]), (std::vector<std::string>{"type", "x", "y", "mode", "hoverinfo", "text", "textposition",
                                                          "cliponaxis", "marker"}));
  EXPECT_EQ(keys(full.data[1]["marker"]), (std::vector<std::string>{"showscale", "colorscale", "reversescale", "symbol",
                                                                    "color", "size", "line", "colorbar"}));
  const auto empty = draw(CauseEffectGraph{}, {.plot_title = "Second"});
  EXPECT_EQ(keys(empty.layout), layout_keys);
  EXPECT_EQ(empty.layout["title"]["text"], "<br>Second");
  EXPECT_EQ(empty.layout["annotations"].size(), 1u);
  // Without placed nodes there are no positions to take a range from, so the key is absent, not
  // null.
  EXPECT_FALSE(empty.layout["xaxis"].contains("range"));
  EXPECT_TRUE(empty.data[1]["text"].empty());
  EXPECT_EQ(empty.data[1]["marker"]["showscale"], false);
  EXPECT_NE(empty.data[1]["marker"]["colorbar"]["title"]["text"], "Kinds");
}

TEST(CauseEffectChart, MarkersFollowEachNodesDictionary) {
  hostkit::host_models();
  CauseEffectGraph g;
  auto table = level("n", {Value(), Value()});
  const auto big = std::make_shared<const MarkerDict>(
      MarkerDict{{"marker_symbol", "diamond"}, {"marker_size", 60}, {"marker_line_color", "black"}});
  // The two dictionaries have different gaps: the default one names no size, and the other names
  // no line width. Each gap must be filled for its own node only.
  table.marker_dict = std::vector<SharedMarkerDict>{default_cause_effect_marker_dict(), big};
  add_nodes_to_cause_effect_elements(table, g, 1, 1, 2);
  const auto d = draw(g, {.node_marker_symbol = "square"});
  const Json& marker = d.data[1]["marker"];
  // Both dictionaries name a symbol, so the "square" given in the options is not used.
  EXPECT_EQ(marker["symbol"], (Json{"circle", "diamond"}));
  EXPECT_EQ(marker["size"], (Json{45, 60}));
  // The 2 comes from the default dictionary, and the 1 is the chart's own value for a dictionary
  // without a width.
  EXPECT_EQ(marker["line"]["width"], (Json{2, 1}));
  EXPECT_EQ(marker["line"]["color"], (Json{"lightgray", "black"}));
  EXPECT_EQ(marker["showscale"], false) << "colour names alone have no scale";

  CauseEffectGraph plain;
  add_nodes_to_cause_effect_elements(level("n", {Value()}), plain, 1, 1, 1);
  // The fallback dictionary has no marker_symbol, so here the option does decide.
  EXPECT_EQ(draw(plain, {.node_marker_symbol = "square"}).data[1]["marker"]["symbol"], (Json{"square"}));
}

TEST(CauseEffectChart, LabelsKeepLineBreaksAndShowOtherMarkupAsText) {
  hostkit::host_models();
  CauseEffectGraph g;
  auto table = level("n", {Value(), Value()});
  // Replaces both titles in place. The first holds only a line break, while the second mixes a
  // tag, an ampersand and quotes.
  table.frame.column("dc_title") = {Value("North<br>region"), Value("<script>x()</script> & \"q\"")};
  add_nodes_to_cause_effect_elements(table, g, 1, 1, 2);
  const auto d = draw(g);
  EXPECT_EQ(d.data[1]["text"],
            (Json{"North<br>region", "&lt;script&gt;x()&lt;/script&gt; &amp; &quot;q&quot;"}));
  // Looks at the whole markup as well as the parsed text, since a raw tag inside the script would
  // matter to the browser before any JSON is read.
  EXPECT_EQ(d.html.find("<script>x()"), std::string::npos);
  EXPECT_EQ(d.html.find("</script> &"), std::string::npos);
}

TEST(CauseEffectChart, MissingAttributesAreErrorsAndNothingIsWritten) {
  hostkit::host_models();
  std::string written;
  const hostkit::View view{[&](std::string_view html) { written += html; }};
  CauseEffectGraph g = two_levels();
  // The handle is shared with the graph, so clearing the colour here changes the node that is
  // about to be drawn.
  g.attributes(Value("c1"))->color.reset();
  EXPECT_ANY_THROW(draw(g, {}, view));

  CauseEffectGraph h = two_levels();
  h.add_node(Value("unplaced"));
  // A link to an unplaced node is skipped without complaint, but a label to one is an error,
  // because its midpoint cannot be worked out.
  EdgeLabels to_unplaced = {{h.attributes(Value("p1")), h.attributes(Value("unplaced")), Value("x")}};
  EXPECT_ANY_THROW(draw(h, {.edge_labels = to_unplaced}, view));
  // Covers both failures: the view gets its markup only once the whole figure has been built, so
  // an error leaves no partial output.
  EXPECT_TRUE(written.empty());
}

TEST(CauseEffectChart, DefaultTitleIsTranslated) {
  hostkit::host_models();
  EXPECT_EQ(draw(CauseEffectGraph{}).layout["title"]["text"], "<br>Cause and effect");
  // The locale lives outside the chart and its options. The token is kept so that the earlier
  // locale can be restored for tests that run later in the same process.
  const auto token = hostkit::set_request_locale("es");
  EXPECT_EQ(draw(CauseEffectGraph{}).layout["title"]["text"], "<br>Causa y efecto");
  hostkit::reset_request_locale(token);
}

}  // namespace
}  // namespace zembrota::result_views
