// The host application's HTTP face: every router the server mounts, the
// sign-in authenticator and the rights check. `zembrota serve` and the tests
// that check rights over every route build the same server through it.
#pragma once

#include "hostkit/http.h"

namespace zembrota::app {

void assemble_application(hostkit::http::Server& server);

}  // namespace zembrota::app
