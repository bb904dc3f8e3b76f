// The host's record pages: the show page of any record
// ("/<resource>/show/<eid>", resource being the table name or the lower-cased
// class name), its embedded form for frames ("/embedded/<resource>/show/<eid>"),
// and a stored file's page ("/file/show/<eid>") and content
// ("/file/<eid>/content"). Answer pages link and embed these.
//
// A record page follows the rule of its model's read routes
// (auth::record_routes_require_admin): the owner's for chats, sentences and
// answers, any signed-in user's for the business models, the Admin's for the
// system's other tables (connectors, link tables, mechanisms); the users are
// no page, and no credential column (ColumnDef::secret) is shown in any form.
#pragma once

#include "hostkit/http.h"

namespace hostkit {

// Routes to mount at the root of the host's server.
http::Router show_pages_router();

}  // namespace hostkit
