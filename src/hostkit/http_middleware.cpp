// Sign-in by default (the switch that runs every request as the Admin user
// on this machine), loopback addresses, and middlewares run around a request.
#include "hostkit/http_middleware.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace hostkit::http {
namespace {

// Exactly these texts count: "TRUE", "yes" or " 1" leave authentication on.
bool switch_env_on(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return false;
  const std::string_view s(v);
  return s == "1" || s == "true" || s == "True";
}

}  // namespace

bool authentication_disabled() { return switch_env_on("HADRELLE_AUTH_DISABLED"); }

std::optional<User> default_authenticator(const Request&) {
  if (authentication_disabled()) return User{0, "dev", "Admin"};
  return std::nullopt;
}

bool is_loopback_host(std::string_view host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  // 127.0.0.0/8, written as four decimal parts.
  if (host.substr(0, 4) != "127.") return false;
  int parts = 2, digits = 0;  // "127" and the part being read
  for (char c : host.substr(4)) {
    if (c == '.') {
      if (digits == 0) return false;
      ++parts;
      digits = 0;
    } else if (std::isdigit(static_cast<unsigned char>(c)) && digits < 3) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 4 && digits > 0;
}

void run_middlewares(const Middlewares& middlewares, std::size_t i, const Request& request,
                     const std::function<void()>& innermost) {
  if (i == middlewares.size()) {
    innermost();
    return;
  }
  bool called = false;
  middlewares[i](request, [&] {
    if (called) throw std::logic_error("a middleware called next twice");
    called = true;
    run_middlewares(middlewares, i + 1, request, innermost);
  });
  if (!called) throw std::logic_error("a middleware did not call next");
}

}  // namespace hostkit::http
