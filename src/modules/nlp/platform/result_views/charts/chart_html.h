// Chart HTML for answer pages: the embeddable block around an exported
// figure, which loads the plotly.js library the host serves.
#pragma once

#include <string>
#include <string_view>

namespace zembrota::result_views {

// Where the host serves the plotly.js browser library; every chart block
// loads it from here.
inline constexpr std::string_view PN_LOCAL_PLOTLY_URL = "/ext/zembrota/plotly.min.js";

// "<div><script src="/ext/zembrota/plotly.min.js"></script> " + the exported
// figure fragment + "</div>".
std::string pn_get_plotly_chart_embeddable_html(std::string_view html_embeddable_plot);

}  // namespace zembrota::result_views
