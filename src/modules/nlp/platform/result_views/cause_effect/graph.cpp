/*
 * Builds a cause-effect graph one level at a time. A level arrives as a ready table or as a result
 * set, which is first turned into such a table; one loop then adds each row's node, computes its
 * place, fills its shared attribute record and links it to its cause. Levels may come in any
 * order, since an edge creates a cause that is not there yet and the cause's own level fills the
 * same record later. Default progress values come from one process-wide random generator behind a
 * lock, which can be reseeded for repeatable results.
 */
#include "modules/nlp/platform/result_views/cause_effect/graph.h"

#include <cmath>
#include <mutex>
#include <random>
#include <stdexcept>

#include "hostkit/log.h"
#include "hostkit/models.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"

namespace zembrota::result_views {
namespace {

using hostkit::Value;
constexpr std::size_t npos = static_cast<std::size_t>(-1);

// The engine changes with each draw, so drawing and seeding both hold the lock. One instance
// serves all graphs and threads: after seeding, values repeat only if the draws also happen in the
// same order.
struct ProgressSource {
  std::mutex lock;
  std::mt19937_64 engine{std::random_device{}()};
};

ProgressSource& progress_source() {
  static ProgressSource source;
  return source;
}

// A whole number from 0 to 9, both included.
std::int64_t random_progress() {
  ProgressSource& s = progress_source();
  std::lock_guard<std::mutex> guard(s.lock);
  // The distribution is built afresh for each draw, so no state outside the engine survives a
  // reseed.
  return std::uniform_int_distribution<std::int64_t>(0, 9)(s.engine);
}

// Runs before a key reaches the position map, whose lookups need keys with a consistent order; NaN
// has none.
void require_node_key(const Value& key) {
  if (is_missing(key)) throw std::invalid_argument("a cause-effect node needs a value, not " + key.to_text());
}

// Where a node stands: its level gives the distance along the main axis, its
// place within the level the distance across it; the level is bent into a
// shallow curve (the middle nodes pulled towards the next level) so that
// links between neighbouring nodes stay apart.
std::array<double, 2> xy_position_cause_effect_elements(std::int64_t number_of_levels, std::int64_t my_level,
                                                        std::int64_t larger_vertical_elements,
                                                        std::int64_t my_element_sequence,
                                                        std::int64_t total_elements_in_my_level,
                                                        const std::string& orientation) {
  // Levels stand four units apart per level in the graph, so a graph with more levels is also
  // spaced wider. With 3 levels the step is 12, and level 1 starts at x = (3 - 1) * 12 = 24, the
  // last level at 0.
  const double level_to_level_spare_proportion = static_cast<double>(number_of_levels) * 4;
  const double middle_of_larger_vertical_elements = static_cast<double>(larger_vertical_elements) / 2;
  double x_position = static_cast<double>(number_of_levels - my_level) * level_to_level_spare_proportion;
  const double middle_total_elements_in_my_level =
      compat::round_half_even(static_cast<double>(total_elements_in_my_level) / 2);
  const double sequence = static_cast<double>(my_element_sequence);
  // The adjustment grows up to the middle node and falls after it, one lower on the far side so
  // that mirrored nodes differ. For 3 nodes the middle is 1.5 rounded to 2, the adjustments are 1,
  // 2 and 0, and x = 24 becomes 23, 22 and 24.
  double x_position_curve_adjustment =
      middle_total_elements_in_my_level - std::abs(middle_total_elements_in_my_level - sequence);
  if (sequence > middle_total_elements_in_my_level) x_position_curve_adjustment -= 1;
  x_position -= x_position_curve_adjustment;
  // Centres the level against the largest one. With 3 nodes, a largest level of 5 and a step of
  // 12, the first node gets (2.5 - 1.5 + 1) * 12 = 24, the next ones 36 and 48.
  const double y_position = (middle_of_larger_vertical_elements -
                             static_cast<double>(total_elements_in_my_level) / 2 + sequence) *
                            level_to_level_spare_proportion;
  const double level = static_cast<double>(my_level);
  // The two horizontal layouts also shift a level across by its own number, so equal places in
  // levels of equal size do not line up exactly; the vertical ones swap the axes and add no shift.
  if (orientation == "right to left") return {x_position, y_position + level};
  if (orientation == "left to right") return {-x_position, -(y_position + level)};
  if (orientation == "bottom to top") return {-y_position, -x_position};
  if (orientation == "top to bottom") return {y_position, x_position};
  return {x_position, y_position};
}

// Made anew for each level and shared by its nodes when the table brings no
// dictionaries of its own; the chart reads none of these keys, so such nodes
// are drawn with the chart's defaults.
SharedMarkerDict fallback_marker_dict(const std::string& colorbar_label) {
  // Each entry is a pair that begins with a string, which is what makes the JSON library read the
  // list as an object; one entry of another shape would turn the whole into an array.
  return std::make_shared<const MarkerDict>(MarkerDict{
      {"showscale", true},
      {"colorscale", "Blues"},
      {"reversescale", false},
      {"color", MarkerDict::array()},
      {"size", 45},
      {"colorbar", {{"thickness", 15}, {"title", colorbar_label}, {"xanchor", "left"}, {"titleside", "right"}}},
      {"line_width", 2},
      {"line_color", "lightgray"},
  });
}

// A result set's rows as a node table: each row's record gives the title and
// page address; progress is random and doubles as the colour.
CauseEffectNodeTable style_resultset_for_cause_effect_chart(const data_substrate::PN_Rset& nodes_resultset_to_style,
                                                            const SharedMarkerDict& marker_dict) {
  std::vector<std::vector<Value>> rows;
  std::size_t width = 0;
  if (nodes_resultset_to_style.rset) {
    for (const auto& row : *nodes_resultset_to_style.rset) {
      rows.push_back(std::holds_alternative<hostkit::db::Row>(row) ? std::get<hostkit::db::Row>(row)
                                                                     : std::get<hostkit::Record>(row).values());
      width = std::max(width, rows.back().size());
    }
  }
  std::vector<std::string> names;
  for (std::size_t c = 0; c < width; ++c) names.push_back(std::to_string(c));
  // Rows may differ in length; the short ones are padded so that all match the column names.
  for (auto& row : rows) row.resize(width);
  CauseEffectNodeTable table{Frame::from_rows(names, rows)};
  Frame& frame = table.frame;
  const std::size_t n = frame.rows();
  frame.set_column("dc_title", std::vector<Value>(n, Value("")));
  frame.set_column("url", std::vector<Value>(n, Value("")));
  frame.set_column("progress", std::vector<Value>(n, Value(0)));
  std::vector<Value> colors(n);
  // Runs before any node is added, so a throw here leaves the graph untouched. Rows past the
  // reported count keep the empty title, empty address and zero progress set above.
  for (long long r = 0; r < nodes_resultset_to_style.rowcount; ++r) {
    const auto record = nodes_resultset_to_style.get_entity(r, 0);
    if (!record) throw std::runtime_error("row " + std::to_string(r) + " of the result set names no record");
    if (static_cast<std::size_t>(r) >= n) throw std::out_of_range("the result set has fewer rows than its count");
    frame.column("dc_title")[r] = Value(hostkit::build_model_str_label(*record));
    frame.column("url")[r] = Value(data_substrate::absolute_url(*record));
    const Value progress(random_progress());
    frame.column("progress")[r] = progress;
    colors[r] = progress;
  }
  frame.set_column("color", std::move(colors));
  table.marker_dict = std::vector<SharedMarkerDict>(n, marker_dict);
  return table;
}

// A missing cause marks a node without a link. A failure here is logged and not passed on, so the
// node stays and the level continues. The edge is added first because that creates an absent
// cause, whose attributes the label then needs.
void link_to_cause(CauseEffectGraph& graph, const CauseEffectNodeTable& table, std::size_t r, const Value& node,
                   const NodeAttributes& attributes, EdgeLabels& edge_labels) {
  const Value& cause_node = table.frame.column_at(1)[r];
  if (is_missing(cause_node)) return;
  try {
    graph.add_edge(cause_node, node);
    if (table.frame.has_column("edge_label"))
      edge_labels.push_back({graph.attributes(cause_node), attributes, table.frame.at(r, "edge_label")});
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "An error has occurred while cause_effect_nodes.add_edge in add_nodes_to_cause_effect_elements");
    hostkit::pn_log(1, e.what());
  }
}

}  // namespace

