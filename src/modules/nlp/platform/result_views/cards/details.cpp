/*
 * Builds the opening and closing halves of a collapsible section as strings, pushing each half
 * through the view's writer on request. The two keep no state between them, so the caller must
 * pair them and put its content in between.
 */
#include "modules/nlp/platform/result_views/cards/details.h"

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::result_views {

std::string render_results_details_header(const hostkit::View& self, const DetailsHeaderOptions& o) {
  const std::string bar =
      o.details_bar_text ? *o.details_bar_text : compat::html_escape(hostkit::_("Show/Hide detailed results"));
  std::string out = o.render_delimiter_line ? "<hr>" : "";
  out += o.shown_by_default ? "<details open align=\"left\"" : "<details align=\"left\"";
  out += " style=\"color:var(--pn-text-tertiary, #666666);\">";
  out += "<summary style=\"background-color:" + o.background_color + "; color:" + o.text_color +
         "; font-size:" + o.font_size + ";\">" + bar + "</summary>";
  // The same text is returned either way, so a caller that prints the result itself must switch
  // this option off.
  if (o.render_pn_commands_results && self.has_writer()) self.w(out);
  return out;
}

std::string render_results_details_footer(const hostkit::View& self, const DetailsFooterOptions& o) {
  std::string out = "</details>";
  if (o.render_delimiter_line) out += "<hr><br>";
  if (o.render_pn_commands_results && self.has_writer()) self.w(out);
  return out;
}

}  // namespace zembrota::result_views
