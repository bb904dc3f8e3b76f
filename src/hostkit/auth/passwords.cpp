/*
 * Turns passwords into stored hash texts and checks them, and makes random tokens and digests on
 * top of the crypto helpers. Hashing and checking both go through derive, the one place that runs
 * PBKDF2 and tells the observer about it. A check first has parse take the stored text apart;
 * whatever parse refuses is sent to verify_against_nothing, so that path derives a key as well.
 * The observer is the only changing state shared between threads, and a mutex guards it.
 */
#include "hostkit/auth/passwords.h"

#include <cctype>
#include <charconv>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "hostkit/crypto.h"

namespace hostkit::auth {
namespace {

constexpr std::string_view kScheme = "pbkdf2_sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kKeyBytes = 32;
// Counts outside these bounds are not a hash this code wrote: refusing them
// keeps a damaged row from costing minutes of CPU per attempt.
constexpr int kMinIterations = 1;
constexpr int kMaxIterations = 10'000'000;

// Held while the observer is being called as well as while it is replaced. An observer must
// therefore not hash a password or set an observer itself: the mutex is not recursive.
std::mutex observer_mutex;
std::function<void(int)>& observer() {
  static std::function<void(int)> f;
  return f;
}

std::vector<unsigned char> random_bytes(std::size_t n) {
  std::vector<unsigned char> out(n);
  if (!crypto::random_bytes(out.data(), n))
    throw std::runtime_error("the random generator failed");
  return out;
}

std::vector<unsigned char> derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations) {
  {
    // The lock covers only the observer call. Its scope closes before the slow derivation, so that
    // several threads can derive at once.
    std::lock_guard lock(observer_mutex);
    if (observer()) observer()(iterations);
  }
  std::vector<unsigned char> key(kKeyBytes);
  if (!crypto::pbkdf2_sha256(password, salt.data(), salt.size(), iterations, key.data(), key.size()))
    throw std::runtime_error("password key derivation failed");
  return key;
}

std::string base64(const std::vector<unsigned char>& bytes) { return crypto::base64(bytes.data(), bytes.size()); }

// Standard base64 with padding; no value for anything else.
std::optional<std::vector<unsigned char>> unbase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=')) return std::nullopt;
  // Four characters decode to three bytes, padding included. A 16-byte salt is 24 characters
  // ending in "==", which gives 18 bytes and 16 once the padding is taken off; a 32-byte key is 44
  // characters, 33 bytes and then 32.
  std::vector<unsigned char> out(text.size() / 4 * 3);
  const int n = crypto::base64_decode_block(text.data(), text.size(), out.data());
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

// Splits at each '$' and keeps empty pieces, so a missing field still counts as a part and is
// refused by its own check. An empty text gives one empty part and fails the count of four.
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
  // std::from_chars stops at the first character that is not part of the number, so the end
  // pointer is compared too: "600000x" would otherwise read as 600000. A count too large for int
  // sets the error code.
  const auto r = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), h.iterations);
  if (r.ec != std::errc() || r.ptr != parts[1].data() + parts[1].size()) return std::nullopt;
  if (h.iterations < kMinIterations || h.iterations > kMaxIterations) return std::nullopt;
  auto salt = unbase64(parts[2]);
  auto key = unbase64(parts[3]);
  // The key length must be exact because verify_password compares kKeyBytes bytes without looking
  // at the size again.
  if (!salt || !key || salt->empty() || key->size() != kKeyBytes) return std::nullopt;
  h.salt = std::move(*salt);
  h.key = std::move(*key);
  return h;
}

}  // namespace

std::string hash_password(std::string_view password, int iterations) {
  // The same bounds as in parse, so that a hash made here can be read back.
  if (iterations < kMinIterations || iterations > kMaxIterations)
    throw std::invalid_argument("iteration count out of range");
  const auto salt = random_bytes(kSaltBytes);
  const auto key = derive(password, salt, iterations);
  // The '$' separators cannot clash with the fields, since neither digits nor base64 contain that
  // character.
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + base64(salt) + "$" + base64(key);
}

bool verify_password(std::string_view password, std::string_view stored) {
  const auto parsed = parse(stored);
  if (!parsed) return verify_against_nothing(password);
  // Uses the salt and count of the stored hash, not the current default; only then can the same
  // password give the same key.
  const auto key = derive(password, parsed->salt, parsed->iterations);
  return crypto::equal_in_constant_time(key.data(), parsed->key.data(), kKeyBytes);
}

bool verify_against_nothing(std::string_view password) {
  static const std::vector<unsigned char> salt(kSaltBytes, 0x5a);
  static const std::vector<unsigned char> nothing(kKeyBytes, 0);
  const auto key = derive(password, salt, kPasswordIterations);
  // Compared like a real key, and never equal in practice; false either way.
  (void)crypto::equal_in_constant_time(key.data(), nothing.data(), kKeyBytes);
  return false;
}

std::string random_token(std::size_t bytes) {
  std::string text = base64(random_bytes(bytes));
  // The two characters of standard base64 that have a meaning in URLs are swapped for '-' and '_'.
  // With 32 bytes the text has 44 characters, and 43 after the one '=' is dropped.
  for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!text.empty() && text.back() == '=') text.pop_back();
  return text;
}

std::string sha256_hex(std::string_view text) {
  const crypto::Digest digest = crypto::sha256(text);
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(2 * digest.size());
  for (unsigned char b : digest) {
    // High half first: the byte 0x2f adds '2' and then 'f'.
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

void set_derivation_observer(std::function<void(int iterations)> observer_fn) {
  // Waits for an observer call in progress, so once this returns the old observer is no longer
  // running.
  std::lock_guard lock(observer_mutex);
  observer() = std::move(observer_fn);
}

}  // namespace hostkit::auth
