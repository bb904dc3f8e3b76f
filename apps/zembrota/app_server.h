// The host application's HTTP face: every router the server mounts (the
// routers of the host's application modules registered as
// "app.modules.<name>.api" included), the sign-in authenticator, the rights
// check and the request base URL middleware of the NL module's API tools. `zembrota serve` and the tests
// that check rights over every route build the same server through it.
#pragma once

#include "hostkit/http.h"

namespace zembrota::app {

void assemble_application(hostkit::http::Server& server);

}  // namespace zembrota::app
