// The sign-in routes over HTTP on 127.0.0.1: refusals with a "detail", the
// cookie's attributes, /me, logout revoking the token, and the password kept
// out of logs, responses and the database, and repeated failures slowed down.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "auth/auth_fixture.h"
#include "hostkit/auth.h"
#include "hostkit/auth/passwords.h"
#include "hostkit/auth/throttle.h"
#include "support/log_capture.h"

namespace {

using authtest::HostDatabase;
using authtest::RunningApp;

// Several bodies below spell this password out again inside raw strings, so changing it here means
// changing them too, or right-password tries turn into wrong ones. It holds no quote or backslash,
// which lets it go into JSON text unescaped.
constexpr const char* kPassword = "Tr0ub4dor&3 secret";

class LoginRoutes : public ::testing::Test {
 protected:
  // The user is stored before the application starts. A failed ASSERT leaves SetUp at once and
  // gtest then skips the test body, so no test runs with a null app or client.
  void SetUp() override {
    std::string why;
    db = HostDatabase::make(conntest::Server::Sqlite, why);
    ASSERT_TRUE(db) << why;
    db->add_user("ana", kPassword, "User");
    app = std::make_unique<RunningApp>();
    client = std::make_unique<httplib::Client>("127.0.0.1", app->port());
  }
  // The body is sent as given, so tests can post broken JSON. The result is empty when no HTTP
  // answer came, which is why callers assert it before reading the status.
  httplib::Result login(const std::string& body) { return client->Post("/api/auth/login", body, "application/json"); }
  // Keeps the "name=value" part, ready to be sent back in a Cookie header: "a=b; Path=/" gives
  // "a=b". Without a ';' the whole value is returned, and without the header an empty string.
  static std::string cookie_of(const httplib::Response& r) {
    const std::string set = r.get_header_value("Set-Cookie");
    return set.substr(0, set.find(';'));
  }

