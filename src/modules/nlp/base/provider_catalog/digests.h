// SHA-256 and HMAC-SHA-256 (hostkit/crypto.h), for request signing and for keying
// caches by a credential without keeping the credential.
#pragma once

#include <string>
#include <string_view>

namespace zembrota::provider_catalog::detail {

// Raw 32-byte digests.
std::string sha256(std::string_view data);
std::string hmac_sha256(std::string_view key, std::string_view data);
// Lower-case hexadecimal of bytes.
std::string hex(std::string_view bytes);

}  // namespace zembrota::provider_catalog::detail
