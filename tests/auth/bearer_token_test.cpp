// Bearer tokens with which the system calls its own routes: HS256 over
// AUTH_SECRET or a key the process made for itself, "exp" required; "sub" "0" is the service identity, another
// "sub" the user of that eid with the role stored for them.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "auth/auth_fixture.h"
#include "hostkit/auth.h"
#include "hostkit/session.h"

namespace {

using authtest::HostDatabase;
using namespace hostkit::http;
using std::chrono::minutes;
using std::chrono::system_clock;

// Encodes without "=" padding, as JWT segments require. For "A" (65) the loop emits 65 >> 2 = 16,
// "Q"; the two bits left over, 01, are shifted to 16, giving a second "Q", so the result is "QQ".
std::string base64url(const std::string& text) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (unsigned char c : text) {
    // The accumulator is never cleared. Old bits fall off the top of the unsigned value, which is
    // well defined, and the mask with 63 picks just the six wanted; at most 12 bits are pending at
    // a time.
    value = (value << 8) | c;
    bits += 8;
    while (bits >= 6) {
      out += alphabet[(value >> (bits - 6)) & 63];
      bits -= 6;
    }
  }
  if (bits > 0) out += alphabet[(value << (6 - bits)) & 63];
  return out;
}

// A token signed by hand, for claims the signer never writes.
std::string hand_signed(const std::string& claims, const std::string& key) {
  // The signature covers the two encoded segments joined by a dot, not the raw JSON, so this text
  // must go into the token byte for byte.
  const std::string signing_input = base64url(R"({"alg":"HS256","typ":"JWT"})") + "." + base64url(claims);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(signing_input.data()),
       signing_input.size(), mac, &length);
  // The MAC is raw bytes that may include zeros. Passing the length keeps all 32 of them, where a
  // plain C string would stop at the first zero.
  return signing_input + "." + base64url(std::string(reinterpret_cast<const char*>(mac), length));
}

// Sends requests straight into Server::handle, without a socket. The secret member sets
// AUTH_SECRET during construction, so it is in place before SetUp installs the authenticator.
class BearerTokens : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    db = HostDatabase::make(conntest::Server::Sqlite, why);
    ASSERT_TRUE(db) << why;
    ana = db->add_user("ana", "ana password", "User");
    root = db->add_user("root", "root password", "Admin");
    Router router;
    // The route echoes the user that the authenticator attached, as login/role/eid. It
    // dereferences r.user, so it relies on refused requests ending with 401 before they get here.
    router.get("/whoami", [](Request& r) {
      return Response::json_text("\"" + r.user->login + "/" + r.user->role + "/" + std::to_string(r.user->eid) + "\"");
    });
    server.set_authenticator(hostkit::auth::session_authenticator());
    server.mount("/api", router);
  }

  // The answer to GET /api/whoami with the header "Authorization: <value>".
  std::string who(const std::string& authorization) {
    Request request;
    request.method = "GET";
    request.path = request.raw_path = "/api/whoami";
    request.headers["authorization"] = authorization;
    Response response = server.handle(request);
    // One string carries both outcomes: the quoted identity on success, or the status as text,
    // such as "401". Each case can then state a single expected value.
    return response.status == 200 ? response.body : std::to_string(response.status);
  }

  // Each token claims the Admin role, so an answer of "User" shows that the role came from the
  // database. The result is dereferenced at once, so the secret must not be empty: the signer
  // returns no token for an empty one.
  std::string token(const std::string& sub, std::string_view secret, system_clock::time_point expires) {
    return *hostkit::auth::sign_bearer_token({sub, "someone", {"Admin"}, expires}, secret);
  }

  std::unique_ptr<HostDatabase> db;
  long long ana = 0, root = 0;
  Server server;
  testsupport::ScopedEnv secret{"AUTH_SECRET", "s3cret-for-tests"};
};

TEST_F(BearerTokens, ATokenNamesTheServiceIdentityOrAUserWithTheRoleStoredForThem) {
  const auto later = system_clock::now() + minutes(5);
  const std::string key = "s3cret-for-tests";
  struct Case {
    const char* what;
    std::string authorization;
    std::string expected;
  };
  // The claims are the same as those of an accepted service token, but the algorithm is "none" and
  // the text ends in a dot, leaving the signature segment empty. Only the missing signature can
  // explain a refusal.
  const std::string unsigned_token =
      base64url(R"({"alg":"none","typ":"JWT"})") + "." +
      base64url(R"({"sub":"0","exp":)" + std::to_string(system_clock::to_time_t(later)) + "}") + ".";
  // Accepted and refused tokens differ in one respect at a time: key, expiry, subject or shape.
  // The Admin case also writes the scheme as "bearer", so its case must not matter. The
  // hand-signed token with "exp" is accepted, which shows that its twin without "exp" fails for
  // that reason and not for a faulty signature.
  const std::vector<Case> cases = {
      {"service identity", "Bearer " + token("0", key, later), "\"zembrota-service/Admin/0\""},
      {"a user, the role claim ignored", "Bearer " + token(std::to_string(ana), key, later), "\"ana/User/" + std::to_string(ana) + "\""},
      {"an Admin", "bearer " + token(std::to_string(root), key, later), "\"root/Admin/" + std::to_string(root) + "\""},
      {"a wrong key", "Bearer " + token("0", "another key", later), "401"},
      {"expired", "Bearer " + token("0", key, system_clock::now() - minutes(1)), "401"},
      {"an unsigned token", "Bearer " + unsigned_token, "401"},
      {"no such user", "Bearer " + token("987654", key, later), "401"},
      {"a sub that is no id", "Bearer " + token("ana", key, later), "401"},
      {"not a token", "Bearer not.a.token", "401"},
      {"signed by hand", "Bearer " + hand_signed(R"({"sub":"0","exp":)" + std::to_string(system_clock::to_time_t(later)) + "}", key),
       "\"zembrota-service/Admin/0\""},
      {"no exp", "Bearer " + hand_signed(R"({"sub":"0"})", key), "401"},
  };
  for (const auto& c : cases) EXPECT_EQ(who(c.authorization), c.expected) << c.what;
}

// Without AUTH_SECRET (unset or empty) the key is one the process made for
// itself: the same for every token of the process, never the text of a
// secret set before, and never an empty key.
TEST_F(BearerTokens, WithoutASecretTheProcessSignsWithAKeyOfItsOwn) {
  const auto later = system_clock::now() + minutes(5);
  // Signed while the secret is still set, so that it can be presented again after the secret is
  // gone.
  const std::string signed_before = token("0", "s3cret-for-tests", later);
  EXPECT_EQ(hostkit::auth::bearer_signing_key(), "s3cret-for-tests");
  EXPECT_FALSE(hostkit::auth::sign_bearer_token({"0", "x", {"Admin"}, system_clock::now()}, ""));
  for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("")}) {
    SCOPED_TRACE(value ? "empty" : "unset");
    testsupport::ScopedEnv without("AUTH_SECRET", value);
    const std::string key = hostkit::auth::bearer_signing_key();
    EXPECT_GE(key.size(), 32u);
    EXPECT_EQ(hostkit::auth::bearer_signing_key(), key);
    // The authenticator was installed while the secret was set. Refusing the old token now shows
    // that the key is looked up for each request and not kept from set-up.
    EXPECT_EQ(who("Bearer " + signed_before), "401");
    // A token signed with the process's key still resolves to the stored user, so the fallback key
    // is used for checking as well as for signing.
    EXPECT_EQ(who("Bearer " + token(std::to_string(ana), key, later)), "\"ana/User/" + std::to_string(ana) + "\"");
  }
}

}  // namespace
