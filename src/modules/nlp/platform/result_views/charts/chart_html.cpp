#include "modules/nlp/platform/result_views/charts/chart_html.h"

namespace zembrota::result_views {

// Only the outer block for now: the figures exported here carry container ids
// that never repeat in the process, so there is nothing to reduce.
std::string pn_get_plotly_chart_embeddable_html(std::string_view html_embeddable_plot) {
  std::string out = "<div><script src=\"";
  out += PN_LOCAL_PLOTLY_URL;
  out += "\"></script> ";
  out += html_embeddable_plot;
  out += "</div>";
  return out;
}

}  // namespace zembrota::result_views
