// The host's record pages: the show page of any record
// ("/<resource>/show/<eid>", resource being the table name or the lower-cased
// class name), its embedded form for frames ("/embedded/<resource>/show/<eid>"),
// and a stored file's page ("/file/show/<eid>") and content
// ("/file/<eid>/content"). Answer pages link and embed these.
#pragma once

#include "hostkit/http.h"

namespace hostkit {

// Routes to mount at the root of the host's server.
http::Router show_pages_router();

}  // namespace hostkit
