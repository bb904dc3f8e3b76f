// Users and sign-in tokens in the host database, on SQLite and PostgreSQL:
// what is stored (hashes only), what signing in and out changes, and the
// first Admin of a new database.
#include <gtest/gtest.h>

#include "auth/auth_fixture.h"
#include "hostkit/auth.h"
#include "hostkit/auth/passwords.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"

namespace {

namespace auth = hostkit::auth;
using authtest::HostDatabase;

// Parameterised fixture: each test below runs once per server in the list at the end of the file.
// GoogleTest builds a new fixture object for each test, so db is made anew and no test sees rows
// left in another's fixture object.
class UserStore : public ::testing::TestWithParam<conntest::Server> {
 protected:
  // GTEST_SKIP returns from SetUp and keeps the test body from running, so the bodies use db
  // without a null check. An unavailable server therefore shows up as a skip with its reason, not
  // as a failure.
  void SetUp() override {
    std::string why;
    db = HostDatabase::make(GetParam(), why);
    if (!db) GTEST_SKIP() << "*** " << conntest::server_name(GetParam()) << " is not available: " << why
                          << " (run scripts/test-services start) ***";
  }
  // Null when the server could not be reached. A session is a local of the test body, so it is
  // destroyed before this member is.
  std::unique_ptr<HostDatabase> db;
};

TEST_P(UserStore, AddsUsersWithHashesAndRefusesBadOrTakenLogins) {
  auto session = hostkit::get_session();
  const auto ana = auth::add_user(*session, {.login = "ana", .password = "first secret", .admin = false});
  EXPECT_EQ(ana.role, "User");
  const auto boss = auth::add_user(*session, {.login = "boss", .password = "second secret", .admin = true});
  EXPECT_EQ(boss.role, "Admin");
  EXPECT_NE(ana.eid, boss.eid);
  const auto found = auth::find_user(*session, "ana");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->eid, ana.eid);
  EXPECT_FALSE(auth::find_user(*session, "Ana")) << "logins are exact";

  struct Case {
    auth::NewUser user;
    const char* why;
  };
  // The last case tells letters from bytes: seven accented letters take fourteen bytes in UTF-8,
  // so a byte count would let them pass a minimum of eight. The login of 151 letters is otherwise
  // well formed and fails on length alone.
  const Case refused[] = {{{.login = "", .password = "long enough"}, "empty login"},
                          {{.login = "two words", .password = "long enough"}, "blank in the login"},
                          {{.login = "tab\there", .password = "long enough"}, "control character"},
                          {{.login = std::string(151, 'a'), .password = "long enough"}, "too long"},
                          {{.login = "carl", .password = ""}, "empty password"},
                          {{.login = "carl", .password = "1234567"}, "seven characters"},
                          {{.login = "carl", .password = "\u00e1\u00e9\u00ed\u00f3\u00fa\u00f1\u00fc"}, "seven letters, fourteen bytes"}};
  for (const Case& c : refused) EXPECT_THROW(auth::add_user(*session, c.user), std::invalid_argument) << c.why;
  // A taken login is a different failure from bad input: std::runtime_error and
  // std::invalid_argument are unrelated branches of the standard exceptions, so neither check can
  // pass on the other's error.
  EXPECT_THROW(auth::add_user(*session, {.login = "ana", .password = "another secret"}), std::runtime_error);
  EXPECT_NO_THROW(auth::add_user(*session, {.login = "dora", .password = "12345678"})) << "eight characters are enough";
  // ana, boss and dora. The seven refused users and the second ana left no row behind.
  EXPECT_EQ(db->rows("SELECT eid FROM pn_user").size(), 3u);

  const std::string stored = db->all_text();
  for (const char* secret : {"first secret", "second secret"}) EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
  // Ordering by eid puts the first user added, ana, in row 0, so her password is the one to verify
  // against that hash.
  const auto hashes = db->rows("SELECT password_hash FROM pn_user ORDER BY eid");
  EXPECT_TRUE(auth::verify_password("first secret", hashes.at(0).at(0).to_text()));
}

TEST_P(UserStore, SigningInStoresOnlyTheTokenDigestAndSigningOutRevokesIt) {
  db->add_user("ana", "ana's password", "User");
  auto session = hostkit::get_session();
  // A wrong password and an unknown login give the same empty result, so a caller cannot tell from
  // it which of the two was wrong.
  EXPECT_FALSE(auth::sign_in(*session, "ana", "wrong"));
  EXPECT_FALSE(auth::sign_in(*session, "nobody", "ana's password"));
  const auto first = auth::sign_in(*session, "ana", "ana's password");
  const auto second = auth::sign_in(*session, "ana", "ana's password");
  // Must be an ASSERT: the lines below dereference both results.
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->token, second->token);
  EXPECT_EQ(first->user.login, "ana");

  const std::string stored = db->all_text();
  EXPECT_EQ(stored.find(first->token), std::string::npos) << "the token itself is never stored";
  // The row is found by digest, so the hex SHA-256 of the token has to appear in the stored text
  // while the token does not.
  EXPECT_NE(stored.find(auth::sha256_hex(first->token)), std::string::npos);
  EXPECT_EQ(stored.find("ana's password"), std::string::npos);

  EXPECT_EQ(auth::user_of_token(*session, first->token)->login, "ana");
  auth::sign_out(*session, first->token);
  EXPECT_FALSE(auth::user_of_token(*session, first->token)) << "revoked";
  EXPECT_TRUE(auth::user_of_token(*session, second->token)) << "another sign-in of the same user stays";

  // Moves the expiry of all rows still there into the past instead of waiting for it. Only the
  // second sign-in is affected in practice, as the first is already signed out.
  db->run("UPDATE pn_auth_session SET expires_at = 1");
  EXPECT_FALSE(auth::user_of_token(*session, second->token)) << "expired";
  const auto third = auth::sign_in(*session, "ana", "ana's password");
  ASSERT_TRUE(third);
  // The one row left belongs to the third sign-in; the expired row of the second was gone by the
  // time it finished.
  EXPECT_EQ(db->rows("SELECT token_hash FROM pn_auth_session").size(), 1u) << "expired rows are dropped";

  // Near misses of a valid token: nothing, too short, one character too long, and characters out
  // of place. The last is the digest as stored, which must not work as a token, so reading the
  // table is not enough to be recognised as ana.
  for (const std::string& bad : {std::string(), std::string("x"), third->token + "x", std::string(43, '%'), auth::sha256_hex(third->token)})
    EXPECT_FALSE(auth::user_of_token(*session, bad)) << bad;
}

