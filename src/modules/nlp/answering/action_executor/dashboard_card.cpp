/*
 * Has the reporting server save a question and writes the news into the page as small HTML parts,
 * through a shared writer that does nothing when the view has none. The two public functions are
 * alternatives: one creates the card and links it, the other only announces a card made before.
 */
#include "modules/nlp/answering/action_executor/dashboard_card.h"

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/charts/metabase_card.h"

namespace zembrota::action_executor {
namespace {

using compat::html_escape;
using hostkit::_;

void write_all(const hostkit::View& self, const std::vector<std::string>& parts) {
  if (!self.has_writer()) return;
  for (const std::string& part : parts) self.w(part);
}

}  // namespace

void create_dashboard_query_card(const hostkit::View& self, const DashboardCardRequest& card) {
  // Runs even when the view has no writer: the card is then made, and its address is shown
  // nowhere.
  const std::string address = result_views::pn_plot_chart_in_metabase(
      card.query, card.chart_types,
      {.query_name = card.query_name,
       .query_description = card.query_description,
       .database_analytical_db_id = card.database_analytical_db_id});
  // The address comes from the reporting server: only a web address is linked.
  const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
  // Address and name are escaped here, one by one, because write_all sends the finished link as it
  // is; escaping it there would show the tags as text.
  const std::string link = web ? "<a href=\"" + html_escape(address) + "\"> " + html_escape(card.query_name) + "</a>"
                               : html_escape(card.query_name);
  write_all(self, {"<br>", html_escape(_("I have created your dashboard query card. You can now visit your Analytics:")),
                   "<br><br>", "<li>", link, "</li>", "<br>", "<br><hr><br>"});
}

void announce_dashboard_query_card_made_before(const hostkit::View& self, const DashboardCardRequest& card) {
  write_all(self, {"<br>",
                   html_escape(_("Your dashboard query card was created when this question was first asked; it is not "
                                 "created again:")),
                   "<br><br>", "<li>", html_escape(card.query_name), "</li>", "<br>", "<br><hr><br>"});
}

}  // namespace zembrota::action_executor