std::size_t CauseEffectGraph::position_of(const Value& key) const {
  const auto it = positions_.find(key);
  return it == positions_.end() ? npos : it->second;
}

NodeAttributes CauseEffectGraph::add_node(const Value& key) {
  require_node_key(key);
  const std::size_t at = position_of(key);
  if (at != npos) return attributes_[at];
  // The index is taken before the key is appended, so it names the slot filled next. Keys and
  // attributes grow together and nothing is removed, which keeps stored indexes valid.
  positions_.emplace(key, keys_.size());
  keys_.push_back(key);
  attributes_.push_back(std::make_shared<CauseEffectNode>());
  return attributes_.back();
}

void CauseEffectGraph::add_edge(const Value& a, const Value& b) {
  add_node(a);
  add_node(b);
  const std::size_t pa = position_of(a), pb = position_of(b);
  // Ordering the two indexes makes a-b and b-a the same edge, kept in the direction first given.
  // The edge stores the keys as first added, so 1.0 given for an existing 1 is recorded as 1.
  if (edge_seen_.insert({std::min(pa, pb), std::max(pa, pb)}).second) edges_.emplace_back(keys_[pa], keys_[pb]);
}

bool CauseEffectGraph::has_node(const Value& key) const { return !is_missing(key) && position_of(key) != npos; }

