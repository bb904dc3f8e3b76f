// Bearer tokens: JWT signed with HS256 over the bearer signing key (see
// hostkit/auth.h), signed and read by the signed tokens' library
// (signed_tokens.h).
#include <cctype>
#include <cstdlib>

#include "hostkit/auth.h"
#include "hostkit/auth/passwords.h"
#include "hostkit/auth/signed_tokens.h"
#include "hostkit/plugins.h"
#include "hostkit/session.h"

namespace hostkit::auth {
namespace {

// The entry is found by its name alone, so nothing here checks that F is its real type. A caller
// has to pair each name with its own function type, as sign_bearer_token and user_of_bearer_token
// do.
template <class F>
F* signed_tokens_function(const char* entry) {
  return plugin_function<F>(detail::kSignedTokensLibrary, entry, reinterpret_cast<const void*>(&service_identity));
}

long long seconds_since_epoch(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::string auth_secret() {
  const char* secret = std::getenv("AUTH_SECRET");
  return secret ? std::string(secret) : std::string();
}

// At most 18 digits are let through because the largest long long has 19, so std::stoll on an
// accepted text cannot overflow. A sign or a space is refused too: "42" passes, "-42" and " 42" do
// not.
bool all_digits(std::string_view text) {
  if (text.empty() || text.size() > 18) return false;
  for (unsigned char c : text)
    if (!std::isdigit(c)) return false;
  return true;
}

}  // namespace

std::optional<std::string> sign_bearer_token(const BearerClaims& claims, std::string_view secret) {
  if (secret.empty()) return std::nullopt;
  // A function-local static: the library is looked up on the first call and the pointer kept. If
  // that lookup throws, the next call tries again.
  static detail::SignTokenEntry* const sign = signed_tokens_function<detail::SignTokenEntry>(detail::kSignTokenEntry);
  std::string token;
  // The entry has no return value. It leaves the token empty when signing fails, which is why
  // emptiness is tested next.
  sign(claims, secret, token);
  if (token.empty()) return std::nullopt;
  return token;
}

// The environment is read on each call, while the fallback is made once and kept for the life of
// the process. Tokens signed with the fallback therefore stop verifying after a restart, and
// another process cannot read them.
std::string bearer_signing_key() {
  const std::string secret = auth_secret();
  if (!secret.empty()) return secret;
  static const std::string made_here = random_token(32);
  return made_here;
}

http::User service_identity() { return {0, "zembrota-service", "Admin"}; }

std::optional<http::User> user_of_bearer_token(Session& session, std::string_view token) {
  std::string secret;
  // Making the fallback key can throw when the random generator fails. The request then simply has
  // no user.
  try {
    secret = bearer_signing_key();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  static detail::ReadTokenEntry* const read = signed_tokens_function<detail::ReadTokenEntry>(detail::kReadTokenEntry);
  detail::TokenGrants grants;
  read(token, secret, grants);
  if (!grants.verified || !grants.expires) return std::nullopt;
  // The expiry second itself is already too late: a token with "exp" 1000 is good at 999 and
  // refused at 1000.
  if (*grants.expires <= seconds_since_epoch(std::chrono::system_clock::now())) return std::nullopt;
  if (!grants.sub || !all_digits(*grants.sub)) return std::nullopt;
  const long long eid = std::stoll(*grants.sub);
  // Subject 0 stands for the host itself and is answered without touching the database.
  if (eid == 0) return service_identity();
  ensure_auth_tables(session);
  const auto found = session.execute("SELECT eid, login, role FROM pn_user WHERE eid = :eid", {{"eid", Value(eid)}});
  session.commit();  // ends the read transaction
  if (found.rows.empty()) return std::nullopt;
  const auto& row = found.rows.front();
  // The role comes from the table, not from the token, so a changed role counts at once. Any
  // stored text other than "Admin" becomes "User".
  return http::User{eid, row.at(1).to_text(), row.at(2).to_text() == "Admin" ? "Admin" : "User"};
}

std::optional<std::string> request_bearer_token(const http::Request& request) {
  const std::string value = request.header("authorization");
  constexpr std::string_view scheme = "bearer ";
  // The scheme with its space is 7 characters, so a value of 7 or fewer holds no token. This also
  // keeps the loop below within the value.
  if (value.size() <= scheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(value[i])) != scheme[i]) return std::nullopt;
  std::string token = value.substr(scheme.size());
  while (!token.empty() && token.front() == ' ') token.erase(0, 1);
  while (!token.empty() && token.back() == ' ') token.pop_back();
  if (token.empty()) return std::nullopt;
  return token;
}

}  // namespace hostkit::auth
