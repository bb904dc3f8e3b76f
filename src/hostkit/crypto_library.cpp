// OpenSSL under hostkit::crypto (crypto.h): a library of its own, loaded the
// first time a process uses one of its operations.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>

#include "hostkit/crypto.h"

namespace hostkit::crypto {
namespace {

// Every signed-in request hashes its token. The one-step SHA256() looks the
// algorithm up in the library's provider tables and makes a digest context
// on every call; here the algorithm is looked up once and each thread keeps
// its context.
struct DigestContext {
  // Allocation can fail and leave ctx null, so sha256() tests it before use; the destructor may
  // free null.
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~DigestContext() { EVP_MD_CTX_free(ctx); }
};

// The static local is initialised once even when several threads arrive together, and the fetched
// algorithm is kept until the process ends. A failed fetch is kept as well: sha256() then returns
// false on each call, with no second lookup.
const EVP_MD* sha256_algorithm() {
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md;
}

bool sha256(const void* data, std::size_t size, unsigned char* digest) {
  thread_local DigestContext context;
  unsigned int written = 0;
  const EVP_MD* md = sha256_algorithm();
  // Initialising resets the thread's context, so whatever an earlier call left in it, finished or
  // failed, cannot leak into this digest. The && chain stops at the first failure, and digest may
  // be relied on only when the result is true.
  return md && context.ctx && EVP_DigestInit_ex2(context.ctx, md, nullptr) == 1 &&
         EVP_DigestUpdate(context.ctx, data, size) == 1 && EVP_DigestFinal_ex(context.ctx, digest, &written) == 1 &&
         written == SHA256_DIGEST_LENGTH;
}

// Starts a digest fed in pieces. The caller owns the returned opaque state and must pass it to
// sha256_finish(), which frees it; null means that nothing was started and nothing needs freeing.
void* sha256_begin() {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1) return ctx;
  EVP_MD_CTX_free(ctx);
  return nullptr;
}

void sha256_update(void* state, const void* data, std::size_t size) {
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(state), data, size);
}

// Ends the digest and frees the state on success and failure alike, so the state must not be used
// again. A null digest abandons the computation: the final step is skipped, the context is still
// freed and the result is false.
bool sha256_finish(void* state, unsigned char* digest) {
  auto* ctx = static_cast<EVP_MD_CTX*>(state);
  unsigned int written = 0;
  const bool made = digest && EVP_DigestFinal_ex(ctx, digest, &written) == 1 && written == SHA256_DIGEST_LENGTH;
  EVP_MD_CTX_free(ctx);
  return made;
}

bool hmac_sha256(const void* key, std::size_t key_size, const void* data, std::size_t size, unsigned char* digest) {
  unsigned int written = 0;
  return HMAC(EVP_sha256(), key, static_cast<int>(key_size), static_cast<const unsigned char*>(data), size, digest,
              &written) != nullptr &&
         written == SHA256_DIGEST_LENGTH;
}

// A request for zero bytes succeeds without touching out.
bool random_bytes(unsigned char* out, std::size_t size) {
  return size == 0 || RAND_bytes(out, static_cast<int>(size)) == 1;
}

// Here key is the output: key_size chooses how many bytes are derived, and the same password, salt
// and iterations must be given again to get the same key.
bool pbkdf2_sha256(std::string_view password, const unsigned char* salt, std::size_t salt_size, int iterations,
                   unsigned char* key, std::size_t key_size) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(salt_size),
                           iterations, EVP_sha256(), static_cast<int>(key_size), key) == 1;
}

const unsigned char* bytes_of(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// Runs extract and expand in one derivation. The context must be initialised for deriving before
// the digest, salt, material and info can be set, so the order of the chain matters. SHA-256
// limits the output to 255 blocks of 32 bytes, so a key_size above 8160 fails.
bool hkdf_sha256(std::string_view material, std::string_view salt, std::string_view info, unsigned char* key,
                 std::size_t key_size) {
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr),
                                                                  &EVP_PKEY_CTX_free);
  // Goes in as the room available in key and comes back as the number of bytes written, hence the
  // comparison at the end.
  std::size_t length = key_size;
  return ctx && EVP_PKEY_derive_init(ctx.get()) > 0 && EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) > 0 &&
         EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), bytes_of(salt), static_cast<int>(salt.size())) > 0 &&
         EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), bytes_of(material), static_cast<int>(material.size())) > 0 &&
         EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), bytes_of(info), static_cast<int>(info.size())) > 0 &&
         EVP_PKEY_derive(ctx.get(), key, &length) > 0 && length == key_size;
}