NodeAttributes CauseEffectGraph::attributes(const Value& key) const {
  // A missing key is never looked up; it ends in the same out_of_range as an unknown one, not in
  // the invalid_argument that adding it gives.
  const std::size_t at = is_missing(key) ? npos : position_of(key);
  if (at == npos) throw std::out_of_range("no cause-effect node " + key.to_text());
  return attributes_[at];
}

const SharedMarkerDict& default_cause_effect_marker_dict() {
  static const SharedMarkerDict dict = std::make_shared<const MarkerDict>(
      MarkerDict{{"marker_symbol", "circle"}, {"marker_line_color", "lightgray"}, {"marker_line_width", 2}});
  return dict;
}

std::pair<CauseEffectGraph&, EdgeLabels> add_nodes_to_cause_effect_elements(
    const std::variant<CauseEffectNodeTable, data_substrate::PN_Rset>& nodes_to_add, CauseEffectGraph& Graph,
    std::int64_t number_of_levels, std::int64_t my_level, std::int64_t larger_vertical_elements,
    const CauseEffectLevelOptions& options) {
  // Made on the first node that needs it: a table that brings a dictionary
  // for every row needs none.
  SharedMarkerDict default_marker_dict;
  auto fallback = [&]() -> const SharedMarkerDict& {
    if (!default_marker_dict) default_marker_dict = fallback_marker_dict(options.default_colorbar_label);
    return default_marker_dict;
  };
  EdgeLabels edge_labels;
  // Declared outside the branch below because the table pointer may refer to it until the function
  // returns.
  CauseEffectNodeTable styled;
  const CauseEffectNodeTable* table = std::get_if<CauseEffectNodeTable>(&nodes_to_add);
  if (!table) {
    styled = style_resultset_for_cause_effect_chart(std::get<data_substrate::PN_Rset>(nodes_to_add), options.marker_dict);
    table = &styled;
  }
  const Frame& frame = table->frame;
  const std::size_t n = frame.rows();
  // Comes before the column check, so an empty table is accepted whatever columns it has.
  if (n == 0) return {Graph, std::move(edge_labels)};
  if (frame.cols() < 2) throw std::invalid_argument("a cause-effect node table needs a node and a cause column");
  const bool has_progress = frame.has_column("progress"), has_color = frame.has_column("color");
  for (std::size_t r = 0; r < n; ++r) {
    const Value& node = frame.column_at(0)[r];
    // A node met before, as an earlier cause or a repeated row, gives its existing record, and the
    // lines below overwrite it: the last row wins, and the place of the earlier row stays empty.
    const NodeAttributes attributes = Graph.add_node(node);
    attributes->label = frame.at(r, "dc_title").to_text();
    // Places count from 1 while rows count from 0, hence the added one.
    attributes->position_xy = xy_position_cause_effect_elements(number_of_levels, my_level, larger_vertical_elements,
                                                               static_cast<std::int64_t>(r) + 1,
                                                               static_cast<std::int64_t>(n), options.orientation);
    attributes->progress = has_progress ? frame.at(r, "progress") : Value(random_progress());
    attributes->color = has_color ? frame.at(r, "color") : Value("lightblue");
    // A dictionary list shorter than the table is allowed; the rows beyond its end share the
    // fallback.
    attributes->marker_dict =
        table->marker_dict && r < table->marker_dict->size() ? (*table->marker_dict)[r] : fallback();
    attributes->url = frame.at(r, "url").to_text();
    link_to_cause(Graph, *table, r, node, attributes, edge_labels);
  }
  return {Graph, std::move(edge_labels)};
}

void seed_cause_effect_progress(std::uint64_t seed) {
  ProgressSource& s = progress_source();
  std::lock_guard<std::mutex> guard(s.lock);
  s.engine.seed(seed);
}

}  // namespace zembrota::result_views
