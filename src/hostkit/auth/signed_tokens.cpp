// HS256 tokens through libjwt: the entries of the signed tokens' library
// (signed_tokens.h).
#include "hostkit/auth/signed_tokens.h"

#include <jwt.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace {

struct JwtFree {
  void operator()(jwt_t* jwt) const { jwt_free(jwt); }
};
using JwtPtr = std::unique_ptr<jwt_t, JwtFree>;

// libjwt hands out the encoded token as memory from malloc, so it goes back through free and not
// delete.
struct CharFree {
  void operator()(char* text) const { std::free(text); }
};

long long seconds_since_epoch(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// Gives a token only when its signature holds under the secret, and null otherwise. The copy is
// needed because jwt_decode expects a terminated C string, which a string_view does not promise.
JwtPtr verified(std::string_view token, const std::string& secret) {
  jwt_t* raw = nullptr;
  const std::string text(token);
  if (jwt_decode(&raw, text.c_str(), reinterpret_cast<const unsigned char*>(secret.data()),
                 static_cast<int>(secret.size())) != 0)
    return nullptr;
  JwtPtr jwt(raw);
  // The algorithm is named by the token's own header, so it is compared here: a token that decodes
  // under another one is still refused.
  if (jwt_get_alg(jwt.get()) != JWT_ALG_HS256) return nullptr;
  return jwt;
}

}  // namespace

// Signals failure by leaving token untouched, so the caller should pass an empty string and test
// it afterwards.
extern "C" void hostkit_sign_hs256_token(const hostkit::auth::BearerClaims& claims, std::string_view secret,
                                         std::string& token) {
  jwt_t* raw = nullptr;
  if (jwt_new(&raw) != 0) return;
  JwtPtr jwt(raw);
  const nlohmann::json roles = {{"roles", claims.roles}};
  // The chain stops at the first call that fails, so a token lacking one of its claims is never
  // encoded. The roles go in as a JSON object whose member becomes a claim beside "sub" and
  // "username".
  if (jwt_add_grant(jwt.get(), "sub", claims.sub.c_str()) != 0 ||
      jwt_add_grant(jwt.get(), "username", claims.username.c_str()) != 0 ||
      jwt_add_grants_json(jwt.get(), roles.dump().c_str()) != 0 ||
      jwt_add_grant_int(jwt.get(), "exp", static_cast<long>(seconds_since_epoch(claims.expires))) != 0 ||
      jwt_set_alg(jwt.get(), JWT_ALG_HS256, reinterpret_cast<const unsigned char*>(secret.data()),
                  static_cast<int>(secret.size())) != 0)
    return;
  std::unique_ptr<char, CharFree> text(jwt_encode_str(jwt.get()));
  if (text) token = text.get();
}

extern "C" void hostkit_read_hs256_token(std::string_view token, const std::string& secret,
                                         hostkit::auth::detail::TokenGrants& grants) {
  JwtPtr jwt = verified(token, secret);
  if (!jwt) return;
  grants.verified = true;
  // The getter returns 0 both for a missing claim and for a real 0, so only errno tells them
  // apart. It must be cleared first, because a successful call does not reset an older error.
  errno = 0;
  const long expires = jwt_get_grant_int(jwt.get(), "exp");
  if (errno == 0) grants.expires = expires;  // errno set: no "exp", or not a number
  // The text belongs to jwt, which is freed on return, so it is copied into grants.
  if (const char* sub = jwt_get_grant(jwt.get(), "sub")) grants.sub = sub;
}

namespace hostkit::auth::detail {
// Looking an entry up by name carries no type, so a changed signature would go unnoticed until the
// call. These lines make it a compile error instead.
static_assert(std::is_same_v<decltype(hostkit_sign_hs256_token), SignTokenEntry>);
static_assert(std::is_same_v<decltype(hostkit_read_hs256_token), ReadTokenEntry>);
}  // namespace hostkit::auth::detail
