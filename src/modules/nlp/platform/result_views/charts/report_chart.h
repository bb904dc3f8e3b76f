// The charts of the ledger reports (confidence, token savings, usage): the
// look of the chart library's "plotly_white" and default templates written
// into the layout (the browser library has no named templates), the title
// block they share, and the fragment that draws a figure with the plotly.js
// the host serves (never a CDN) once the library and the container are on the
// page. A report page holds several fragments; they share one library load.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/result_views/charts/figure.h"

namespace zembrota::result_views::report_chart {

using Json = nlohmann::ordered_json;

// `<div style="padding:24px;color:var(--pn-text-tertiary,#6b7280);">` + message + `</div>`:
// the report's own fixed message, inserted as it is.
std::string empty_state_fragment(const std::string& message);

// The layout "template" entries of the two looks.
Json plotly_white_template();
Json plotly_default_template();

// {"text", "x": 0, "xanchor": "left", "y", "yanchor": "top", "font": {"size": 14}, "pad": {"b": 12}}
Json title_block(const std::string& title, double y = 0.96);

// A horizontal legend above the plot area, from the left:
// {"orientation": "h", "yanchor": "bottom", "y", "xanchor": "left", "x": 0, "font": {"size"}}
Json legend_above(double y, int font_size);

// An axis titled `title` whose labels make room for themselves:
// {"title": {"text"}, "automargin": true, "tickfont": {"size": 11}}
Json titled_axis(const std::string& title);

// {"displaylogo": false, "responsive": true}
Json display_config();

// The chart container (the figure's layout height) and the guarded script
// that draws `figure` with `config` into it. Every value is written as
// script-safe JSON, so no label can end the script.
std::string chart_fragment(const plotly::Figure& figure, const Json& config);

}  // namespace zembrota::result_views::report_chart
