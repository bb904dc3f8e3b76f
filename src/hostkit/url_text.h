// Percent-encoding of the parts of a URL (RFC 3986): the one form used when a
// URL is built (database URLs, provider request paths, signed queries) and
// when one is read back.
#pragma once

#include <string>
#include <string_view>

namespace hostkit {

// `text` with every byte but the unreserved characters (letters, digits,
// "-", ".", "_", "~") and those of `keep` written as "%XX" (upper-case hex).
std::string percent_encode(std::string_view text, std::string_view keep = {});

// `text` with every "%XX" (two hex digits) replaced by its byte; a "%" not
// followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace hostkit
