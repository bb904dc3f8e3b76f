// Bearer tokens: JWT signed with HS256 over the bearer signing key (see
// hostkit/auth.h).
#include <jwt.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

#include "hostkit/auth.h"
#include "hostkit/auth/passwords.h"
#include "hostkit/session.h"

namespace hostkit::auth {
namespace {

struct JwtFree {
  void operator()(jwt_t* jwt) const { jwt_free(jwt); }
};
using JwtPtr = std::unique_ptr<jwt_t, JwtFree>;

struct CharFree {
  void operator()(char* text) const { std::free(text); }
};

long long seconds_since_epoch(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::string auth_secret() {
  const char* secret = std::getenv("AUTH_SECRET");
  return secret ? std::string(secret) : std::string();
}

bool all_digits(std::string_view text) {
  if (text.empty() || text.size() > 18) return false;
  for (unsigned char c : text)
    if (!std::isdigit(c)) return false;
  return true;
}

// The claims of a token signed with `secret` by HS256, else nothing; libjwt
// checks the signature, the algorithm is checked here (an unsigned token
// must never pass as a signed one).
JwtPtr verified(std::string_view token, const std::string& secret) {
  jwt_t* raw = nullptr;
  const std::string text(token);
  if (jwt_decode(&raw, text.c_str(), reinterpret_cast<const unsigned char*>(secret.data()),
                 static_cast<int>(secret.size())) != 0)
    return nullptr;
  JwtPtr jwt(raw);
  if (jwt_get_alg(jwt.get()) != JWT_ALG_HS256) return nullptr;
  return jwt;
}

}  // namespace

std::optional<std::string> sign_bearer_token(const BearerClaims& claims, std::string_view secret) {
  if (secret.empty()) return std::nullopt;
  jwt_t* raw = nullptr;
  if (jwt_new(&raw) != 0) return std::nullopt;
  JwtPtr jwt(raw);
  const nlohmann::json roles = {{"roles", claims.roles}};
  if (jwt_add_grant(jwt.get(), "sub", claims.sub.c_str()) != 0 ||
      jwt_add_grant(jwt.get(), "username", claims.username.c_str()) != 0 ||
      jwt_add_grants_json(jwt.get(), roles.dump().c_str()) != 0 ||
      jwt_add_grant_int(jwt.get(), "exp", static_cast<long>(seconds_since_epoch(claims.expires))) != 0 ||
      jwt_set_alg(jwt.get(), JWT_ALG_HS256, reinterpret_cast<const unsigned char*>(secret.data()),
                  static_cast<int>(secret.size())) != 0)
    return std::nullopt;
  std::unique_ptr<char, CharFree> text(jwt_encode_str(jwt.get()));
  if (!text) return std::nullopt;
  return std::string(text.get());
}

std::string bearer_signing_key() {
  const std::string secret = auth_secret();
  if (!secret.empty()) return secret;
  static const std::string made_here = random_token(32);
  return made_here;
}

http::User service_identity() { return {0, "zembrota-service", "Admin"}; }

std::optional<http::User> user_of_bearer_token(Session& session, std::string_view token) {
  std::string secret;
  try {
    secret = bearer_signing_key();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  JwtPtr jwt = verified(token, secret);
  if (!jwt) return std::nullopt;
  errno = 0;
  const long expires = jwt_get_grant_int(jwt.get(), "exp");
  if (errno != 0) return std::nullopt;  // no "exp", or not a number
  if (expires <= seconds_since_epoch(std::chrono::system_clock::now())) return std::nullopt;
  const char* sub = jwt_get_grant(jwt.get(), "sub");
  if (!sub || !all_digits(sub)) return std::nullopt;
  const long long eid = std::stoll(sub);
  if (eid == 0) return service_identity();
  ensure_auth_tables(session);
  const auto found = session.execute("SELECT eid, login, role FROM pn_user WHERE eid = :eid", {{"eid", Value(eid)}});
  session.commit();  // ends the read transaction
  if (found.rows.empty()) return std::nullopt;
  const auto& row = found.rows.front();
  return http::User{eid, row.at(1).to_text(), row.at(2).to_text() == "Admin" ? "Admin" : "User"};
}

std::optional<std::string> request_bearer_token(const http::Request& request) {
  const std::string value = request.header("authorization");
  constexpr std::string_view scheme = "bearer ";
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
