/*
 * Builds charts as JSON trees and writes them as a div plus a script that hands them to Plotly in
 * the browser. A trace gathers its settings through chained setters, and a figure gathers traces
 * and one layout object. A figure with subplots has to start from its grid, because the axis
 * numbers and domains computed there are what later calls look up to place a trace, patch an axis
 * or draw a line. Writing out changes nothing, so a figure can be rendered more than once.
 */
#include "modules/nlp/platform/result_views/charts/figure.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/compat_script_json.h"

namespace zembrota::result_views::plotly {

// The constructor stores this word as the trace's `type`, and add_trace reuses it in its error
// text.
std::string_view trace_type_name(TraceType type) {
  switch (type) {
    case TraceType::Bar: return "bar";
    case TraceType::Scatter: return "scatter";
    case TraceType::Pie: return "pie";
    case TraceType::Box: return "box";
    case TraceType::Histogram: return "histogram";
    case TraceType::Heatmap: return "heatmap";
    case TraceType::Scatter3d: return "scatter3d";
    case TraceType::Scatterpolar: return "scatterpolar";
    case TraceType::Waterfall: return "waterfall";
  }
  // Reached only when no case matches; such a trace is then drawn as a scatter.
  return "scatter";
}

// Dates and times become text, since JSON has no type for them; numbers and truth values keep
// their JSON type.
Json cell_json(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Bool: return v.as_bool();
    case Value::Kind::Int: return v.as_int();
    // JSON cannot hold NaN or infinity, so such a cell is sent as null. Both branches are wrapped
    // in Json because the conditional needs one common type.
    case Value::Kind::Real: return std::isfinite(v.as_real()) ? Json(v.as_real()) : Json(nullptr);
    case Value::Kind::Text: return v.as_text();
    case Value::Kind::Date:
    case Value::Kind::DateTime: return compat::py_str(v);
  }
  return nullptr;
}

// Missing cells stay in as nulls, so the positions still line up with other arrays built from the
// same rows.
Json cells_json(const std::vector<Value>& values) {
  Json out = Json::array();
  for (const auto& v : values) out.push_back(cell_json(v));
  return out;
}

// Starting from an explicit array makes an empty input come out as [] rather than null.
Json numbers_json(const std::vector<double>& values) {
  Json out = Json::array();
  for (double d : values) out.push_back(std::isfinite(d) ? Json(d) : Json(nullptr));
  return out;
}

// ---------------------------------------------------------------- traces

Trace::Trace(TraceType type) : type_(type), data_(Json::object()) { data_["type"] = trace_type_name(type); }

