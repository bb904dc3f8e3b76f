/*
 * Forwards each cryptographic operation to a table of functions fetched from a separately loaded
 * library. The digest functions turn a failure into an exception, while the others hand the
 * library's result back to the caller.
 */
#include "hostkit/crypto.h"

#include <stdexcept>
#include <utility>

#include "hostkit/plugins.h"

namespace hostkit::crypto {
namespace {

const detail::Calls& calls() {
  // A function-local static is initialised once, even when several threads arrive together. If
  // loading throws, it stays uninitialised and the next call tries again.
  static const detail::Calls* const table = plugin_function<detail::CryptoCallsEntry>(
      detail::kCryptoLibrary, detail::kCryptoCallsEntry, reinterpret_cast<const void*>(&sha256))();
  return *table;
}

}  // namespace

Digest sha256(std::string_view data) {
  Digest digest{};
  if (!calls().sha256(data.data(), data.size(), digest.data())) throw std::runtime_error("SHA-256 is unavailable");
  return digest;
}

Digest hmac_sha256(std::string_view key, std::string_view data) {
  Digest digest{};
  if (!calls().hmac_sha256(key.data(), key.size(), data.data(), data.size(), digest.data()))
    throw std::runtime_error("HMAC-SHA-256 is unavailable");
  return digest;
}

Sha256Stream::Sha256Stream() : state_(calls().sha256_begin()) {
  if (!state_) throw std::runtime_error("SHA-256 is unavailable");
}

// A stream dropped before finish() still owns its state; the null digest frees it without making a
// result.
Sha256Stream::~Sha256Stream() {
  if (state_) calls().sha256_finish(state_, nullptr);
}

// Must not be called after finish(), which leaves state_ null.
void Sha256Stream::update(const char* data, std::size_t size) { calls().sha256_update(state_, data, size); }

Digest Sha256Stream::finish() {
  Digest digest{};
  // state_ is cleared as it is handed over, because the library frees it even on failure; the
  // destructor then cannot free it twice.
  const bool made = calls().sha256_finish(std::exchange(state_, nullptr), digest.data());
  if (!made) throw std::runtime_error("SHA-256 is unavailable");
  return digest;
}

// Failure is returned, not thrown, here and in the functions below, so callers must test the
// result before using the output.
bool random_bytes(unsigned char* out, std::size_t size) { return calls().random_bytes(out, size); }

bool pbkdf2_sha256(std::string_view password, const unsigned char* salt, std::size_t salt_size, int iterations,
                   unsigned char* key, std::size_t key_size) {
  return calls().pbkdf2_sha256(password, salt, salt_size, iterations, key, key_size);
}

bool hkdf_sha256(std::string_view material, std::string_view salt, std::string_view info, unsigned char* key,
                 std::size_t key_size) {
  return calls().hkdf_sha256(material, salt, info, key, key_size);
}

bool equal_in_constant_time(const void* a, const void* b, std::size_t size) {
  return calls().equal_in_constant_time(a, b, size);
}

bool aes256gcm_seal(const unsigned char* key, const unsigned char* nonce, std::size_t nonce_size,
                    std::string_view aad, std::string_view plain, unsigned char* cipher, unsigned char* tag) {
  return calls().aes256gcm_seal(key, nonce, nonce_size, aad, plain, cipher, tag);
}

bool aes256gcm_open(const unsigned char* key, const unsigned char* nonce, std::size_t nonce_size,
                    std::string_view aad, const unsigned char* cipher, std::size_t cipher_size,
                    const unsigned char* tag, unsigned char* plain) {
  return calls().aes256gcm_open(key, nonce, nonce_size, aad, cipher, cipher_size, tag, plain);
}

std::string base64(const unsigned char* bytes, std::size_t size) {
  // Room for 4 characters per started group of 3 bytes: 5 bytes give 4 * (7 / 3) = 8.
  std::string out(4 * ((size + 2) / 3), '\0');
  const int n = calls().base64_encode_block(bytes, size, out.data());
  // A negative count, meaning failure, becomes an empty string, the same answer as for empty
  // input.
  out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  return out;
}

int base64_decode_block(const char* text, std::size_t size, unsigned char* out) {
  return calls().base64_decode_block(text, size, out);
}

}  // namespace hostkit::crypto
