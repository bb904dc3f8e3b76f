// The cause-effect chart: a laid-out cause-effect graph (cause_effect/graph.h)
// drawn as an interactive network chart with grey links, a marker and a text
// per node, the edge labels at the middle of their links, a colour bar, a
// title and a caption naming the record the chart is about. Returns the
// embeddable HTML and also writes it through the view's writer when asked to
// and when the view has one.
//
// Node labels are text in which "<br>" breaks a line; everything else in them
// shows as written. The title, the colour-bar title, the caption and the edge
// labels are plain text. All of them are escaped here.
#pragma once

#include <optional>
#include <string>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/platform/result_views/cause_effect/graph.h"

namespace zembrota::result_views {

struct CauseEffectChartOptions {
  EdgeLabels edge_labels = {};
  // The symbol of nodes whose marker dictionary names none.
  std::string node_marker_symbol = "circle";
  // No value: the translated "Cause and effect".
  std::optional<std::string> plot_title = std::nullopt;
  std::string colorbar_label = "Progress";
  // Also write the HTML through the view's writer.
  bool render_plot = true;
};

// Nodes are drawn when they have a position (those only an edge created have
// none, and neither they nor their edges are drawn). A positioned or labelled
// node without colour or progress, or an edge label whose node has no
// position, throws; nothing is written then.
std::string plot_cause_effect_chart(const hostkit::View& self, const hostkit::Record& entity,
                                    const CauseEffectGraph& Graph, const CauseEffectChartOptions& options = {});

}  // namespace zembrota::result_views
