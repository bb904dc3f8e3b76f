// The host's HTTP layer, around the handlers: who is signed in (and the
// switch that turns sign-in off on this machine), the rights check of a
// route, and the middlewares run around every request.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "hostkit/http_routing.h"
#include "hostkit/http_types.h"

namespace hostkit::http {

// Decides who is signed in; no value means nobody.
using Authenticator = std::function<std::optional<User>(const Request&)>;
// The default: a request runs as the Admin user "dev" when the environment
// variable HADRELLE_AUTH_DISABLED is exactly "1", "true" or "True"; otherwise
// nobody is signed in. (The application's authenticator reads the sign-in
// cookie first and falls back to this.)
std::optional<User> default_authenticator(const Request& request);

// Decides whether the signed-in user may use a route once the route's own
// role demand is met: a refusal (403 with a "detail") or no value. Runs
// before the route's parameters are checked, so the order of answers is 401
// (nobody signed in), 403 (not allowed), 422 (bad parameters), the handler.
using RightsCheck = std::function<std::optional<Response>(const Route& route, const Request& request)>;

// Work done around the handling of every request of a Server (routing,
// sign-in, the checks and the handler) and again around each pull of its
// streamed body: a middleware sets up what that work needs (a context
// variable, a timer), calls `next` exactly once and undoes its set-up, also
// when `next` throws. The first one added is the outermost.
using Middleware = std::function<void(const Request& request, const std::function<void()>& next)>;

// A server's middlewares, the first one outermost.
using Middlewares = std::vector<Middleware>;
// Runs `innermost` inside middlewares[i...]; a middleware that does not call
// `next`, or calls it twice, is a std::logic_error.
void run_middlewares(const Middlewares& middlewares, std::size_t i, const Request& request,
                     const std::function<void()>& innermost);

// True for addresses only this machine reaches: 127.0.0.0/8, ::1, localhost.
bool is_loopback_host(std::string_view host);
// True when HADRELLE_AUTH_DISABLED is exactly "1", "true" or "True": a
// request without a signed-in user then runs as the Admin user "dev".
bool authentication_disabled();

}  // namespace hostkit::http
