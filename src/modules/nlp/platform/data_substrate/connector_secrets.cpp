/*
 * Turns connector passwords into their stored form and back, with the key taken from an
 * environment variable that is read again at each use. Encrypting writes the current prefix, then
 * base64 of nonce, ciphertext and tag; decrypting picks the key and associated data by the prefix
 * and returns text without a prefix unchanged. With no key, a configuration setting decides
 * between storing clear text and throwing. Two process-wide flags keep the notices about a missing
 * key to one each.
 */
#include "modules/nlp/platform/data_substrate/connector_secrets.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "hostkit/crypto.h"
#include "hostkit/db.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::data_substrate {
namespace {

// Both prefixes are 7 characters long, and decrypt_connector_password relies on that when it cuts
// either form at kPrefix.size().
constexpr std::string_view kPrefixV1 = "enc:v1:";
constexpr std::string_view kPrefix = "enc:v2:";
// Salt and info are inputs of the key derivation: a change to either gives another key, and values
// already stored as "enc:v2:" would no longer open.
constexpr std::string_view kHkdfSalt = "zembrota connector passwords";
constexpr std::string_view kHkdfInfo = "AES-256-GCM key, version 2";
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

// An unset variable and an empty one give the same result, which callers treat as having no key.
std::string key_material() {
  const char* v = std::getenv(std::string(kEncryptionKeyVariable).c_str());
  return v ? std::string(v) : std::string();
}

// The key of the earlier form: SHA-256 of the variable's text.
std::array<unsigned char, 32> legacy_key(const std::string& material) { return hostkit::crypto::sha256(material); }

std::array<unsigned char, 32> derived_key(const std::string& material) {
  std::array<unsigned char, 32> key{};
  if (!hostkit::crypto::hkdf_sha256(material, kHkdfSalt, kHkdfInfo, key.data(), key.size()))
    throw ConnectorSecretError("Cannot derive the connector password key.");
  return key;
}

// Connector 42 gives "pn_dbconnector:42". Sealing and opening must build the same text, so
// changing it makes stored values unreadable.
std::string associated_data(long long eid) { return "pn_dbconnector:" + std::to_string(eid); }

std::string base64_encode(const std::vector<unsigned char>& bytes) {
  return hostkit::crypto::base64(bytes.data(), bytes.size());
}

std::vector<unsigned char> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) throw ConnectorSecretError("The stored connector password is damaged.");
  std::vector<unsigned char> out(3 * text.size() / 4);
  int n = hostkit::crypto::base64_decode_block(text.data(), text.size(), out.data());
  if (n < 0) throw ConnectorSecretError("The stored connector password is damaged.");
  // The decoder's count includes the padding positions, so they are subtracted: "QQ==" decodes to
  // 3 bytes, less 2 of padding, leaving 1.
  size_t padding = 0;
  for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) ++padding;
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

std::atomic<bool> g_warned_unencrypted{false};
std::atomic<bool> g_noted_refusal{false};

}  // namespace

bool connector_encryption_available() { return !key_material().empty(); }

void pn_warn_if_no_encryption_key() {
  if (connector_encryption_available()) return;
  // Without a key a password is stored in clear only where the setting
  // allows it; otherwise it is refused, and saying it is stored unencrypted
  // would be false.
  if (clear_text_connector_passwords_allowed()) {
    // exchange returns the previous value, so of several threads arriving together just one logs.
    if (g_warned_unencrypted.exchange(true)) return;
    hostkit::pn_log(1,
                    "WARNING: ZEMBROTA_ENCRYPTION_KEY is not set: database connector passwords are stored "
                    "UNENCRYPTED. Set it to store them encrypted.",
                    "RED");
    return;
  }
  if (g_noted_refusal.exchange(true)) return;
  hostkit::pn_log(1,
                  "ZEMBROTA_ENCRYPTION_KEY is not set: a database connector with a password is refused until it is "
                  "set (passwords are stored only encrypted).",
                  "YELLOW");
}

