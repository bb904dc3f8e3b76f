#include "modules/nlp/platform/data_substrate/connector_secrets.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "hostkit/log.h"

namespace zembrota::data_substrate {
namespace {

constexpr std::string_view kPrefix = "enc:v1:";
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

std::string key_material() {
  const char* v = std::getenv(std::string(kEncryptionKeyVariable).c_str());
  return v ? std::string(v) : std::string();
}

std::array<unsigned char, 32> derived_key(const std::string& material) {
  std::array<unsigned char, 32> key{};
  SHA256(reinterpret_cast<const unsigned char*>(material.data()), material.size(), key.data());
  return key;
}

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

std::atomic<bool> g_warned{false};

void mask_after(std::string& text, std::string_view key) {
  std::string lower = text;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t from = 0;
  while ((from = lower.find(key, from)) != std::string::npos) {
    size_t start = from + key.size();
    size_t end = start;
    if (end < text.size() && (text[end] == '\'' || text[end] == '{')) {
      char close = text[end] == '{' ? '}' : '\'';
      end = text.find(close, end + 1);
      end = end == std::string::npos ? text.size() : end + 1;
    } else {
      while (end < text.size() && text[end] != ';' && text[end] != ' ' && text[end] != '&' && text[end] != '\n') ++end;
    }
    if (end > start) {
      text.replace(start, end - start, "***");
      lower.replace(start, end - start, "***");
    }
    from = start + 3;
  }
}

}  // namespace

bool connector_encryption_available() { return !key_material().empty(); }

void pn_warn_if_no_encryption_key() {
  if (connector_encryption_available() || g_warned.exchange(true)) return;
  hostkit::pn_log(1,
                  "WARNING: ZEMBROTA_ENCRYPTION_KEY is not set: database connector passwords are stored "
                  "UNENCRYPTED. Set it to store them encrypted.",
                  "RED");
}

bool connector_password_is_encrypted(std::string_view stored) { return stored.substr(0, kPrefix.size()) == kPrefix; }

std::string encrypt_connector_password(std::string_view plain) {
  if (plain.empty()) return {};
  std::string material = key_material();
  if (material.empty()) {
    pn_warn_if_no_encryption_key();
    return std::string(plain);
  }
  auto key = derived_key(material);
  std::vector<unsigned char> out(kNonceSize + plain.size() + kTagSize);
  if (RAND_bytes(out.data(), kNonceSize) != 1) throw ConnectorSecretError("No random bytes for the password nonce.");
  auto ctx = new_context();
  int len = 0, total = 0;
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), out.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), out.data() + kNonceSize, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1)
    throw ConnectorSecretError("Cannot encrypt the connector password.");
  total = len;
  if (EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonceSize + total, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out.data() + kNonceSize + total + len) != 1)
    throw ConnectorSecretError("Cannot encrypt the connector password.");
  return std::string(kPrefix) + base64_encode(out);
}

std::string decrypt_connector_password(std::string_view stored) {
  if (!connector_password_is_encrypted(stored)) return std::string(stored);
  std::string material = key_material();
  if (material.empty())
    throw ConnectorSecretError("The connector password is stored encrypted and ZEMBROTA_ENCRYPTION_KEY is not set.");
  auto bytes = base64_decode(stored.substr(kPrefix.size()));
  if (bytes.size() < static_cast<size_t>(kNonceSize + kTagSize))
    throw ConnectorSecretError("The stored connector password is damaged.");
  auto key = derived_key(material);
  const size_t cipher_size = bytes.size() - kNonceSize - kTagSize;
  std::string plain(cipher_size, '\0');
  auto ctx = new_context();
  int len = 0;
  bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes.data()) == 1 &&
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
  if (password.size() >= 3) {
    for (size_t at = text.find(password); at != std::string::npos; at = text.find(password, at + 3))
      text.replace(at, password.size(), "***");
  }
  // user:secret@ in URLs.
  for (size_t scheme = text.find("://"); scheme != std::string::npos; scheme = text.find("://", scheme + 3)) {
    size_t at = text.find('@', scheme + 3);
    size_t slash = text.find_first_of("/ \n", scheme + 3);
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) continue;
    size_t colon = text.find(':', scheme + 3);
    if (colon != std::string::npos && colon < at) text.replace(colon + 1, at - colon - 1, "***");
  }
  for (std::string_view key : {"password=", "pwd="}) mask_after(text, key);
  return text;
}

}  // namespace zembrota::data_substrate
