// The cryptographic operations reached through their library: known answers
// of the published test vectors, and the cipher's round trip and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/crypto.h"

namespace {

namespace crypto = hostkit::crypto;

std::string hex(const crypto::Digest& digest) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

TEST(Crypto, DigestsGiveTheKnownAnswers) {
  EXPECT_EQ(hex(crypto::sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(crypto::sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(crypto::hmac_sha256("key", "The quick brown fox jumps over the lazy dog")),
            "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
  crypto::Sha256Stream stream;
  stream.update("a", 1);
  stream.update("bc", 2);
  EXPECT_EQ(hex(stream.finish()), hex(crypto::sha256("abc")));
}

TEST(Crypto, Base64EncodesAndDecodesBlocks) {
  const struct {
    std::string bytes, text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(crypto::base64(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()), c.text);
    std::vector<unsigned char> out(3 * (c.text.size() / 4) + 1);
    const int n = crypto::base64_decode_block(c.text.data(), c.text.size(), out.data());
    ASSERT_EQ(n, static_cast<int>(3 * (c.text.size() / 4))) << c.text;  // padding counted as zero bytes
    EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(c.bytes.size())), c.bytes);
  }
  unsigned char out[3];
  EXPECT_LT(crypto::base64_decode_block("Z!==", 4, out), 0);
}

TEST(Crypto, KeysAreDerivedAsPublished) {
  // PBKDF2-HMAC-SHA-256, password "password", salt "salt", one iteration.
  const unsigned char salt[] = {'s', 'a', 'l', 't'};
  crypto::Digest key{};
  ASSERT_TRUE(crypto::pbkdf2_sha256("password", salt, sizeof salt, 1, key.data(), key.size()));
  EXPECT_EQ(hex(key), "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
  crypto::Digest a{}, b{};
  ASSERT_TRUE(crypto::hkdf_sha256("material", "salt", "info", a.data(), a.size()));
  ASSERT_TRUE(crypto::hkdf_sha256("material", "salt", "other info", b.data(), b.size()));
  EXPECT_NE(a, b);
  EXPECT_TRUE(crypto::equal_in_constant_time(a.data(), a.data(), a.size()));
  EXPECT_FALSE(crypto::equal_in_constant_time(a.data(), b.data(), a.size()));
}

TEST(Crypto, TheCipherOpensWhatItSealedAndNothingTamperedWith) {
  crypto::Digest key{};
  ASSERT_TRUE(crypto::random_bytes(key.data(), key.size()));
  unsigned char nonce[12];
  ASSERT_TRUE(crypto::random_bytes(nonce, sizeof nonce));
  const std::string plain = "a password of our own";
  std::vector<unsigned char> sealed(plain.size());
  unsigned char tag[crypto::kGcmTagSize];
  ASSERT_TRUE(crypto::aes256gcm_seal(key.data(), nonce, sizeof nonce, "row 7", plain, sealed.data(), tag));
  std::string opened(plain.size(), '\0');
  auto open = [&](std::string_view aad) {
    return crypto::aes256gcm_open(key.data(), nonce, sizeof nonce, aad, sealed.data(), sealed.size(), tag,
                                  reinterpret_cast<unsigned char*>(opened.data()));
  };
  ASSERT_TRUE(open("row 7"));
  EXPECT_EQ(opened, plain);
  EXPECT_FALSE(open("row 8"));
  sealed[0] ^= 1;
  EXPECT_FALSE(open("row 7"));
}

}  // namespace
