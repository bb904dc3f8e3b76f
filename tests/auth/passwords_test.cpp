// Password hashes: salted, slow, verified in constant time, and damaged or
// foreign hashes never accepted.
#include <gtest/gtest.h>

#include <set>

#include "hostkit/auth/passwords.h"

namespace {

namespace auth = hostkit::auth;

TEST(PasswordHash, IsSaltedSlowAndVerifiesOnlyItsPassword) {
  const std::string stored = auth::hash_password("correct horse");
  // The count is written out here, so changing the default iteration count fails this test and has
  // to be a deliberate step.
  EXPECT_EQ(stored.rfind("pbkdf2_sha256$600000$", 0), 0u) << stored;
  EXPECT_EQ(stored.find("correct horse"), std::string::npos);
  EXPECT_TRUE(auth::verify_password("correct horse", stored));
  // Near misses: empty, one character short, a trailing space, another case, and a changed last
  // letter. None may be trimmed, folded or cut into a match.
  for (const char* wrong : {"", "correct hors", "correct horse ", "Correct horse", "correct horsf"})
    EXPECT_FALSE(auth::verify_password(wrong, stored)) << wrong;
  EXPECT_NE(auth::hash_password("correct horse", 1000), auth::hash_password("correct horse", 1000))
      << "each hash has its own salt";
}

// Verification takes the count from the stored text, here 1000, so hashes made with another count
// stay valid when the default changes.
TEST(PasswordHash, UsesTheIterationCountStoredWithIt) {
  const std::string cheap = auth::hash_password("pw", 1000);
  EXPECT_EQ(cheap.rfind("pbkdf2_sha256$1000$", 0), 0u);
  std::vector<int> counts;
  auth::set_derivation_observer([&](int n) { counts.push_back(n); });
  EXPECT_TRUE(auth::verify_password("pw", cheap));
  auth::set_derivation_observer({});
  EXPECT_EQ(counts, std::vector<int>{1000});
}

TEST(PasswordHash, DamagedOrForeignHashesAreRefusedAtFullCost) {
  const std::string good = auth::hash_password("pw", 1000);
  // What remains is "salt$key", so most rows below can damage a single field and keep the others
  // valid.
  const std::string salt_and_key = good.substr(std::string("pbkdf2_sha256$1000$").size());
  // The counts cover zero, a negative, one too large for a 32-bit int, and digits followed by a
  // letter. The last three rows have an empty salt, a key that is valid base64 but only three
  // bytes long, and a key that is no base64.
  const std::string cases[] = {
      "",
      "pw",  // a password stored in clear is no hash
      "md5$1000$" + salt_and_key,
      "pbkdf2_sha256$0$" + salt_and_key,
      "pbkdf2_sha256$-5$" + salt_and_key,
      "pbkdf2_sha256$99999999999$" + salt_and_key,
      "pbkdf2_sha256$1000x$" + salt_and_key,
      "pbkdf2_sha256$1000$" + salt_and_key + "$extra",
      "pbkdf2_sha256$1000$$" + salt_and_key.substr(salt_and_key.find('$') + 1),
      "pbkdf2_sha256$1000$" + salt_and_key.substr(0, salt_and_key.find('$')) + "$AAAA",
      "pbkdf2_sha256$1000$" + salt_and_key.substr(0, salt_and_key.find('$')) + "$not base64!",
  };
  for (const std::string& stored : cases) {
    SCOPED_TRACE(stored);
    std::vector<int> counts;
    auth::set_derivation_observer([&](int n) { counts.push_back(n); });
    EXPECT_FALSE(auth::verify_password("pw", stored));
    auth::set_derivation_observer({});
    // One derivation at the default count is expected even where the text says 1000, so a damaged
    // hash does not show itself by a quicker refusal.
    EXPECT_EQ(counts, std::vector<int>{auth::kPasswordIterations}) << "the same work as a real check";
  }
}

TEST(RandomSecrets, TokensAreUrlSafeAndDistinctAndDigestsAreHex) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string token = auth::random_token();
    // 43 characters is the length of 32 bytes in base64 without padding.
    ASSERT_EQ(token.size(), 43u);
    EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
    EXPECT_TRUE(seen.insert(token).second);
  }
  // The well-known SHA-256 test value for "abc", which also fixes lower-case hex as the output
  // form.
  EXPECT_EQ(auth::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
