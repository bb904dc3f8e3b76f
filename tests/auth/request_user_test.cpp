// Who a request runs as, through Server::handle: the sign-in cookie, the
// HADRELLE_AUTH_DISABLED switch (exactly "1", "true" or "True"), and the
// order of refusals (401, then 403, then the route's own 422).
#include <gtest/gtest.h>

#include "auth/auth_fixture.h"
#include "hostkit/auth.h"
#include "hostkit/session.h"

namespace {

using authtest::HostDatabase;
using namespace hostkit::http;

// Requests go straight into Server::handle, without a socket or the application's own routes. Two
// small POST routes stand for a chat's route and an Admin's route, so a status depends on the
// checks in front of them and on the body.
class RequestUser : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    db = HostDatabase::make(conntest::Server::Sqlite, why);
    ASSERT_TRUE(db) << why;
    db->add_user("ana", "ana password", "User");
    db->add_user("bob", "bob password", "User");
    // The thread belongs to ana, which makes bob the signed-in stranger in the tests below.
    thread = db->add_thread("ana");
    auto session = hostkit::get_session();
    ana_token = hostkit::auth::sign_in(*session, "ana", "ana password")->token;
    bob_token = hostkit::auth::sign_in(*session, "bob", "bob password")->token;

    Router router;
    // Checks its own body after the rights check, as declared parameters are.
    router.post("/nlchat/{nl_chat_eid}/thing", [](Request& r) {
      if (r.body != "{}") throw HttpError(422, "bad body");
      return Response::json_text("\"" + r.user->login + "\"");
    });
    router.post("/dbconnector/thing", [](Request& r) {
      if (r.body != "{}") throw HttpError(422, "bad body");
      return Response::json_text("{}");
    }, {.tags = {"dbconnector"}});
    // The handlers read r.user without a null check, so they rely on the checks installed below to
    // turn away a request that has no user. This one shows who the request runs as, for example
    // "ana/User".
    router.get("/whoami", [](Request& r) { return Response::json_text("\"" + r.user->login + "/" + r.user->role + "\""); });
    // The authenticator settles who the user is and the rights check then judges that user, so a
    // request needs both to get a 401 or 403 before its handler runs.
    server.set_authenticator(hostkit::auth::session_authenticator());
    server.set_rights_check(hostkit::auth::rights_check());
    server.mount("/api", router);
  }

  // An empty token sends no cookie header at all, which differs from sending a bad one. The header
  // name is in lower case because the request is built by hand, with no HTTP parser in between.
  Response call(const std::string& method, const std::string& path, const std::string& token, const std::string& body = "{}") {
    Request request{.method = method, .path = path, .body = body};
    if (!token.empty()) request.headers["cookie"] = std::string(hostkit::auth::kSessionCookie) + "=" + token;
    return server.handle(request);
  }

  std::unique_ptr<HostDatabase> db;
  HostDatabase::Thread thread;
  std::string ana_token, bob_token;
  Server server;
};

TEST_F(RequestUser, RefusalsComeInTheOrderNobodyThenNotAllowedThenBadInput) {
  const std::string chat = "/api/nlchat/" + std::to_string(thread.chat) + "/thing";
  struct Case {
    std::string path, token, body;
    int status;
  };
  // "not json" would earn a 422 from the handler, so a 401 or 403 on such a row shows that the
  // earlier check answered first. The 424242 row gets 200 because this test's handler does not
  // look the chat up.
  const Case cases[] = {
      {chat, "", "not json", 401},
      {chat, "", "{}", 401},
      {chat, "garbage", "{}", 401},
      {chat, bob_token, "not json", 403},
      {chat, ana_token, "not json", 422},
      {chat, ana_token, "{}", 200},
      {"/api/nlchat/abc/thing", bob_token, "not json", 422},  // no record named: the route's check decides
      {"/api/nlchat/424242/thing", bob_token, "{}", 200},     // no such chat: the route answers its own 404
      {"/api/dbconnector/thing", "", "not json", 401},
      {"/api/dbconnector/thing", ana_token, "not json", 403},
  };
  for (const Case& c : cases) {
    // The trace names the user and leaves the token out of the test output.
    SCOPED_TRACE(c.path + " " + c.body + (c.token.empty() ? " nobody" : c.token == ana_token ? " ana" : " other"));
    EXPECT_EQ(call("POST", c.path, c.token, c.body).status, c.status);
  }
}

TEST_F(RequestUser, TheSwitchCountsOnlyForExactlyOneOfItsThreeTextsAndNeverHidesASignedInUser) {
  struct Case {
    std::optional<std::string> value;
    bool disabled;
  };
  // "TRUE" and " 1" show that the text is neither case-folded nor trimmed; nullopt stands for a
  // variable that is not set, and it counts like the empty text.
  const Case cases[] = {{"1", true},     {"true", true},  {"True", true},  {"TRUE", false}, {"yes", false},
                        {" 1", false},   {"0", false},    {"", false},     {"false", false}, {std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    // The variable changes while the same server keeps running, so the switch has to be read for
    // each request and not once at start.
    testsupport::ScopedEnv env("HADRELLE_AUTH_DISABLED", c.value);
    EXPECT_EQ(authentication_disabled(), c.disabled);
    const Response anonymous = call("GET", "/api/whoami", "");
    if (c.disabled) {
      EXPECT_EQ(anonymous.status, 200);
      EXPECT_EQ(anonymous.body, "\"dev/Admin\"");
    } else {
      EXPECT_EQ(anonymous.status, 401);
    }
    const Response signed_in = call("GET", "/api/whoami", ana_token);
    EXPECT_EQ(signed_in.body, "\"ana/User\"") << "a signed-in user stays who they are";
  }
}

TEST_F(RequestUser, AUserRecordCarriesTheLoginAndRole) {
  const hostkit::Record record = hostkit::auth::user_record({7, "ana", "User"});
  EXPECT_EQ(record.model().table_name, "pn_user");
  EXPECT_EQ(record.get("eid").to_text(), "7");
  EXPECT_EQ(record.get("login").to_text(), "ana");
  EXPECT_EQ(record.get("role").to_text(), "User");
  // The record is built from eid, login and role alone, so code that receives it cannot pass the
  // password hash on.
  EXPECT_TRUE(record.get("password_hash").is_null());
}

}  // namespace