// The time taken depends on size, not on where the first difference lies. Both buffers must hold
// size bytes, so lengths have to be compared beforehand.
bool equal_in_constant_time(const void* a, const void* b, std::size_t size) { return CRYPTO_memcmp(a, b, size) == 0; }

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// GCM adds no padding, so cipher needs exactly plain.size() bytes: 20 bytes in give 20 bytes out,
// with the tag stored apart. The caller supplies the nonce and must never use one twice with the
// same key.
bool aes256gcm_seal(const unsigned char* key, const unsigned char* nonce, std::size_t nonce_size,
                    std::string_view aad, std::string_view plain, unsigned char* cipher, unsigned char* tag) {
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int len = 0;
  int total = 0;
  // Twelve bytes is GCM's default nonce length and no other is set on the context, so other sizes
  // are refused. The additional data goes in with a null output, which authenticates it without
  // encrypting it, and must precede the text.
  if (!ctx || nonce_size != 12 || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) != 1 ||
      (!aad.empty() && EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes_of(aad), static_cast<int>(aad.size())) != 1) ||
      EVP_EncryptUpdate(ctx.get(), cipher, &len, bytes_of(plain), static_cast<int>(plain.size())) != 1)
    return false;
  total = len;
  // The tag can be read only after the final step has completed it.
  return EVP_EncryptFinal_ex(ctx.get(), cipher + total, &len) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagSize), tag) == 1;
}

// Decrypted bytes reach plain before the tag has been checked, so the caller must discard the
// buffer whenever the result is false.
bool aes256gcm_open(const unsigned char* key, const unsigned char* nonce, std::size_t nonce_size,
                    std::string_view aad, const unsigned char* cipher, std::size_t cipher_size,
                    const unsigned char* tag, unsigned char* plain) {
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int len = 0;
  int final_len = 0;
  // The expected tag has to be set before the final step, because that step compares it and fails
  // if the key, nonce, additional data, cipher text or tag does not match.
  return ctx && nonce_size == 12 && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
         (aad.empty() || EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes_of(aad), static_cast<int>(aad.size())) == 1) &&
         EVP_DecryptUpdate(ctx.get(), plain, &len, cipher, static_cast<int>(cipher_size)) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize),
                             const_cast<unsigned char*>(tag)) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), plain + len, &final_len) == 1;
}

// Returns the number of characters written, without the terminating NUL that is also stored: 4
// bytes give 8 characters, so out needs room for 9.
int base64_encode_block(const unsigned char* bytes, std::size_t size, char* out) {
  return EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out), bytes, static_cast<int>(size));
}

// Returns -1 on malformed text. Padding is decoded as zero bytes and counted: "TQ==" returns 3
// although it carries one byte, so the caller must subtract one for each '='.
int base64_decode_block(const char* text, std::size_t size, unsigned char* out) {
  return EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(text), static_cast<int>(size));
}

// Designated initialisers must stay in the order in which detail::Calls declares its members.
constexpr detail::Calls kCalls{
    .sha256 = &sha256,
    .hmac_sha256 = &hmac_sha256,
    .sha256_begin = &sha256_begin,
    .sha256_update = &sha256_update,
    .sha256_finish = &sha256_finish,
    .random_bytes = &random_bytes,
    .pbkdf2_sha256 = &pbkdf2_sha256,
    .hkdf_sha256 = &hkdf_sha256,
    .equal_in_constant_time = &equal_in_constant_time,
    .aes256gcm_seal = &aes256gcm_seal,
    .aes256gcm_open = &aes256gcm_open,
    .base64_encode_block = &base64_encode_block,
    .base64_decode_block = &base64_decode_block,
};

}  // namespace
}  // namespace hostkit::crypto

// C linkage keeps the symbol's name unmangled, so it can be looked up by name once the library is
// loaded. The table is static, so the pointer holds as long as the library stays loaded.
extern "C" const hostkit::crypto::detail::Calls* hostkit_crypto_calls() { return &hostkit::crypto::kCalls; }