bool connector_password_is_encrypted(std::string_view stored) {
  return stored.substr(0, kPrefix.size()) == kPrefix || stored.substr(0, kPrefixV1.size()) == kPrefixV1;
}

bool clear_text_connector_passwords_allowed() {
  try {
    return pn_obtain_config()->getboolean("nlp", "allow_clear_text_connector_passwords", false);
  } catch (const std::exception&) {
    // A configuration that cannot be read counts as not allowing clear text, so the password is
    // refused and not stored openly.
    return false;
  }
}

std::string encrypt_connector_password(std::string_view plain, long long eid) {
  if (plain.empty()) return {};
  std::string material = key_material();
  if (material.empty()) {
    if (!clear_text_connector_passwords_allowed())
      throw ConnectorSecretError(
          "The connector password was not stored: set ZEMBROTA_ENCRYPTION_KEY to store it encrypted (or allow "
          "clear text with [nlp] allow_clear_text_connector_passwords = True).");
    pn_warn_if_no_encryption_key();
    return std::string(plain);
  }
  auto key = derived_key(material);
  const std::string aad = associated_data(eid);
  // For an 8-byte password this is 12 + 8 + 16 = 36 bytes: nonce at 0, ciphertext at 12, tag at
  // 20. Base64 makes that 48 characters, 55 with the prefix.
  std::vector<unsigned char> out(kNonceSize + plain.size() + kTagSize);
  // GCM needs a nonce that does not repeat under one key, so each call draws a new one. The same
  // password therefore gives a different stored value each time, and stored values cannot be
  // compared for equality.
  if (!hostkit::crypto::random_bytes(out.data(), kNonceSize))
    throw ConnectorSecretError("No random bytes for the password nonce.");
  if (!hostkit::crypto::aes256gcm_seal(key.data(), out.data(), kNonceSize, aad, plain, out.data() + kNonceSize,
                                       out.data() + kNonceSize + plain.size()))
    throw ConnectorSecretError("Cannot encrypt the connector password.");
  return std::string(kPrefix) + base64_encode(out);
}

std::string decrypt_connector_password(std::string_view stored, long long eid) {
  const bool legacy = stored.substr(0, kPrefixV1.size()) == kPrefixV1;
  if (!legacy && stored.substr(0, kPrefix.size()) != kPrefix) return std::string(stored);
  std::string material = key_material();
  if (material.empty())
    throw ConnectorSecretError("The connector password is stored encrypted and ZEMBROTA_ENCRYPTION_KEY is not set.");
  auto bytes = base64_decode(stored.substr(kPrefix.size()));
  // Anything under 28 bytes cannot hold nonce and tag, and the unsigned subtraction below would
  // wrap around. Exactly 28 bytes means an empty ciphertext.
  if (bytes.size() < static_cast<size_t>(kNonceSize + kTagSize))
    throw ConnectorSecretError("The stored connector password is damaged.");
  // The key and the associated data must follow the same form: mixing the earlier key with the
  // newer associated data, or the reverse, makes the tag check fail.
  auto key = legacy ? legacy_key(material) : derived_key(material);
  const std::string aad = legacy ? std::string() : associated_data(eid);
  const size_t cipher_size = bytes.size() - kNonceSize - kTagSize;
  std::string plain(cipher_size, '\0');
  // The tag check fails alike for another key, another connector's eid or altered bytes, so the
  // message cannot tell which it was. The plain text is returned only after it succeeds.
  if (!hostkit::crypto::aes256gcm_open(key.data(), bytes.data(), kNonceSize, aad, bytes.data() + kNonceSize,
                                       cipher_size, bytes.data() + kNonceSize + cipher_size,
                                       reinterpret_cast<unsigned char*>(plain.data())))
    throw ConnectorSecretError(
        "The connector password cannot be decrypted with the current ZEMBROTA_ENCRYPTION_KEY.");
  return plain;
}

std::string scrub_credentials(std::string text, std::string_view password) {
  return hostkit::db::scrub_credentials(std::move(text), password);
}

}  // namespace zembrota::data_substrate