// The one-line setters each write one entry of `data_` and return the trace, so calls chain;
// setting the same entry again replaces the earlier value.
Trace& Trace::x(Json values) { data_["x"] = std::move(values); return *this; }
Trace& Trace::y(Json values) { data_["y"] = std::move(values); return *this; }
Trace& Trace::z(Json values) { data_["z"] = std::move(values); return *this; }
Trace& Trace::name(std::string text) { data_["name"] = std::move(text); return *this; }
Trace& Trace::text(Json texts) { data_["text"] = std::move(texts); return *this; }
Trace& Trace::mode(std::string mode) { data_["mode"] = std::move(mode); return *this; }
Trace& Trace::fill(std::string fill) { data_["fill"] = std::move(fill); return *this; }
Trace& Trace::orientation(std::string orientation) { data_["orientation"] = std::move(orientation); return *this; }
Trace& Trace::hovertemplate(std::string templ) { data_["hovertemplate"] = std::move(templ); return *this; }
Trace& Trace::legendgroup(std::string group) { data_["legendgroup"] = std::move(group); return *this; }
Trace& Trace::legendgrouptitle_text(std::string title) { data_["legendgrouptitle"]["text"] = std::move(title); return *this; }
// The marker setters share one nested `marker` object, which indexing creates on first use, so
// size, color and symbol can be set in any order without losing each other.
Trace& Trace::marker_size(Json sizes) { data_["marker"]["size"] = std::move(sizes); return *this; }
Trace& Trace::marker_color(std::string color) { data_["marker"]["color"] = std::move(color); return *this; }
Trace& Trace::marker_symbol(std::string symbol) { data_["marker"]["symbol"] = std::move(symbol); return *this; }
Trace& Trace::textposition(std::string position) { data_["textposition"] = std::move(position); return *this; }
Trace& Trace::labels(Json labels) { data_["labels"] = std::move(labels); return *this; }
Trace& Trace::values(Json values) { data_["values"] = std::move(values); return *this; }
Trace& Trace::hole(double hole) { data_["hole"] = hole; return *this; }
Trace& Trace::textinfo(std::string info) { data_["textinfo"] = std::move(info); return *this; }
Trace& Trace::insidetextorientation(std::string o) { data_["insidetextorientation"] = std::move(o); return *this; }
Trace& Trace::boxpoints(std::string points) { data_["boxpoints"] = std::move(points); return *this; }
Trace& Trace::jitter(double jitter) { data_["jitter"] = jitter; return *this; }
Trace& Trace::pointpos(double pos) { data_["pointpos"] = pos; return *this; }
Trace& Trace::colorscale(std::string scale) { data_["colorscale"] = std::move(scale); return *this; }
Trace& Trace::r(Json values) { data_["r"] = std::move(values); return *this; }
Trace& Trace::theta(Json values) { data_["theta"] = std::move(values); return *this; }
Trace& Trace::measure(std::vector<std::string> measures) { data_["measure"] = std::move(measures); return *this; }
Trace& Trace::connector_line_color(std::string color) { data_["connector"]["line"]["color"] = std::move(color); return *this; }
Trace& Trace::showlegend(bool show) { data_["showlegend"] = show; return *this; }

// Writes only the fields that are set, so a second call can change the width and leave an earlier
// color and dash in place.
Trace& Trace::line(const LineStyle& style) {
  Json& l = data_["line"];
  if (!style.color.empty()) l["color"] = style.color;
  if (style.width) l["width"] = *style.width;
  if (!style.dash.empty()) l["dash"] = style.dash;
  return *this;
}

