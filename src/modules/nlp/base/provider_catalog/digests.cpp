/*
 * Turns hostkit's digest objects into byte strings that keep their full size whatever bytes they
 * hold, so that they can be passed on as std::string or spelled out by hex().
 */
#include "modules/nlp/base/provider_catalog/digests.h"

#include "hostkit/crypto.h"

namespace zembrota::provider_catalog::detail {
namespace {

std::string bytes_of(const hostkit::crypto::Digest& digest) {
  return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

}  // namespace

std::string sha256(std::string_view data) { return bytes_of(hostkit::crypto::sha256(data)); }

std::string hmac_sha256(std::string_view key, std::string_view data) {
  return bytes_of(hostkit::crypto::hmac_sha256(key, data));
}

std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // As unsigned, a byte shifts to an index of 0 to 15: 0xa3 gives "a3".
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0f];
  }
  return out;
}

}  // namespace zembrota::provider_catalog::detail
