// The HTML an answer card shows for the result set of one executed command.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hostkit/view.h"
#include "modules/nlp/platform/data_substrate/rset.h"

namespace zembrota::result_views {

// A SQL result set (`rset_type` "SQL", any case and surrounding blanks) as a
// dashboard view of `view_type`; a failing rendering is retried without the
// statement text, then answered with a translated message: no error of the
// renderer reaches the caller. No value or an empty type means an RQL result
// set, which this system never executes: its entity id or a message. Any
// other type gets a translated message. Messages are escaped HTML.
std::string pn_render_html_from_rset(const hostkit::View& view, const data_substrate::PN_Rset& rset,
                                     std::optional<std::string_view> view_type,
                                     std::optional<std::string_view> rset_type = std::string_view("SQL"));

}  // namespace zembrota::result_views
