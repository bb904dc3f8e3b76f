#include "apps/zembrota/ask_page.h"

#include <nlohmann/json.hpp>

#include "hostkit/ext_assets.h"
#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/cards/kpi_banner.h"
#include "modules/nlp/platform/result_views/charts/chart_html.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"

namespace zembrota::app {
namespace {

namespace rv = zembrota::result_views;
using compat::html_escape;

// A page opened as a file asks for nothing but itself: the chart library that
// charts and knowledge graphs load goes inline once, in the head, and their
// script tags go (their loaders find the library present). Without the
// package installed the tags stay and load it from the linked server.
std::string inline_chart_library(std::string& body) {
  const std::string tag = "<script src=\"" + std::string(rv::PN_LOCAL_PLOTLY_URL) + "\"></script>";
  if (body.find(tag) == std::string::npos) return "";
  const std::string* library = hostkit::http::ext_asset_content(rv::PN_LOCAL_PLOTLY_URL);
  if (!library) return "";
  std::string kept;
  kept.reserve(body.size());
  std::size_t from = 0;
  for (std::size_t at; (at = body.find(tag, from)) != std::string::npos; from = at + tag.size())
    kept.append(body, from, at - from);
  kept.append(body, from);
  body = std::move(kept);
  // No "</script" may end the inline block early.
  std::string script;
  script.reserve(library->size());
  from = 0;
  for (std::size_t at; (at = library->find("</script", from)) != std::string::npos; from = at + 2)
    script.append(*library, from, at - from).append("<\\/");
  script.append(*library, from);
  return "<script>" + script + "</script>";
}

}  // namespace

std::string render_answer_page(const std::string& ask, const std::string& locale, const std::string& answer_html) {
  const hostkit::ScopedRequestLocale request_locale(locale);
  nlohmann::ordered_json banner = {{"title", html_escape(ask)}};
  std::string body = rv::pn_banner_content(banner) + answer_html;
  const std::string library = inline_chart_library(body);
  return "<!DOCTYPE html><html lang=\"" + html_escape(locale) + "\"><head><meta charset=\"utf-8\"><base href=\"" +
         html_escape(rv::local_app_base_url() + "/") + "\"><title>" + html_escape(ask) + "</title>" + library +
         "</head><body>" + body + "</body></html>";
}

}  // namespace zembrota::app