// An empty result means the flag was not set, which a caller can tell apart from an explicit
// false.
std::optional<bool> Trace::showlegend() const {
  auto it = data_.find("showlegend");
  if (it == data_.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// An empty text still counts as a template; a missing key or a null does not.
bool Trace::has_hovertemplate() const {
  auto it = data_.find("hovertemplate");
  return it != data_.end() && !it->is_null();
}

std::string Trace::name() const {
  auto it = data_.find("name");
  return it != data_.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Uses find at both levels, so a trace without a group title reads as empty text and gains no keys
// from being asked.
std::string Trace::legendgrouptitle_text() const {
  auto group = data_.find("legendgrouptitle");
  if (group == data_.end() || !group->is_object()) return {};
  auto text = group->find("text");
  return text != group->end() && text->is_string() ? text->get<std::string>() : std::string();
}

// ---------------------------------------------------------------- figures

namespace {

// Merges key by key where both sides hold objects and replaces otherwise, so an array in the patch
// takes the place of the old one whole. Patching a legend of x 1 and y 2 with y 5 keeps x at 1. A
// null target, such as an entry just created by indexing, becomes the patch itself.
void merge_into(Json& target, const Json& patch) {
  if (!patch.is_object() || !target.is_object()) {
    target = patch;
    return;
  }
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    if (it->is_object() && target.contains(it.key()) && target[it.key()].is_object()) merge_into(target[it.key()], *it);
    else target[it.key()] = *it;
  }
}

// A pie fits only a domain cell, and 3d and polar traces fit no cell at all, so those two have to
// be added without one.
bool cell_type_fits(TraceType trace, CellType cell) {
  const bool domain_trace = trace == TraceType::Pie;
  const bool own_scene = trace == TraceType::Scatter3d || trace == TraceType::Scatterpolar;
  if (own_scene) return false;  // these need a scene or polar cell, which grids here never have
  return domain_trace == (cell == CellType::Domain);
}

}  // namespace

Figure::Figure() : layout_(Json::object()) {}

// Plotly leaves the number off the first axis: 1 gives "xaxis" and 2 gives "xaxis2". A 0 gives
// "xaxis" as well, so callers must rule out cells without axes first.
std::string Figure::axis_key(char letter, int number) {
  return number <= 1 ? fmt::format("{}axis", letter) : fmt::format("{}axis{}", letter, number);
}

// Fills `cells_` row by row from the top left, the order that cell_info's index arithmetic depends
// on. Positions are fractions of the plot area, with y growing upwards.
Figure Figure::make_subplots(const SubplotsOptions& o) {
  if (o.rows < 1 || o.cols < 1) throw std::invalid_argument("a subplot grid needs at least one row and one column");
  if (!o.specs.empty()) {
    if (o.specs.size() != static_cast<std::size_t>(o.rows)) throw std::invalid_argument("specs must have one list per row");
    for (const auto& row : o.specs)
      if (row.size() != static_cast<std::size_t>(o.cols)) throw std::invalid_argument("specs must have one entry per column");
  }
  Figure f;
  f.rows_ = o.rows;
  f.cols_ = o.cols;
  // The chart library's default gaps: a fifth of the width shared out
  // between the columns, three tenths of the height between the rows.
  const double h_gap = 0.2 / o.cols, v_gap = o.vertical_spacing.value_or(0.3 / o.rows);
  // Two columns have a gap of 0.1 and a width of (1 - 0.1) / 2 = 0.45, so they span 0 to 0.45 and
  // 0.55 to 1. Two rows with the default gap of 0.15 are 0.425 high each.
  const double width = (1.0 - h_gap * (o.cols - 1)) / o.cols;
  const double height = (1.0 - v_gap * (o.rows - 1)) / o.rows;
  int next_axis = 1;
  for (int r = 0; r < o.rows; ++r) {
    for (int c = 0; c < o.cols; ++c) {
      CellInfo info;
      info.type = o.specs.empty() ? CellType::Xy : o.specs[r][c];
      info.x0 = c * (width + h_gap);
      info.x1 = info.x0 + width;
      // Row 1 is the top row.
      info.y1 = 1.0 - r * (height + v_gap);
      info.y0 = info.y1 - height;
      if (info.type == CellType::Xy) {
        // Only xy cells use up a number, so it can differ from the cell's position: a row of
        // domain, xy, xy holds axes 1 and 2 in its second and third cells.
        info.axis_number = next_axis++;
        Json& xa = f.layout_[axis_key('x', info.axis_number)];
        xa["anchor"] = info.axis_number == 1 ? "y" : fmt::format("y{}", info.axis_number);
        xa["domain"] = {info.x0, info.x1};
        Json& ya = f.layout_[axis_key('y', info.axis_number)];
        ya["anchor"] = info.axis_number == 1 ? "x" : fmt::format("x{}", info.axis_number);
        ya["domain"] = {info.y0, info.y1};
      }
      f.cells_.push_back(info);
    }
  }
  auto xy_number = [&](int r, int c) { return f.cells_[static_cast<std::size_t>(r * o.cols + c)].axis_number; };
  // `matches` ties this axis to the range of the reference axis, so zooming one moves the other;
  // its own tick labels would only repeat the same scale.
  auto share = [&](char letter, int number, int reference) {
    Json& axis = f.layout_[axis_key(letter, number)];
    axis["matches"] = reference == 1 ? std::string(1, letter) : fmt::format("{}{}", letter, reference);
    axis["showticklabels"] = false;
  };
  if (o.shared_xaxes) {
    // Each column follows its bottom cell, whose tick labels alone show.
    for (int c = 0; c < o.cols; ++c) {
      // 0 stands for no reference yet, and domain cells, which also report 0, are passed over. In
      // a 2 x 2 grid of xy cells the left column takes axis 3 as its reference, and axis 1 gets
      // `matches` "x3".
      int reference = 0;
      for (int r = o.rows - 1; r >= 0; --r) {
        int n = xy_number(r, c);
        if (n == 0) continue;
        if (reference == 0) reference = n;
        else share('x', n, reference);
      }
    }
  }
  if (o.shared_yaxes) {
    // Each row follows its first cell, whose tick labels alone show.
    for (int r = 0; r < o.rows; ++r) {
      // In the same 2 x 2 grid the second row takes axis 3, and axis 4 gets `matches` "y3".
      int reference = 0;
      for (int c = 0; c < o.cols; ++c) {
        int n = xy_number(r, c);
        if (n == 0) continue;
        if (reference == 0) reference = n;
        else share('y', n, reference);
      }
    }
  }
  // Titles go to the cells in row order, domain cells included. Titles beyond the last cell are
  // dropped, and cells beyond the last title stay without one.
  for (std::size_t k = 0; k < o.subplot_titles.size() && k < f.cells_.size(); ++k) {
    const CellInfo& info = f.cells_[k];
    Json title = Json::object();
    title["font"] = {{"size", 16}};
    title["showarrow"] = false;
    title["text"] = o.subplot_titles[k];
    title["x"] = (info.x0 + info.x1) / 2;
    title["xanchor"] = "center";
    // Paper references use the same 0 to 1 scale as the cell bounds, which puts the title centred
    // just above its cell.
    title["xref"] = "paper";
    title["y"] = info.y1;
    title["yanchor"] = "bottom";
    title["yref"] = "paper";
    f.add_annotation(std::move(title));
  }
  return f;
}

// Rows and columns count from 1: in a grid of 3 columns, cell (2, 1) is entry (2 - 1) * 3 + 0 = 3.
const Figure::CellInfo& Figure::cell_info(Cell cell) const {
  if (!has_grid()) throw std::out_of_range("this figure has no subplot grid: a trace cannot take a cell");
  if (cell.row < 1 || cell.row > rows_ || cell.col < 1 || cell.col > cols_)
    throw std::out_of_range(fmt::format("cell ({}, {}) is outside the {} x {} grid", cell.row, cell.col, rows_, cols_));
  return cells_[static_cast<std::size_t>((cell.row - 1) * cols_ + (cell.col - 1))];
}

// Traces and shapes refer to an axis by this short id: "x2" for the axis stored in the layout as
// "xaxis2".
std::string Figure::x_axis_id(Cell cell) const {
  const CellInfo& info = cell_info(cell);
  if (info.type != CellType::Xy) throw std::out_of_range("a domain cell has no axes");
  return info.axis_number == 1 ? "x" : fmt::format("x{}", info.axis_number);
}

std::string Figure::y_axis_id(Cell cell) const {
  const CellInfo& info = cell_info(cell);
  if (info.type != CellType::Xy) throw std::out_of_range("a domain cell has no axes");
  return info.axis_number == 1 ? "y" : fmt::format("y{}", info.axis_number);
}

// The checks run before the trace is stored, so a throw leaves the figure as it was. Without a
// cell the trace is stored with no placement added.
void Figure::add_trace(Trace trace, std::optional<Cell> cell) {
  if (cell) {
    const CellInfo& info = cell_info(*cell);
    if (!cell_type_fits(trace.type(), info.type))
      throw std::out_of_range(fmt::format("a {} trace cannot be drawn in the {} cell ({}, {})",
                                          trace_type_name(trace.type()), info.type == CellType::Xy ? "xy" : "domain",
                                          cell->row, cell->col));
    if (info.type == CellType::Xy) {
      trace.data_["xaxis"] = x_axis_id(*cell);
      trace.data_["yaxis"] = y_axis_id(*cell);
    } else {
      // A pie has no axes to take its place from, so it carries the cell's rectangle itself.
      trace.data_["domain"] = {{"x", {info.x0, info.x1}}, {"y", {info.y0, info.y1}}};
    }
  }
  traces_.push_back(std::move(trace));
}

void Figure::update_layout(const Json& patch) { merge_into(layout_, patch); }

// The check has to come before the merge: a domain cell has axis number 0, which axis_key turns
// into "xaxis", and the patch would land on the first xy cell's axis.
void Figure::update_xaxis(Cell cell, const Json& patch) {
  x_axis_id(cell);  // checks the cell
  merge_into(layout_[axis_key('x', cell_info(cell).axis_number)], patch);
}

void Figure::update_yaxis(Cell cell, const Json& patch) {
  y_axis_id(cell);
  merge_into(layout_[axis_key('y', cell_info(cell).axis_number)], patch);
}

void Figure::add_vline(double x, Cell cell, const LineStyle& style) {
  Json shape = Json::object();
  shape["type"] = "line";
  shape["x0"] = x;
  shape["x1"] = x;
  shape["xref"] = x_axis_id(cell);
  shape["y0"] = 0;
  shape["y1"] = 1;
  // With the "domain" suffix, 0 and 1 mean the bottom and top of the cell, so the line spans its
  // full height whatever the y values are.
  shape["yref"] = y_axis_id(cell) + " domain";
  Json line = Json::object();
  if (!style.color.empty()) line["color"] = style.color;
  if (!style.dash.empty()) line["dash"] = style.dash;
  if (style.width) line["width"] = *style.width;
  shape["line"] = std::move(line);
  // Indexing yields null on first use and push_back turns that into an array, so no setup is
  // needed; add_annotation works the same way.
  layout_["shapes"].push_back(std::move(shape));
}

void Figure::add_annotation(Json annotation) { layout_["annotations"].push_back(std::move(annotation)); }

// The visitor may change a trace but must not add one to this figure, as a growing vector would
// invalidate the loop.
void Figure::for_each_trace(const std::function<void(Trace&)>& visit) {
  for (auto& t : traces_) visit(t);
}

// Copies all traces and the layout into one tree, a cost that append_div avoids by writing the
// parts one after another.
Json Figure::to_json() const {
  Json data = Json::array();
  for (const auto& t : traces_) data.push_back(t.json());
  Json out = Json::object();
  out["data"] = std::move(data);
  out["layout"] = layout_;
  return out;
}

std::string Figure::to_div(std::string_view div_id) const {
  std::string out;
  append_div(out, div_id);
  return out;
}

void Figure::append_div(std::string& out, std::string_view div_id) const {
  // The traces are written straight into `out`: a chart of every row of a
  // large result is a large text, written once.
  const std::string id = compat::script_json(Json(std::string(div_id)));
  // The id is needed in two contexts with different escaping: html_escape for the attribute, and
  // script_json for the literals inside the script.
  out += R"(<div id=")";
  out += compat::html_escape(div_id);
  out += R"(" class="plotly-graph-div" style="height:100%; width:100%;"></div>)";
  // The script draws nothing when the page does not hold the div at the time it runs.
  out += R"(<script type="text/javascript">if (document.getElementById()";
  out += id;
  out += ")) {Plotly.newPlot(";
  out += id;
  out += ", [";
  for (std::size_t i = 0; i < traces_.size(); ++i) {
    if (i > 0) out += ", ";
    compat::append_script_json(out, traces_[i].json());
  }
  out += "], ";
  compat::append_script_json(out, layout_);
  out += ", ";
  compat::append_script_json(out, chart_config());
  out += ");}</script>";
}

// The locale is read on each call, so the chart follows the request during which it is written
// out, not the one that built it.
Json chart_config() {
  return {{"responsive", true},           {"displaylogo", false}, {"showSendToCloud", false},
          {"showEditInChartStudio", false}, {"showLink", false},  {"locale", hostkit::get_request_locale()}};
}

// Each thread has its own generator, seeded on its first call, so concurrent requests need no
// lock.
std::string new_div_id() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uint64_t hi = generator(), lo = generator();
  hi = (hi & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;  // version 4
  // Clearing the top two bits and setting the highest leaves 8, 9, a or b as the first digit of
  // the fourth group, just as the third group starts with 4.
  lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // variant 1
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", hi >> 32, (hi >> 16) & 0xFFFF, hi & 0xFFFF, lo >> 48,
                     lo & 0xFFFFFFFFFFFFULL);
}

}  // namespace zembrota::result_views::plotly
