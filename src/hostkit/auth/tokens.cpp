// Sign-in tokens: handed to the client once, kept server-side as SHA-256.
#include <cctype>
#include <chrono>

#include "hostkit/auth.h"
#include "hostkit/auth/passwords.h"
#include "hostkit/log.h"
#include "hostkit/session.h"

namespace hostkit::auth {
namespace {

constexpr std::size_t kTokenBytes = 32;

long long now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Only what random_token makes can be a token: anything else is not looked up.
bool token_shaped(std::string_view token) {
  // Length of 32 bytes in base64 without padding: (32 * 4 + 2) / 3 = 43 characters, the division
  // rounding 42.67 up.
  if (token.size() != (kTokenBytes * 4 + 2) / 3) return false;
  for (unsigned char c : token)
    if (!(std::isalnum(c) || c == '-' || c == '_')) return false;
  return true;
}

}  // namespace

// Returns nullopt both for an unknown login and for a wrong password, so the caller cannot tell
// the two apart from the result.
std::optional<SignedIn> sign_in(Session& session, std::string_view login, std::string_view password) {
  ensure_auth_tables(session);
  const auto found = session.execute("SELECT eid, login, role, password_hash FROM pn_user WHERE login = :login",
                                     {{"login", Value(std::string(login))}});
  if (found.rows.empty()) {
    // An unknown login still has its password put through a check before the refusal.
    verify_against_nothing(password);
    return std::nullopt;
  }
  const auto& row = found.rows.front();
  if (!verify_password(password, row.at(3).to_text())) return std::nullopt;
  // A role other than exactly "Admin" is read as "User", so an unexpected text in the column never
  // grants more.
  SignedIn out{{static_cast<long long>(row.at(0).number()), row.at(1).to_text(),
                row.at(2).to_text() == "Admin" ? "Admin" : "User"},
               random_token(kTokenBytes)};
  const long long now = now_seconds();
  // Sweeps out the expired sessions of all users at each successful sign-in. user_of_token
  // compares the expiry itself, so a row not yet swept signs nobody in.
  session.execute("DELETE FROM pn_auth_session WHERE expires_at <= :now", {{"now", Value(now)}});
  session.execute(
      "INSERT INTO pn_auth_session (token_hash, user_eid, expires_at, created_at) VALUES (:h, :u, :e, :c)",
      {{"h", Value(sha256_hex(out.token))},
       {"u", Value(out.user.eid)},
       {"e", Value(now + static_cast<long long>(kSessionLifetime.count()))},
       {"c", Value(now)}});
  // The row is committed before the token is handed out, so the client never holds a token whose
  // session could still be rolled back.
  session.commit();
  return out;
}

void sign_out(Session& session, std::string_view token) {
  if (!token_shaped(token)) return;
  ensure_auth_tables(session);
  session.execute("DELETE FROM pn_auth_session WHERE token_hash = :h", {{"h", Value(sha256_hex(token))}});
  session.commit();
}

std::optional<http::User> user_of_token(Session& session, std::string_view token) {
  if (!token_shaped(token)) return std::nullopt;
  ensure_auth_tables(session);
  // The join reads login and role afresh on each call, so a changed role counts from the next
  // request and a deleted user's session finds no row. A session whose expires_at equals now is
  // already over, as in the sweep of sign_in.
  const auto result = session.execute(
      "SELECT u.eid, u.login, u.role FROM pn_auth_session s JOIN pn_user u ON u.eid = s.user_eid "
      "WHERE s.token_hash = :h AND s.expires_at > :now",
      {{"h", Value(sha256_hex(token))}, {"now", Value(now_seconds())}});
  session.commit();  // ends the read transaction
  if (result.rows.empty()) return std::nullopt;
  const auto& row = result.rows.front();
  return http::User{static_cast<long long>(row.at(0).number()), row.at(1).to_text(),
                    row.at(2).to_text() == "Admin" ? "Admin" : "User"};
}

std::optional<std::string> request_token(const http::Request& request) {
  // A request may carry several cookies of this name; the first one shaped like a token is taken
  // and the others are ignored.
  for (auto& value : request.cookie_values(kSessionCookie))
    if (token_shaped(value)) return std::move(value);
  return std::nullopt;
}

std::string session_cookie(std::string_view token) {
  // Max-Age is the same lifetime that sign_in adds to expires_at, so browser and server drop the
  // session at about the same time.
  return std::string(kSessionCookie) + "=" + std::string(token) +
         "; Path=/; Max-Age=" + std::to_string(kSessionLifetime.count()) + "; HttpOnly; SameSite=Strict";
}

std::string cleared_session_cookie() {
  // Name and path must match those of session_cookie, or the browser would keep the old cookie
  // beside this one.
  return std::string(kSessionCookie) + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict";
}

http::Authenticator session_authenticator() {
  return [](const http::Request& request) -> std::optional<http::User> {
    // A bearer token decides alone: when it is refused, neither the cookie nor the default
    // authenticator is tried.
    if (auto bearer = request_bearer_token(request)) {
      auto session = get_session();
      return user_of_bearer_token(*session, *bearer);
    }
    // A cookie that names no live session is no refusal; the request goes on to the default
    // authenticator.
    if (auto token = request_token(request)) {
      auto session = get_session();
      if (auto user = user_of_token(*session, *token)) return user;
    }
    return http::default_authenticator(request);
  };
}

}  // namespace hostkit::auth
