/*
 * Builds the plotly JSON pieces that report figures share and turns a finished figure into HTML.
 * The two templates differ in just two colours, so both come from template_look, which gives the x
 * and y axes the same axis_look. chart_fragment makes a new element id, writes the container under
 * it and follows it with the script that draws into it.
 */
#include "modules/nlp/platform/result_views/charts/report_chart.h"

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/charts/chart_html.h"

namespace zembrota::result_views::report_chart {
namespace {

// The double braces around standoff matter: nlohmann reads a list of name and value pairs as an
// object, while a single pair of braces would give the array ["standoff", 15].
Json axis_look(const char* line_color) {
  return {{"gridcolor", line_color}, {"linecolor", line_color},         {"ticks", ""},
          {"title", {{"standoff", 15}}}, {"zerolinecolor", line_color}, {"automargin", true},
          {"zerolinewidth", 2}};
}

Json template_look(const char* plot_background, const char* line_color) {
  Json layout = {{"colorway",
                  {"#636efa", "#EF553B", "#00cc96", "#ab63fa", "#FFA15A", "#19d3f3", "#FF6692", "#B6E880", "#FF97FF",
                   "#FECB52"}},
                 {"font", {{"color", "#2a3f5f"}}},
                 {"hovermode", "closest"},
                 {"hoverlabel", {{"align", "left"}}},
                 {"paper_bgcolor", "white"},
                 {"plot_bgcolor", plot_background},
                 {"xaxis", axis_look(line_color)},
                 {"yaxis", axis_look(line_color)}};
  return {{"layout", std::move(layout)}};
}

}  // namespace

std::string empty_state_fragment(const std::string& message) {
  return R"(<div style="padding:24px;color:var(--pn-text-tertiary,#6b7280);">)" + message + "</div>";
}

Json plotly_white_template() { return template_look("white", "#EBF0F8"); }
Json plotly_default_template() { return template_look("#E5ECF6", "white"); }

Json title_block(const std::string& title, double y) {
  return {{"text", title}, {"x", 0},          {"xanchor", "left"},      {"y", y},
          {"yanchor", "top"}, {"font", {{"size", 14}}}, {"pad", {{"b", 12}}}};
}

Json legend_above(double y, int font_size) {
  // The bottom anchor makes y the lower edge of the legend; as 1 is the top of the plot area, 1.02
  // places it just above.
  return {{"orientation", "h"}, {"yanchor", "bottom"}, {"y", y}, {"xanchor", "left"}, {"x", 0}, {"font", {{"size", font_size}}}};
}

Json titled_axis(const std::string& title) {
  return {{"title", {{"text", title}}}, {"automargin", true}, {"tickfont", {{"size", 11}}}};
}

Json display_config() { return plotly::chart_config(); }

std::string chart_fragment(const plotly::Figure& figure, const Json& config) {
  const std::string id = plotly::new_div_id();
  const std::string id_js = compat::script_json(id);
  const Json figure_json = figure.to_json();
  // plotly.js throws when its container is gone, hence the test in front of the call. figure_json
  // is const, so its operator[] cannot add a missing key: to_json has to supply both data and
  // layout.
  const std::string draw = "if (document.getElementById(" + id_js + ")) {Plotly.newPlot(" + id_js + ", " +
                           compat::script_json(figure_json["data"]) + ", " + compat::script_json(figure_json["layout"]) +
                           ", " + compat::script_json(config) + ");}";
  // A layout without a height gets 450 pixels.
  const int height = figure.layout().value("height", 450);
  std::string out = R"(<div><div id=")" + compat::html_escape(id) + R"(" class="plotly-graph-div" style="height:)" +
                    std::to_string(height) + R"(px; width:100%;"></div><script type="text/javascript">)";
  out += _pn_wrap_plotly_inline_script(draw);
  out += "</script></div>";
  return out;
}

}  // namespace zembrota::result_views::report_chart