  // Members are destroyed in reverse order: the client, then the application, then its database,
  // and the log capture last. Keep this order so that the application is gone before the database
  // it works on.
  testsupport::LogCapture log;
  std::unique_ptr<HostDatabase> db;
  std::unique_ptr<RunningApp> app;
  std::unique_ptr<httplib::Client> client;
};

// Three rows expect 401, one each for ana, nobody and ANA, so no login comes near its five free
// failures. Many more 401 rows for one login would end in 429 instead.
TEST_F(LoginRoutes, RefusalsAreClientErrorsWithADetailAndSetNoCookie) {
  // One character more than the 1000 that the last row's message allows.
  const std::string long_text(1001, 'x');
  struct Case {
    std::string body;
    int status;
    std::string detail_part;  // in the "detail" text, or in its first "msg"
  };
  // The first three rows share one text, so the answer does not tell an unknown login from a wrong
  // password; "ANA" shows that logins are case-sensitive. The fourth row lacks its closing quote
  // and brace, and 1e999 is valid JSON syntax but too large for a double.
  const Case cases[] = {
      {R"({"login": "ana", "password": "wrong"})", 401, "Incorrect login or password"},
      {R"({"login": "nobody", "password": "Tr0ub4dor&3 secret"})", 401, "Incorrect login or password"},
      {R"({"login": "ANA", "password": "Tr0ub4dor&3 secret"})", 401, "Incorrect login or password"},
      {R"({"login": "ana", "password": "Tr0ub4dor&3 secret)", 422, "is not valid JSON"},
      {"", 422, "a JSON object is required"},
      {R"(["ana", "Tr0ub4dor&3 secret"])", 422, "must be a JSON object"},
      {R"({"login": "ana", "password": 1e999})", 422, "out of range"},
      {R"({"password": "x"})", 422, "Field required"},
      {R"({"login": "ana"})", 422, "Field required"},
      {R"({"login": 7, "password": "x"})", 422, "valid string"},
      {R"({"login": "ana", "password": null})", 422, "valid string"},
      {R"({"login": "", "password": "x"})", 422, "at least 1"},
      {R"({"login": "ana", "password": ")" + long_text + R"("})", 422, "at most 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 60));
    auto r = login(c.body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    EXPECT_FALSE(r->has_header("Set-Cookie"));
    const auto body = nlohmann::json::parse(r->body);
    ASSERT_TRUE(body.contains("detail"));
    // "detail" comes in two shapes: a plain string, or a list whose first entry has a "msg". With
    // any other shape at() or get() throws, which fails the test.
    const std::string detail = body["detail"].is_string() ? body["detail"].get<std::string>()
                                                          : body["detail"].at(0).at("msg").get<std::string>();
    EXPECT_NE(detail.find(c.detail_part), std::string::npos) << r->body;
  }
  // No refusal may leave a session row behind, whatever its status.
  EXPECT_TRUE(db->rows("SELECT token_hash FROM pn_auth_session").empty());
}

// Cost is compared by counting hash iterations, not by timing, so the result does not depend on
// the machine's speed. If an unknown login were refused without hashing, its list would stay empty
// and the quicker answer would reveal which logins exist.
TEST_F(LoginRoutes, AnUnknownLoginCostsWhatAWrongPasswordCosts) {
  // The stored hash of the fixture is cheap; a real one has the default count.
  db->run("UPDATE pn_user SET password_hash = '" + hostkit::auth::hash_password(kPassword) + "'");
  std::vector<int> wrong_password, unknown_login;
  hostkit::auth::set_derivation_observer([&](int n) { wrong_password.push_back(n); });
  login(R"({"login": "ana", "password": "wrong"})");
  // This replaces the first observer, so the second sign-in is counted in its own list.
  hostkit::auth::set_derivation_observer([&](int n) { unknown_login.push_back(n); });
  login(R"({"login": "nobody", "password": "wrong"})");
  // The observers hold references to local vectors, so they must be removed before the test
  // returns.
  hostkit::auth::set_derivation_observer({});
  EXPECT_EQ(wrong_password, std::vector<int>{hostkit::auth::kPasswordIterations});
  EXPECT_EQ(unknown_login, wrong_password);
}

// Guessing a password: five wrong tries within a minute are answered 401; the
// sixth is refused with 429 and a Retry-After before its password is checked,
// with the same answer for a login nobody has; the right password after the
// wait signs in, and each failure past the free ones doubles the wait.
TEST_F(LoginRoutes, RepeatedFailuresAreSlowedDownAndTheRightPasswordAfterTheWaitSignsIn) {
  // Both logins share one client address: ten failures here and one more below stay under the
  // twenty that are free per address, so only the per-login limit is at work.
  for (const std::string who : {"ana", "nobody"}) {
    SCOPED_TRACE(who);
    const std::string wrong = R"({"login": ")" + who + R"(", "password": "guess"})";
    for (int i = 1; i <= 5; ++i) {
      auto r = login(wrong);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, 401) << "try " << i;
    }
    std::vector<int> derived;
    hostkit::auth::set_derivation_observer([&](int n) { derived.push_back(n); });
    // For ana this is the right password, and it is still refused: during the wait the answer says
    // nothing about whether a guess was correct.
    auto refused = login(R"({"login": ")" + who + R"(", "password": "Tr0ub4dor&3 secret"})");
    hostkit::auth::set_derivation_observer({});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->get_header_value("Retry-After"), "1");
    EXPECT_EQ(nlohmann::json::parse(refused->body)["detail"], "Too many sign-in attempts; try again in 1 second.");
    EXPECT_TRUE(derived.empty()) << "no password was hashed for a refused try";
    EXPECT_FALSE(refused->has_header("Set-Cookie"));
  }
  // The one-second wait began with each login's fifth failure; 1100 ms outlasts both, with little
  // to spare for the later one, "nobody".
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  auto right = login(R"({"login": "ana", "password": "Tr0ub4dor&3 secret"})");
  ASSERT_TRUE(right);
  EXPECT_EQ(right->status, 200) << right->body;
  // The unknown login, still guessed: one more failure, then twice the wait.
  auto failed = login(R"({"login": "nobody", "password": "guess"})");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 401);
  // The sixth counted failure raised the wait from 1 to 2 seconds. The earlier 429 did not count:
  // had it already doubled the wait, the try just before this one would have been refused too.
  auto doubled = login(R"({"login": "nobody", "password": "guess"})");
  ASSERT_TRUE(doubled);
  EXPECT_EQ(doubled->status, 429);
  EXPECT_EQ(doubled->get_header_value("Retry-After"), "2");
}

