#include "modules/nlp/platform/result_views/cause_effect/chart.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/charts/chart_html.h"
#include "modules/nlp/platform/result_views/charts/figure.h"
#include "modules/nlp/platform/result_views/widget_ids.h"

namespace zembrota::result_views {
namespace {

using Json = nlohmann::ordered_json;
using hostkit::Value;

// A colour or progress cell as the figure carries it: numbers stay numbers
// (placed on the colour scale), everything else is its text.
Json value_json(const Value& v) {
  if (v.is_null() || (v.is_real() && std::isnan(v.as_real()))) return nullptr;
  if (v.is_bool()) return v.as_bool();
  if (v.is_int()) return v.as_int();
  if (v.is_real()) return v.as_real();
  return v.to_text();
}

const std::array<double, 2>& position_of(const CauseEffectNode& node) {
  if (!node.position_xy) throw std::invalid_argument("a cause-effect edge label joins a node without a position");
  return *node.position_xy;
}

void require_colour_and_progress(const CauseEffectNode& node) {
  if (!node.color || !node.progress) throw std::invalid_argument("a cause-effect node lacks its colour or progress");
}

// A label of the chart (a node's or an edge's) keeps its line breaks; any
// other markup shows as text.
std::string label_text(const std::string& label) {
  std::string escaped = compat::html_escape(label);
  std::string out;
  static constexpr std::string_view kEscapedBreak = "&lt;br&gt;";
  for (std::size_t at = 0;;) {
    const std::size_t found = escaped.find(kEscapedBreak, at);
    out.append(escaped, at, found == std::string::npos ? std::string::npos : found - at);
    if (found == std::string::npos) break;
    out += "<br>";
    at = found + kEscapedBreak.size();
  }
  return out;
}

Json marker_entry(const SharedMarkerDict& dict, const char* key, Json fallback) {
  if (dict && dict->is_object() && dict->contains(key)) return dict->at(key);
  return fallback;
}

Json edge_trace(const CauseEffectGraph& graph) {
  Json xs = Json::array(), ys = Json::array();
  for (const auto& [a, b] : graph.edges()) {
    const auto& first = *graph.attributes(a);
    const auto& second = *graph.attributes(b);
    if (!first.position_xy || !second.position_xy) continue;
    xs.insert(xs.end(), {(*first.position_xy)[0], (*second.position_xy)[0], nullptr});
    ys.insert(ys.end(), {(*first.position_xy)[1], (*second.position_xy)[1], nullptr});
  }
  static const Json kTrace = {{"type", "scatter"}, {"x", Json::array()}, {"y", Json::array()}, {"mode", "lines"},
                              {"line", {{"width", 0.5}, {"color", "#888"}}}, {"textposition", "top center"}};
  Json trace = kTrace;
  trace["x"] = std::move(xs);
  trace["y"] = std::move(ys);
  return trace;
}

Json node_trace(const CauseEffectGraph& graph, const CauseEffectChartOptions& o) {
  Json xs = Json::array(), ys = Json::array(), symbols = Json::array(), sizes = Json::array(),
       line_widths = Json::array(), line_colors = Json::array(), texts = Json::array(), colors = Json::array();
  for (const auto& key : graph.nodes()) {
    const CauseEffectNode& node = *graph.attributes(key);
    if (node.position_xy) {
      require_colour_and_progress(node);
      xs.push_back((*node.position_xy)[0]);
      ys.push_back((*node.position_xy)[1]);
      if (node.marker_dict) {
        symbols.push_back(marker_entry(node.marker_dict, "marker_symbol", o.node_marker_symbol));
        sizes.push_back(marker_entry(node.marker_dict, "marker_size", 45));
        line_widths.push_back(marker_entry(node.marker_dict, "marker_line_width", 1));
        line_colors.push_back(marker_entry(node.marker_dict, "marker_line_color", "lightgray"));
      }
    }
    if (node.label) {
      require_colour_and_progress(node);
      texts.push_back(label_text(*node.label));
      colors.push_back(value_json(*node.color));
    }
  }
  // A colour scale is shown only when some colour is a number on it: over
  // colour names alone the browser library draws an empty scale whose bar has
  // no height (NaN).
  const bool numeric_colors = std::any_of(colors.begin(), colors.end(), [](const Json& c) { return c.is_number(); });
  // The mode is written without blanks: the browser library reads the flags
  // of "text + markers" as unknown and would fall back to lines.
  static const Json kTrace = {
      {"type", "scatter"},
      {"x", Json::array()},
      {"y", Json::array()},
      {"mode", "text+markers"},
      {"hoverinfo", "text"},
      {"text", Json::array()},
      {"textposition", "top center"},
      // A label above a node of the top row stays whole: the axes leave
      // room for it (see axis_ranges) and it is not cut at their edge.
      {"cliponaxis", false},
      {"marker",
       {{"showscale", false},
        {"colorscale", "Blues"},
        {"reversescale", false},
        {"symbol", Json::array()},
        {"color", Json::array()},
        {"size", Json::array()},
        {"line", {{"width", Json::array()}, {"color", Json::array()}}},
        {"colorbar", {{"thickness", 15}, {"title", {{"text", ""}, {"side", "right"}}}, {"xanchor", "left"}}}}}};
  Json trace = kTrace;
  trace["x"] = std::move(xs);
  trace["y"] = std::move(ys);
  trace["text"] = std::move(texts);
  Json& marker = trace["marker"];
  marker["showscale"] = numeric_colors;
  marker["symbol"] = std::move(symbols);
  marker["color"] = std::move(colors);
  marker["size"] = std::move(sizes);
  marker["line"]["width"] = std::move(line_widths);
  marker["line"]["color"] = std::move(line_colors);
  marker["colorbar"]["title"]["text"] = compat::html_escape(o.colorbar_label);
  return trace;
}

Json edge_label_annotations(const EdgeLabels& labels) {
  Json out = Json::array();
  for (const auto& label : labels) {
    const auto& [x0, y0] = position_of(*label.cause);
    const auto& [x1, y1] = position_of(*label.node);
    const std::string text = label.text.to_text();
    if (text.empty() || (x0 == x1 && y0 == y1)) continue;
    // At the middle of its link, on a ground of its own: an arrow would
    // carry the label off the link, onto a node.
    static const Json kAnnotation = {{"x", 0.0},
                                     {"y", 0.0},
                                     {"text", ""},
                                     {"font", {{"size", 10}, {"color", "#4a5568"}}},
                                     {"showarrow", false},
                                     {"bgcolor", "rgba(255,255,255,0.85)"},
                                     {"yshift", 0}};
    Json annotation = kAnnotation;
    annotation["x"] = (x0 + x1) / 2;
    annotation["y"] = (y0 + y1) / 2;
    annotation["text"] = label_text(text);
    out.push_back(std::move(annotation));
  }
  return out;
}

// The axes' ranges: the nodes' span with room around it for the markers
// and, above the top row, for the labels of its nodes (two lines each);
// none without placed nodes (the library then chooses).
std::optional<std::pair<Json, Json>> axis_ranges(const CauseEffectGraph& graph) {
  std::optional<std::array<double, 4>> box;  // x min, x max, y min, y max
  for (const auto& key : graph.nodes()) {
    const auto& at = graph.attributes(key)->position_xy;
    if (!at) continue;
    if (!box) box = std::array<double, 4>{(*at)[0], (*at)[0], (*at)[1], (*at)[1]};
    (*box)[0] = std::min((*box)[0], (*at)[0]);
    (*box)[1] = std::max((*box)[1], (*at)[0]);
    (*box)[2] = std::min((*box)[2], (*at)[1]);
    (*box)[3] = std::max((*box)[3], (*at)[1]);
  }
  if (!box) return std::nullopt;
  const double width = std::max((*box)[1] - (*box)[0], 1.0), height = std::max((*box)[3] - (*box)[2], 1.0);
  return std::make_pair(Json::array({(*box)[0] - 0.12 * width, (*box)[1] + 0.12 * width}),
                        Json::array({(*box)[2] - 0.15 * height, (*box)[3] + 0.35 * height}));
}

// What every figure's layout holds, made once: the title's text, the
// annotations and the axes' ranges are set per figure in place (each
// member where it stands), so the layout writes as one built whole would.
const Json& layout_template() {
  static const Json layout = [] {
    const Json hidden_axis = {{"showgrid", false}, {"zeroline", false}, {"showticklabels", false}};
    return Json{{"title", {{"text", ""}, {"font", {{"size", 16}}}}},
                {"plot_bgcolor", "rgba(0,0,0,0)"},
                {"paper_bgcolor", "rgba(0,0,0,0)"},
                {"font", {{"family", "sans-serif"}, {"size", 12}, {"color", "#4a5568"}}},
                {"showlegend", false},
                {"hovermode", "closest"},
                {"margin", {{"b", 24}, {"l", 5}, {"r", 5}, {"t", 40}}},
                {"annotations", Json::array()},
                {"xaxis", hidden_axis},
                {"yaxis", hidden_axis}};
  }();
  return layout;
}

Json chart_layout(const hostkit::Record& entity, const CauseEffectGraph& graph, const CauseEffectChartOptions& o) {
  const std::string title = o.plot_title ? *o.plot_title : hostkit::_("Cause and effect");
  Json annotations = Json::array();
  // The caption hangs below the plotting area, in the bottom margin, where
  // no node stands.
  static const Json kCaption = {{"text", ""},
                                 {"showarrow", false},
                                 {"xref", "paper"},
                                 {"yref", "paper"},
                                 {"x", 0.005},
                                 {"y", -0.002},
                                 {"xanchor", "left"},
                                 {"yanchor", "top"}};
  annotations.push_back(kCaption);
  annotations.back()["text"] = compat::html_escape(hostkit::build_model_str_label(entity));
  for (auto& a : edge_label_annotations(o.edge_labels)) annotations.push_back(std::move(a));
  Json layout = layout_template();
  layout["title"]["text"] = "<br>" + compat::html_escape(title);
  layout["annotations"] = std::move(annotations);
  if (auto ranges = axis_ranges(graph)) {
    layout["xaxis"]["range"] = std::move(ranges->first);
    layout["yaxis"]["range"] = std::move(ranges->second);
  }
  return layout;
}

// The figure as a chart container and the script that draws into it; the
// library itself is loaded by the embeddable block around it. The chart is
// drawn when its container is first laid out with a size: in the next frame
// when it is shown, and a hidden one (the knowledge graph on a card's back,
// until the card flips) when it first shows. A chat page holds one such graph
// per answer, and drawing them while hidden was most of the browser's work on
// a long chat. The script does not ask whether the container is shown: the
// answer would lay the growing page out once per chart.
std::string figure_div(const Json& data, const Json& layout) {
  const std::string id = next_widget_id("pn_cause_effect_");
  return "<div id=\"" + id + "\" class=\"plotly-graph-div\" style=\"height:100%; width:100%;\"></div>" +
         "<script type=\"text/javascript\">window.PLOTLYENV=window.PLOTLYENV || {};(function (draw) {"
         "var node = document.getElementById(\"" + id + "\");if (!node) return;"
         "if (typeof ResizeObserver === 'undefined') {draw();return;}"
         "var shown = new ResizeObserver(function () {if (!node.getClientRects().length) return;"
         "shown.disconnect();draw();});shown.observe(node);})(function () {Plotly.newPlot(\"" + id + "\", " +
         compat::script_json(data) + ", " + compat::script_json(layout) + ", " +
         compat::script_json(plotly::chart_config()) + ");});</script>";
}

}  // namespace

std::string plot_cause_effect_chart(const hostkit::View& self, const hostkit::Record& entity,
                                    const CauseEffectGraph& Graph, const CauseEffectChartOptions& options) {
  const Json data = Json::array({edge_trace(Graph), node_trace(Graph, options)});
  const std::string html = pn_get_plotly_chart_embeddable_html(figure_div(data, chart_layout(entity, Graph, options)));
  if (options.render_plot && !html.empty() && self.has_writer()) self.w(html);
  return html;
}

}  // namespace zembrota::result_views
