// Cause-effect graphs: networks whose nodes stand in levels (rows or columns
// of the plane), each node hanging from a node of another level. A caller owns
// one `CauseEffectGraph` and adds it a level at a time with
// `add_nodes_to_cause_effect_elements`, which places every node of the level,
// gives it its display attributes and links it to its cause; the chart
// (cause_effect/chart.h) draws the finished graph.
//
// A node's attributes live in one shared record: the graph, the edge labels
// and any other holder see the same record, so a cause node placed by a later
// level is seen at its new place through an edge label recorded earlier.
// Marker dictionaries are shared the same way (one dictionary may stand on
// many nodes) and are never changed after they are made.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/value.h"
#include "modules/nlp/platform/data_substrate/rset.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::result_views {

using MarkerDict = nlohmann::ordered_json;
using SharedMarkerDict = std::shared_ptr<const MarkerDict>;

// The display attributes of one node; a node that only an edge created has
// none of them and is not drawn.
struct CauseEffectNode {
  std::optional<std::string> label;
  // [x, y] in the plane of the chart.
  std::optional<std::array<double, 2>> position_xy;
  // A whole number from 0 to 9 unless the caller's table gives another value.
  std::optional<hostkit::Value> progress;
  // A colour name, or a number placed on the chart's colour scale.
  std::optional<hostkit::Value> color;
  SharedMarkerDict marker_dict;
  std::optional<std::string> url;
};
using NodeAttributes = std::shared_ptr<CauseEffectNode>;

// An undirected graph keyed by cell values (record ids, entity type names).
// Keys compare as the cells do (1, 1.0 and true are one key); null and NaN
// are refused as nodes.
class CauseEffectGraph {
 public:
  // Adds the node unless it exists; either way gives its attributes.
  NodeAttributes add_node(const hostkit::Value& key);
  // Adds the edge once; a missing end is added without attributes.
  void add_edge(const hostkit::Value& a, const hostkit::Value& b);

  bool has_node(const hostkit::Value& key) const;
  // The shared attributes of an existing node; throws std::out_of_range.
  NodeAttributes attributes(const hostkit::Value& key) const;
  // Node keys in the order they were first added.
  const std::vector<hostkit::Value>& nodes() const { return keys_; }
  // Each edge once, in the order it was first added.
  const std::vector<std::pair<hostkit::Value, hostkit::Value>>& edges() const { return edges_; }

 private:
  std::size_t position_of(const hostkit::Value& key) const;  // npos when absent

  std::vector<hostkit::Value> keys_;
  std::vector<NodeAttributes> attributes_;
  std::map<hostkit::Value, std::size_t> positions_;
  std::vector<std::pair<hostkit::Value, hostkit::Value>> edges_;
  std::set<std::pair<std::size_t, std::size_t>> edge_seen_;  // (smaller, larger) node positions
};

// The label of the link between a cause and the node hanging from it:
// (cause's attributes, node's attributes, text).
struct EdgeLabel {
  NodeAttributes cause;
  NodeAttributes node;
  hostkit::Value text;
};
using EdgeLabels = std::vector<EdgeLabel>;

// A level given as a table: the node in the first column, the node it hangs
// from in the second (null or NaN: no link), "dc_title" and "url" required,
// "progress", "color" and "edge_label" optional. A frame cell holds no
// mapping, so the optional "marker_dict" column stands beside the frame, one
// (shared) dictionary per row.
struct CauseEffectNodeTable {
  Frame frame;
  std::optional<std::vector<SharedMarkerDict>> marker_dict = std::nullopt;
};

// The dictionary every node of a result-set level carries unless the caller
// gives another: "marker_symbol" "circle", "marker_line_color" "lightgray",
// "marker_line_width" 2. Made once and never changed.
const SharedMarkerDict& default_cause_effect_marker_dict();

struct CauseEffectLevelOptions {
  // "right to left", "left to right", "bottom to top" or "top to bottom",
  // compared exactly; any other text places the level without turning it.
  std::string orientation = "right to left";
  // Title of the colour bar in the dictionary given to nodes of a table
  // without a "marker_dict" column.
  std::string default_colorbar_label = "Progress";
  // Given to every node of a result-set level; no effect on a table.
  SharedMarkerDict marker_dict = default_cause_effect_marker_dict();
};

// Adds level `my_level` (from 1) of a graph of `number_of_levels` levels whose
// largest level has `larger_vertical_elements` nodes. A result set's rows hold
// record ids in their first two cells; each node gets the record's title and
// page address, a random progress (0 to 9) and that progress as its colour.
// Returns the same graph and the edge labels of this level (only a table with
// an "edge_label" column records them). A table without "dc_title" or "url",
// a row naming no record, or a refused node value throws, the rows before it
// staying in the graph.
std::pair<CauseEffectGraph&, EdgeLabels> add_nodes_to_cause_effect_elements(
    const std::variant<CauseEffectNodeTable, data_substrate::PN_Rset>& nodes_to_add, CauseEffectGraph& Graph,
    std::int64_t number_of_levels, std::int64_t my_level, std::int64_t larger_vertical_elements,
    const CauseEffectLevelOptions& options = {});

// Restarts the process-wide generator of the default progress values from a
// seed (it starts unseeded); the same seed gives the same values.
void seed_cause_effect_progress(std::uint64_t seed);

}  // namespace zembrota::result_views