// One client address guessing many logins is slowed down as a whole.
TEST_F(LoginRoutes, OneAddressGuessingManyLoginsIsSlowedDown) {
  // Zero means no refusal yet. The loop stops at the first 429, and its bound of 25 ends the test
  // even if none comes.
  int first_refused = 0;
  for (int i = 1; i <= 25 && first_refused == 0; ++i) {
    // Each try uses a new login, so no login has more than one failure and only the address's
    // total grows. The twentieth failure starts the wait, and try 21 meets it.
    auto r = login(R"({"login": "user)" + std::to_string(i) + R"(", "password": "guess"})");
    ASSERT_TRUE(r);
    if (r->status == 429) first_refused = i;
  }
  EXPECT_EQ(first_refused, 21) << "twenty failures from one address are free";
}

// The throttle's own rule: the lock doubles per failure up to its cap, and a
// quiet key starts afresh.
TEST(FailureThrottle, TheLockDoublesUpToItsCapAndIsForgottenAfterAQuietWhile) {
  using namespace std::chrono_literals;
  hostkit::auth::FailureThrottle throttle({.free_failures = 2, .first_lock = 1000ms, .longest_lock = 5000ms,
                                           .forget_after = 60000ms, .most_keys = 3});
  // Time is passed in as an argument, so the test moves through minutes without sleeping.
  const auto t0 = hostkit::auth::FailureThrottle::Clock::time_point{} + 1h;
  throttle.failed("k", t0);
  EXPECT_EQ(throttle.wait_for("k", t0), 0ms);
  // With free_failures = 2 the first failure costs nothing and the second starts the lock at 1000
  // ms. The third and fourth double it to 2000 and 4000; the fifth would give 8000 and is cut to
  // the cap of 5000, where it stays.
  const long long expected[] = {1000, 2000, 4000, 5000, 5000};
  for (long long ms : expected) {
    throttle.failed("k", t0);
    EXPECT_EQ(throttle.wait_for("k", t0), std::chrono::milliseconds(ms));
  }
  EXPECT_EQ(throttle.wait_for("other", t0), 0ms);
  // 61 s of quiet exceeds forget_after, so this counts as a first failure again; had the old count
  // survived, the wait would be 5000 ms.
  throttle.failed("k", t0 + 61s);
  EXPECT_EQ(throttle.wait_for("k", t0 + 61s), 0ms) << "forgotten, and counted afresh";
  // A flood of keys keeps at most the table's size.
  for (int i = 0; i < 10; ++i) throttle.failed("flood" + std::to_string(i), t0 + 62s + std::chrono::seconds(i));
  // flood9 last failed at t0 + 71 s, so this is its second failure if the table still holds it,
  // and that starts a lock. Had it been pushed out, this would be a free first failure with no
  // wait.
  throttle.failed("flood9", t0 + 80s);
  EXPECT_GT(throttle.wait_for("flood9", t0 + 80s), 0ms) << "the newest keys are kept";
  throttle.cleared("flood9");
  EXPECT_EQ(throttle.wait_for("flood9", t0 + 80s), 0ms);
}

