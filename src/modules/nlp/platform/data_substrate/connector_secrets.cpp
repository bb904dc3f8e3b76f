#include "modules/nlp/platform/data_substrate/connector_secrets.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::data_substrate {
namespace {

constexpr std::string_view kPrefixV1 = "enc:v1:";
constexpr std::string_view kPrefix = "enc:v2:";
constexpr std::string_view kHkdfSalt = "zembrota connector passwords";
constexpr std::string_view kHkdfInfo = "AES-256-GCM key, version 2";
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

std::string key_material() {
  const char* v = std::getenv(std::string(kEncryptionKeyVariable).c_str());
  return v ? std::string(v) : std::string();
}

// The key of the earlier form: SHA-256 of the variable's text.
std::array<unsigned char, 32> legacy_key(const std::string& material) {
  std::array<unsigned char, 32> key{};
  SHA256(reinterpret_cast<const unsigned char*>(material.data()), material.size(), key.data());
  return key;
}

std::array<unsigned char, 32> derived_key(const std::string& material) {
  std::array<unsigned char, 32> key{};
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr),
                                                                  &EVP_PKEY_CTX_free);
  size_t length = key.size();
  if (!ctx || EVP_PKEY_derive_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) <= 0 ||
      EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), reinterpret_cast<const unsigned char*>(kHkdfSalt.data()),
                                  static_cast<int>(kHkdfSalt.size())) <= 0 ||
      EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), reinterpret_cast<const unsigned char*>(material.data()),
                                 static_cast<int>(material.size())) <= 0 ||
      EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), reinterpret_cast<const unsigned char*>(kHkdfInfo.data()),
                                  static_cast<int>(kHkdfInfo.size())) <= 0 ||
      EVP_PKEY_derive(ctx.get(), key.data(), &length) <= 0 || length != key.size())
    throw ConnectorSecretError("Cannot derive the connector password key.");
  return key;
}

std::string associated_data(long long eid) { return "pn_dbconnector:" + std::to_string(eid); }

std::string base64_encode(const std::vector<unsigned char>& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::vector<unsigned char> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) throw ConnectorSecretError("The stored connector password is damaged.");
  std::vector<unsigned char> out(3 * text.size() / 4);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) throw ConnectorSecretError("The stored connector password is damaged.");
  size_t padding = 0;
  for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) ++padding;
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext new_context() {
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) throw ConnectorSecretError("Cannot create a cipher context.");
  return ctx;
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
  std::vector<unsigned char> out(kNonceSize + plain.size() + kTagSize);
  if (RAND_bytes(out.data(), kNonceSize) != 1) throw ConnectorSecretError("No random bytes for the password nonce.");
  auto ctx = new_context();
  int len = 0, total = 0;
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), out.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                        static_cast<int>(aad.size())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out.data() + kNonceSize, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1)
    throw ConnectorSecretError("Cannot encrypt the connector password.");
  total = len;
  if (EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceSize + total, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out.data() + kNonceSize + total + len) != 1)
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
  if (bytes.size() < static_cast<size_t>(kNonceSize + kTagSize))
    throw ConnectorSecretError("The stored connector password is damaged.");
  auto key = legacy ? legacy_key(material) : derived_key(material);
  const std::string aad = legacy ? std::string() : associated_data(eid);
  const size_t cipher_size = bytes.size() - kNonceSize - kTagSize;
  std::string plain(cipher_size, '\0');
  auto ctx = new_context();
  int len = 0;
  bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes.data()) == 1 &&
            (aad.empty() || EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                                              static_cast<int>(aad.size())) == 1) &&
            EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, bytes.data() + kNonceSize,
                              static_cast<int>(cipher_size)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytes.data() + kNonceSize + cipher_size) == 1;
  int final_len = 0;
  if (!ok || EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &final_len) != 1)
    throw ConnectorSecretError(
        "The connector password cannot be decrypted with the current ZEMBROTA_ENCRYPTION_KEY.");
  return plain;
}

std::string scrub_credentials(std::string text, std::string_view password) {
  return hostkit::db::scrub_credentials(std::move(text), password);
}

}  // namespace zembrota::data_substrate
