#include "hostkit/auth/passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cctype>
#include <charconv>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace hostkit::auth {
namespace {

constexpr std::string_view kScheme = "pbkdf2_sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kKeyBytes = 32;
// Counts outside these bounds are not a hash this code wrote: refusing them
// keeps a damaged row from costing minutes of CPU per attempt.
constexpr int kMinIterations = 1;
constexpr int kMaxIterations = 10'000'000;

std::mutex observer_mutex;
std::function<void(int)>& observer() {
  static std::function<void(int)> f;
  return f;
}

std::vector<unsigned char> random_bytes(std::size_t n) {
  std::vector<unsigned char> out(n);
  if (n > 0 && RAND_bytes(out.data(), static_cast<int>(n)) != 1)
    throw std::runtime_error("the random generator failed");
  return out;
}

std::vector<unsigned char> derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations) {
  {
    std::lock_guard lock(observer_mutex);
    if (observer()) observer()(iterations);
  }
  std::vector<unsigned char> key(kKeyBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), static_cast<int>(key.size()), key.data()) != 1)
    throw std::runtime_error("password key derivation failed");
  return key;
}

std::string base64(const std::vector<unsigned char>& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Standard base64 with padding; no value for anything else.
std::optional<std::vector<unsigned char>> unbase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=')) return std::nullopt;
  std::vector<unsigned char> out(text.size() / 4 * 3);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  std::size_t size = static_cast<std::size_t>(n);
  for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --size;  // padding decodes to zero bytes
  out.resize(size);
  return out;
}

struct ParsedHash {
  int iterations = 0;
  std::vector<unsigned char> salt, key;
};

std::optional<ParsedHash> parse(std::string_view stored) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = stored.find('$', start);
    parts.push_back(stored.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  if (parts.size() != 4 || parts[0] != kScheme) return std::nullopt;
  ParsedHash h;
  const auto r = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), h.iterations);
  if (r.ec != std::errc() || r.ptr != parts[1].data() + parts[1].size()) return std::nullopt;
  if (h.iterations < kMinIterations || h.iterations > kMaxIterations) return std::nullopt;
  auto salt = unbase64(parts[2]);
  auto key = unbase64(parts[3]);
  if (!salt || !key || salt->empty() || key->size() != kKeyBytes) return std::nullopt;
  h.salt = std::move(*salt);
  h.key = std::move(*key);
  return h;
}

}  // namespace

std::string hash_password(std::string_view password, int iterations) {
  if (iterations < kMinIterations || iterations > kMaxIterations)
    throw std::invalid_argument("iteration count out of range");
  const auto salt = random_bytes(kSaltBytes);
  const auto key = derive(password, salt, iterations);
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + base64(salt) + "$" + base64(key);
}

bool verify_password(std::string_view password, std::string_view stored) {
  const auto parsed = parse(stored);
  if (!parsed) return verify_against_nothing(password);
  const auto key = derive(password, parsed->salt, parsed->iterations);
  return CRYPTO_memcmp(key.data(), parsed->key.data(), kKeyBytes) == 0;
}

bool verify_against_nothing(std::string_view password) {
  static const std::vector<unsigned char> salt(kSaltBytes, 0x5a);
  static const std::vector<unsigned char> nothing(kKeyBytes, 0);
  const auto key = derive(password, salt, kPasswordIterations);
  // Compared like a real key, and never equal in practice; false either way.
  (void)CRYPTO_memcmp(key.data(), nothing.data(), kKeyBytes);
  return false;
}

std::string random_token(std::size_t bytes) {
  std::string text = base64(random_bytes(bytes));
  for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!text.empty() && text.back() == '=') text.pop_back();
  return text;
}

namespace {

// Every signed-in request hashes its token. The one-step SHA256() looks the
// algorithm up in the library's provider tables and makes a digest context
// on every call; here the algorithm is looked up once and each thread keeps
// its context.
struct DigestContext {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~DigestContext() { EVP_MD_CTX_free(ctx); }
};

const EVP_MD* sha256_algorithm() {
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md;
}

}  // namespace

std::string sha256_hex(std::string_view text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  thread_local DigestContext context;
  unsigned int size = 0;
  const EVP_MD* md = sha256_algorithm();
  if (!md || !context.ctx || EVP_DigestInit_ex2(context.ctx, md, nullptr) != 1 ||
      EVP_DigestUpdate(context.ctx, text.data(), text.size()) != 1 ||
      EVP_DigestFinal_ex(context.ctx, digest, &size) != 1 || size != sizeof digest)
    throw std::runtime_error("SHA-256 is not available");
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(2 * sizeof digest);
  for (unsigned char b : digest) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

void set_derivation_observer(std::function<void(int iterations)> observer_fn) {
  std::lock_guard lock(observer_mutex);
  observer() = std::move(observer_fn);
}

}  // namespace hostkit::auth