TEST_P(UserStore, ANewDatabaseGetsOneAdminWithARandomPassword) {
  auto session = hostkit::get_session();
  const auto password = auth::ensure_first_admin(*session);
  ASSERT_TRUE(password);
  EXPECT_GE(password->size(), 20u);
  // The Admin made by the first call is enough to make the second return nothing, so calling this
  // at each start is harmless.
  EXPECT_FALSE(auth::ensure_first_admin(*session)) << "only once";
  const auto admin = auth::find_user(*session, "admin");
  ASSERT_TRUE(admin);
  EXPECT_EQ(admin->role, "Admin");
  EXPECT_EQ(db->all_text().find(*password), std::string::npos);
  EXPECT_TRUE(auth::sign_in(*session, "admin", *password));
}

TEST_P(UserStore, AnAdminUnderAnotherNameOrAPlainAdminLoginKeepsTheDatabaseAsItIs) {
  // This password has four characters, fewer than auth::add_user accepts, so the fixture's helper
  // does not apply that minimum.
  db->add_user("admin", "mine", "User");
  auto session = hostkit::get_session();
  EXPECT_FALSE(auth::ensure_first_admin(*session)) << "an existing 'admin' is not changed behind its owner's back";
  EXPECT_EQ(auth::find_user(*session, "admin")->role, "User");
  db->add_user("root", "theirs", "Admin");
  // By now both reasons to do nothing hold: the login 'admin' is taken and root is an Admin. The
  // count of two below shows that neither call added a user.
  EXPECT_FALSE(auth::ensure_first_admin(*session));
  EXPECT_EQ(db->rows("SELECT eid FROM pn_user").size(), 2u);
}

// A sentence no chat holds (asked by ana) is for Admins only.
TEST_P(UserStore, ChatsSentencesAndAnswersBelongToTheChatsCreator) {
  const auto ana_thread = db->add_thread("ana");
  const auto bob_thread = db->add_thread("bob");
  db->run("INSERT INTO pn_nlsentence (nl_sentence, pn_user_who_asked) VALUES ('alone', 'ana')");
  // The highest eid is the sentence inserted just above, because nothing else writes to the table
  // in between.
  const long long alone = static_cast<long long>(db->rows("SELECT max(eid) FROM pn_nlsentence").at(0).at(0).number());
  // Built by hand rather than read back: this test adds no user rows for carl or root itself, and
  // the checks work on the values passed in.
  const hostkit::http::User ana{1, "ana", "User"}, carl{3, "carl", "User"}, root{9, "root", "Admin"};
  auto session = hostkit::get_session();
  using A = auth::Access;
  struct Case {
    // A reference, so the users above must outlive the table of cases.
    const hostkit::http::User& user;
    const char* kind;
    long long eid;
    A access;
  };
  // Missing comes before Forbidden: ana gets Missing for an id that does not exist, just as root
  // does. Being an Admin opens other people's records but does not make an absent one appear.
  const Case cases[] = {
      {ana, "chat", ana_thread.chat, A::Allowed},        {ana, "chat", bob_thread.chat, A::Forbidden},
      {ana, "sentence", ana_thread.sentence, A::Allowed}, {ana, "sentence", bob_thread.sentence, A::Forbidden},
      {ana, "answer", ana_thread.answer, A::Allowed},     {ana, "answer", bob_thread.answer, A::Forbidden},
      {ana, "sentence", alone, A::Forbidden},             {root, "sentence", alone, A::Allowed},
      {carl, "chat", ana_thread.chat, A::Forbidden},      {root, "answer", bob_thread.answer, A::Allowed},
      {ana, "chat", 424242, A::Missing},                  {root, "sentence", 424242, A::Missing},
      {ana, "answer", 424242, A::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user.login + " " + c.kind + " " + std::to_string(c.eid));
    const std::string kind = c.kind;
    // Any kind other than "chat" and "sentence" falls through to the answer check, so a misspelt
    // kind in the table would be tested as an answer.
    const A got = kind == "chat"       ? auth::chat_access(*session, c.user, c.eid)
                  : kind == "sentence" ? auth::sentence_access(*session, c.user, c.eid)
                                       : auth::answer_access(*session, c.user, c.eid);
    EXPECT_EQ(got, c.access);
  }
  EXPECT_EQ(auth::record_access(*session, root, hostkit::host_models().User, 1), A::Missing) << "users are no resource";
}

// GoogleTest needs the generated names to be unique and made of letters, digits or underscores, so
// server_name has to keep to that for each server listed.
INSTANTIATE_TEST_SUITE_P(Servers, UserStore, ::testing::ValuesIn(authtest::user_store_servers()),
                         [](const auto& info) { return conntest::server_name(info.param); });

}  // namespace
