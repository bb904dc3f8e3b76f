// Collapsible sections for secondary material (supports, summaries): the
// header opens a <details> element with its clickable bar, the caller writes
// the content, the footer closes it. Both return their HTML and also write it
// through the view's writer when asked to and when the view has one.
//
// HTML by contract: a given bar text is HTML (callers escape); the three
// style values are CSS written by code. The default bar text is translated
// and escaped here.
#pragma once

#include <optional>
#include <string>

#include "hostkit/view.h"

namespace zembrota::result_views {

struct DetailsHeaderOptions {
  // None: the translated "Show/Hide detailed results"; an empty text stays empty.
  std::optional<std::string> details_bar_text = std::nullopt;
  bool render_pn_commands_results = true;
  bool shown_by_default = true;
  std::string background_color = "var(--pn-kpi-banner-bg, #E0FFFF)";
  std::string text_color = "var(--pn-text-tertiary, #666666)";
  std::string font_size = "13px";
  bool render_delimiter_line = true;
};

struct DetailsFooterOptions {
  bool render_pn_commands_results = true;
  bool render_delimiter_line = true;
};

std::string render_results_details_header(const hostkit::View& self, const DetailsHeaderOptions& options = {});
std::string render_results_details_footer(const hostkit::View& self, const DetailsFooterOptions& options = {});

}  // namespace zembrota::result_views
