// The sign-in routes: login (public), logout and me.
#include <memory>
#include <variant>

#include <nlohmann/json.hpp>

#include "hostkit/auth.h"
#include "hostkit/auth/throttle.h"
#include "hostkit/log.h"
#include "hostkit/session.h"

namespace hostkit::auth {
namespace {

using ordered_json = nlohmann::ordered_json;

// The longest login or password the route reads; longer texts are refused
// before any work is done on them.
constexpr std::size_t kMaxFieldLength = 1000;

// Builds {"detail": [{"loc": ..., "msg": ..., "type": ...}]} with a single item. The ordered JSON
// type keeps the members in the order they are added.
http::Response validation_error(ordered_json loc, std::string_view msg, std::string_view type) {
  ordered_json item;
  item["loc"] = std::move(loc);
  item["msg"] = msg;
  item["type"] = type;
  ordered_json body;
  body["detail"] = ordered_json::array({item});
  return http::Response::json_text(body.dump(), 422);
}

// The login and password of the request body, or the 422 answer.
std::variant<std::pair<std::string, std::string>, http::Response> credentials(const http::Request& request) {
  ordered_json body;
  try {
    body = http::read_json_object(request.body);
  } catch (const http::HttpError& e) {
    return e.response();
  }
  std::string fields[2];
  const char* names[2] = {"login", "password"};
  // Stops at the first field that fails, login before password, so a body lacking both is told
  // only about the login.
  for (int i = 0; i < 2; ++i) {
    const auto loc = ordered_json::array({"body", names[i]});
    const auto it = body.find(names[i]);
    if (it == body.end()) return validation_error(loc, "Field required", "missing");
    // The type has to be settled before the read below, which throws on a value that is not a
    // string.
    if (!it->is_string()) return validation_error(loc, "Input should be a valid string", "string_type");
    fields[i] = it->get<std::string>();
    if (fields[i].empty()) return validation_error(loc, "String should have at least 1 character", "string_too_short");
    if (fields[i].size() > kMaxFieldLength)
      return validation_error(loc, "String should have at most " + std::to_string(kMaxFieldLength) + " characters",
                              "string_too_long");
  }
  return std::pair{std::move(fields[0]), std::move(fields[1])};
}

std::string user_json(const http::User& user) {
  ordered_json out;
  out["eid"] = user.eid;
  out["login"] = user.login;
  out["role"] = user.role;
  return out.dump();
}

// 429 with the seconds to wait, the same for every login, existing or not.
http::Response too_many_tries(long long seconds) {
  http::Response response = http::Response::error(
      429, "Too many sign-in attempts; try again in " + std::to_string(seconds) + (seconds == 1 ? " second." : " seconds."));
  response.headers.emplace_back("Retry-After", std::to_string(seconds));
  return response;
}

// Runs the tests from cheapest to dearest: the body, the throttle, a place for hashing, and only
// then the database and the password. Each refusal returns at once, so a throttled try costs
// neither a session nor a key derivation.
http::Response login(SignInGate& gate, http::Request& request) {
  auto given = credentials(request);
  if (auto* refusal = std::get_if<http::Response>(&given)) return std::move(*refusal);
  // These names refer into given, which therefore has to stay in place until the function ends.
  const auto& [login_text, password] = std::get<0>(given);
  if (const long long wait = gate.seconds_to_wait(login_text, request.remote_address); wait > 0) {
    pn_log(2, "auth: a sign-in was refused before its password was checked: too many failed attempts", "YELLOW");
    return too_many_tries(wait);
  }
  // Lives until login returns, so the place spans the whole of sign_in. A try that finds no place
  // is asked to come back after one second and is not reported to the gate as a failure, because
  // no password was checked.
  const SignInGate::HashingPlace place(gate);
  if (!place.held()) return too_many_tries(1);
  auto session = get_session();
  const auto signed_in = sign_in(*session, login_text, password);
  if (!signed_in) {
    // Reported for an unknown login and a wrong password alike, and both get the same 401 text, so
    // the answer does not tell which logins exist.
    gate.failed(login_text, request.remote_address);
    // The login is not logged: people type their password there by mistake.
    pn_log(2, "auth: a sign-in was refused", "YELLOW");
    return http::Response::error(401, "Incorrect login or password");
  }
  gate.succeeded(login_text);
  pn_log(2, {"auth:", signed_in->user.login, "signed in"});
  http::Response response = http::Response::json_text(user_json(signed_in->user));
  // The token leaves only in the cookie; the body has just the user's eid, login and role. The
  // no-store header below keeps caches from holding on to a response that carries it.
  response.headers.emplace_back("Set-Cookie", session_cookie(signed_in->token));
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

// The cookie is cleared whether or not the request carried a token. When it did, the token is
// signed out on the server first, since clearing the cookie alone would not end it there.
http::Response logout(http::Request& request) {
  if (auto token = request_token(request)) {
    auto session = get_session();
    sign_out(*session, *token);
  }
  http::Response response = http::Response::json_text(R"({"status": "signed out"})");
  response.headers.emplace_back("Set-Cookie", cleared_session_cookie());
  return response;
}

// Reads request.user without a test, so its route must admit only requests that have a user.
http::Response me(http::Request& request) { return http::Response::json_text(user_json(*request.user)); }

}  // namespace

http::Router auth_router() {
  http::Router router;
  // One gate per application: its throttles count the tries made on it.
  auto gate = std::make_shared<SignInGate>();
  // The handler holds its own share of the gate, which keeps the gate alive after this function
  // returns. No user is required, as nobody is signed in yet at this point.
  router.post("/auth/login", [gate](http::Request& request) { return login(*gate, request); },
              {.tags = {"auth"}, .requires_user = false});
  router.post("/auth/logout", logout, {.tags = {"auth"}});
  router.get("/auth/me", me, {.tags = {"auth"}});
  return router;
}

}  // namespace hostkit::auth
