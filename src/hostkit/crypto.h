// The few cryptographic operations hostkit and the NL module use (digests,
// password keys, random bytes, the connector passwords' cipher), made by
// OpenSSL in a library of their own, detail::kCryptoLibrary beside hostkit's,
// loaded the first time a process uses one (hostkit/plugins.h): libcrypto,
// the largest library a process would load (its symbols bound at load time),
// is loaded by no process that answers an ask without them.
//
// Each operation answers false (or throws where it says so) when OpenSSL
// fails; nothing here keeps a key.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace hostkit::crypto {

using Digest = std::array<unsigned char, 32>;

// SHA-256 of `data`; throws std::runtime_error when OpenSSL cannot make it.
Digest sha256(std::string_view data);
// HMAC-SHA-256 of `data` under `key`; throws std::runtime_error likewise.
Digest hmac_sha256(std::string_view key, std::string_view data);

// SHA-256 of data given in pieces (a download as it arrives).
class Sha256Stream {
 public:
  Sha256Stream();  // throws std::runtime_error when OpenSSL cannot start one
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;
  void update(const char* data, std::size_t size);
  // The digest of every piece given; the stream is used up.
  Digest finish();

 private:
  void* state_;
};

// `size` bytes of OpenSSL's random generator into `out`.
bool random_bytes(unsigned char* out, std::size_t size);

// PBKDF2 with HMAC-SHA-256: `key_size` bytes of key into `key`.
bool pbkdf2_sha256(std::string_view password, const unsigned char* salt, std::size_t salt_size, int iterations,
                   unsigned char* key, std::size_t key_size);
// HKDF with SHA-256 (extract and expand): `key_size` bytes into `key`.
bool hkdf_sha256(std::string_view material, std::string_view salt, std::string_view info, unsigned char* key,
                 std::size_t key_size);

// Whether `size` bytes at `a` and `b` are equal, in a time that does not
// depend on where they differ.
bool equal_in_constant_time(const void* a, const void* b, std::size_t size);

// AES-256-GCM with a 16-byte tag. Seal writes plain.size() bytes of cipher
// text into `cipher` and the tag into `tag`; open writes cipher_size bytes
// into `plain` and is false when the tag does not match. An empty `aad` is
// left out of the computation.
inline constexpr std::size_t kGcmTagSize = 16;
bool aes256gcm_seal(const unsigned char* key, const unsigned char* nonce, std::size_t nonce_size,
                    std::string_view aad, std::string_view plain, unsigned char* cipher, unsigned char* tag);
bool aes256gcm_open(const unsigned char* key, const unsigned char* nonce, std::size_t nonce_size,
                    std::string_view aad, const unsigned char* cipher, std::size_t cipher_size,
                    const unsigned char* tag, unsigned char* plain);

// Standard base64 with padding, no line breaks.
std::string base64(const unsigned char* bytes, std::size_t size);
// OpenSSL's block decoding of base64 text: 3 bytes per 4 characters written
// into `out` (padding decodes to zero bytes, counted), or -1 when the text is
// not base64. `out` holds at least 3 * (size / 4) bytes.
int base64_decode_block(const char* text, std::size_t size, unsigned char* out);

namespace detail {
inline constexpr const char* kCryptoLibrary = "libhostkit_crypto.so";
inline constexpr const char* kCryptoCallsEntry = "hostkit_crypto_calls";

// The library's operations, one table.
struct Calls {
  bool (*sha256)(const void* data, std::size_t size, unsigned char* digest);
  bool (*hmac_sha256)(const void* key, std::size_t key_size, const void* data, std::size_t size,
                      unsigned char* digest);
  void* (*sha256_begin)();
  void (*sha256_update)(void* state, const void* data, std::size_t size);
  // Frees the state whatever it answers; a null digest only frees it.
  bool (*sha256_finish)(void* state, unsigned char* digest);
  bool (*random_bytes)(unsigned char* out, std::size_t size);
  bool (*pbkdf2_sha256)(std::string_view password, const unsigned char* salt, std::size_t salt_size, int iterations,
                        unsigned char* key, std::size_t key_size);
  bool (*hkdf_sha256)(std::string_view material, std::string_view salt, std::string_view info, unsigned char* key,
                      std::size_t key_size);
  bool (*equal_in_constant_time)(const void* a, const void* b, std::size_t size);
  bool (*aes256gcm_seal)(const unsigned char* key, const unsigned char* nonce, std::size_t nonce_size,
                         std::string_view aad, std::string_view plain, unsigned char* cipher, unsigned char* tag);
  bool (*aes256gcm_open)(const unsigned char* key, const unsigned char* nonce, std::size_t nonce_size,
                         std::string_view aad, const unsigned char* cipher, std::size_t cipher_size,
                         const unsigned char* tag, unsigned char* plain);
  int (*base64_encode_block)(const unsigned char* bytes, std::size_t size, char* out);
  int (*base64_decode_block)(const char* text, std::size_t size, unsigned char* out);
};
using CryptoCallsEntry = const Calls*();
}  // namespace detail

}  // namespace hostkit::crypto
