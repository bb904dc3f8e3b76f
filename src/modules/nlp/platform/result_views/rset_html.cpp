/*
 * Sorts a result set by its type, compared in capitals, into one of three answers: the dashboard
 * renderer for SQL, an entity id line for RQL and a fixed message for the rest. The dashboard's
 * HTML is returned as it comes, while message texts and the entity id are escaped here.
 */
#include "modules/nlp/platform/result_views/rset_html.h"

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/dashboard.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"

namespace zembrota::result_views {
namespace {

std::string message(std::string_view text) { return compat::html_escape(hostkit::_(text)); }

// Without a view registry of its own the host answers an RQL result set with
// its first entity, the step a registry falls back to.
std::string rql_entity_message(const data_substrate::PN_Rset& rset) {
  // An entity is asked for only when there are rows; getting none ends at the same message as an
  // empty result.
  if (rset.rset && !rset.rset->empty() && rset.rowcount > 0)
    if (const auto entity = rset.get_entity(0, 0))
      return message("The entity ID is:") + " " + compat::html_escape(compat::py_str(entity->pk()));
  return message("The entity ID cannot be found, the results are empty.");
}

}  // namespace

std::string pn_render_html_from_rset(const hostkit::View&, const data_substrate::PN_Rset& rset,
                                     std::optional<std::string_view> view_type, std::optional<std::string_view> rset_type) {
  // Emptiness is tested before stripping, so an absent type means RQL, but one made of blanks
  // strips to nothing and ends at the unsupported message.
  const std::string kind =
      rset_type && !rset_type->empty() ? py_text::strip(*rset_type) : std::string("RQL");
  std::string upper = kind;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (upper == "SQL") {
    try {
      return render_query_results_as_dashboard_view_html(rset, rset.query_command, view_type);
    } catch (const std::exception&) {
    }
    try {
      return render_query_results_as_dashboard_view_html(rset, "", view_type);
    } catch (const std::exception&) {
    }
    return message("This query results cannot be rendered.");
  }
  if (upper == "RQL") return rql_entity_message(rset);
  return message("The resultset type is not supported for HTML rendering.");
}

}  // namespace zembrota::result_views