TEST_F(LoginRoutes, TheCookieIsHttpOnlyStrictAndLogoutRevokesIt) {
  EXPECT_EQ(client->Get("/api/auth/me")->status, 401);
  auto r = login(std::string(R"({"login": "ana", "password": ")") + kPassword + "\"}");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  // The whole object is compared, so an added field fails as well. ana has eid 1 as the first user
  // of a fresh database.
  EXPECT_EQ(nlohmann::json::parse(r->body), nlohmann::json::parse(R"({"eid": 1, "login": "ana", "role": "User"})"));
  const std::string set_cookie = r->get_header_value("Set-Cookie");
  EXPECT_EQ(set_cookie.rfind("zembrota_session=", 0), 0u) << set_cookie;
  for (const char* attribute : {"; HttpOnly", "; SameSite=Strict", "; Path=/", "; Max-Age=43200"})
    EXPECT_NE(set_cookie.find(attribute), std::string::npos) << attribute << " in " << set_cookie;
  EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store");

  // An unrelated cookie comes first, so the server has to find its own among several.
  const httplib::Headers signed_in = {{"Cookie", "theme=dark; " + cookie_of(*r)}};
  auto me = client->Get("/api/auth/me", signed_in);
  ASSERT_TRUE(me);
  EXPECT_EQ(me->status, 200);
  EXPECT_EQ(nlohmann::json::parse(me->body)["login"], "ana");

  auto out = client->Post("/api/auth/logout", signed_in, "", "application/json");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->status, 200);
  const std::string cleared = out->get_header_value("Set-Cookie");
  EXPECT_EQ(cleared.rfind("zembrota_session=;", 0), 0u) << cleared;
  EXPECT_NE(cleared.find("Max-Age=0"), std::string::npos);
  // The test still sends the old cookie by hand, which a browser would have dropped. The 401
  // therefore shows that the token was revoked on the server, not merely cleared in the client.
  EXPECT_EQ(client->Get("/api/auth/me", signed_in)->status, 401) << "the old cookie no longer signs in";
  EXPECT_EQ(client->Post("/api/auth/logout", signed_in, "", "application/json")->status, 401);
  EXPECT_TRUE(db->rows("SELECT token_hash FROM pn_auth_session").empty());
}

TEST_F(LoginRoutes, ThePasswordIsNeverLoggedAnsweredOrStored) {
  std::string answered;
  // Three ways the password could leak: a normal sign-in, the password typed as the login too, and
  // JSON without its closing brace, whose parse error might quote the input.
  for (const std::string& body : {std::string(R"({"login": "ana", "password": ")") + kPassword + "\"}",
                                 std::string(R"({"login": ")") + kPassword + R"(", "password": ")" + kPassword + "\"}",
                                 std::string(R"({"login": "ana", "password": ")") + kPassword + "\""}) {
    auto r = login(body);
    ASSERT_TRUE(r);
    answered += r->body;
    for (const auto& [name, value] : r->headers) answered += name + ": " + value + "\n";
  }
  EXPECT_EQ(answered.find(kPassword), std::string::npos) << answered;
  EXPECT_EQ(log.text().find(kPassword), std::string::npos) << log.text();
  // These two lines show that the capture really received the sign-in messages; with an empty log
  // the search for the password would pass without proving anything.
  EXPECT_TRUE(log.contains("auth: ana signed in"));
  EXPECT_TRUE(log.contains("auth: a sign-in was refused"));
  EXPECT_EQ(db->all_text().find(kPassword), std::string::npos);
}

TEST_F(LoginRoutes, TheSignInPageIsPublicAndSpeaksTheRequestLanguage) {
  auto en = client->Get("/login");
  ASSERT_TRUE(en);
  EXPECT_EQ(en->status, 200);
  EXPECT_NE(en->body.find("<title>Sign in</title>"), std::string::npos);
  EXPECT_NE(en->body.find("type=\"password\""), std::string::npos);
  auto es = client->Get("/login", {{"Accept-Language", "es-ES,es;q=0.9"}});
  ASSERT_TRUE(es);
  EXPECT_NE(es->body.find("<title>Iniciar sesión</title>"), std::string::npos);
  EXPECT_NE(client->Get("/login?lang=es")->body.find("Contraseña"), std::string::npos);
  // The language chosen in the application (its cookie) wins over the
  // browser's; "?lang=" over both.
  struct Case {
    const char* target;
    const char* cookie;
    const char* accept;
    const char* title;
  };
  // The second row has a quoted value behind another cookie, and both forms must be read. Rows one
  // and three set the cookie against the browser's language, and the last sets "?lang=" against
  // the cookie.
  const Case cases[] = {
      {"/login", "zembrota_lang=es", "en-US,en;q=0.9", "<title>Iniciar sesión</title>"},
      {"/login", "other=1; zembrota_lang=\"es\"", "", "<title>Iniciar sesión</title>"},
      {"/login", "zembrota_lang=en", "es-ES,es;q=0.9", "<title>Sign in</title>"},
      {"/login?lang=en", "zembrota_lang=es", "", "<title>Sign in</title>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + c.cookie + " " + c.accept);
    auto page = client->Get(c.target, {{"Cookie", c.cookie}, {"Accept-Language", c.accept}});
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find(c.title), std::string::npos) << page->body.substr(0, 300);
  }
}

}  // namespace
