#include "apps/zembrota/ask_page.h"

#include "apps/zembrota/ask_chart.h"

#include <nlohmann/json.hpp>

#include "hostkit/i18n.h"
#include "hostkit/view.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/rset.h"
#include "modules/nlp/platform/result_views/cards/kpi_banner.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/rset_html.h"

namespace zembrota::app {
namespace {

namespace rv = zembrota::result_views;
using compat::html_escape;

data_substrate::PN_Rset rset_of(const sro_query_builder::NativeSentenceAnswer& s) {
  data_substrate::RsetRows rows;
  rows.reserve(s.rows.size());
  for (const auto& row : s.rows) rows.emplace_back(row);
  // The frame carries the column names, repeated ones included.
  Frame frame;
  for (std::size_t c = 0; c < s.columns.size(); ++c) {
    std::vector<hostkit::Value> values;
    values.reserve(s.rows.size());
    for (const auto& row : s.rows) values.push_back(c < row.size() ? row[c] : hostkit::Value());
    frame.insert_column(c, s.columns[c], std::move(values));
  }
  return data_substrate::PN_Rset(std::move(rows), std::move(frame), s.sql, s.row_count);
}

std::string support_of(const sro_query_builder::NativeSentenceAnswer& s) {
  if (!s.answered())
    return "<p>Error: " + html_escape(s.error.value_or(hostkit::_("No answer found."))) + "</p>";
  return "<p>SQL Query: <code>" + html_escape(s.sql) + "</code></p><p>" + html_escape(hostkit::_("Database")) + ": " +
         html_escape(s.connector) + "</p><p>Rows: " + std::to_string(s.row_count) + "</p>";
}

std::string front_of(const sro_query_builder::NativeSentenceAnswer& s, const std::string& view_type,
                     const std::string& locale) {
  if (!s.answered())
    return "<p>" + html_escape(hostkit::_("No answer found.")) + " " + html_escape(s.error.value_or("")) + "</p>";
  // A sentence that asks for a chart shows its rows as one.
  if (auto chart = chart_ask_of(s, locale)) return chart_card_html(s, *chart);
  return rv::pn_render_html_from_rset(hostkit::View{}, rset_of(s), view_type);
}

}  // namespace

std::string render_ask_page(const sro_query_builder::NativeAskAnswer& answer, const AskPageOptions& options) {
  // The page is rendered in the answer's language; the request's own returns after.
  const hostkit::ScopedRequestLocale locale(answer.locale);
  rv::ViewContentList cards = rv::pn_initialize_views_content();
  if (answer.error) {
    rv::pn_append_view_content(cards, {.sentence_ask_text = answer.ask,
                                       .element_to_render_as_view = "<p>" + html_escape(*answer.error) + "</p>",
                                       .element_support_content = "<p>Error: " + html_escape(*answer.error) + "</p>",
                                       .maximum_columns_per_row = 1});
  }
  for (const auto& s : answer.sentences)
    rv::pn_append_view_content(cards, {.sentence_ask_text = s.text,
                                       .element_to_render_as_view = front_of(s, options.view_type, answer.locale),
                                       .element_support_content = support_of(s),
                                       .maximum_columns_per_row = 1});
  nlohmann::ordered_json banner = {{"title", html_escape(answer.ask)}};
  const std::string body = rv::pn_banner_content(banner) +
                           rv::pn_render_views(hostkit::View{}, options.sentence_eid, answer.ask, cards);
  return "<!DOCTYPE html><html lang=\"" + html_escape(answer.locale) + "\"><head><meta charset=\"utf-8\"><base href=\"" +
         html_escape(rv::local_app_base_url() + "/") + "\"><title>" + html_escape(answer.ask) + "</title></head><body>" +
         body + "</body></html>";
}

}  // namespace zembrota::app
