// HS256 tokens through libjwt (internal to hostkit's bearer tokens): the
// entries of the library kSignedTokensLibrary beside hostkit's, loaded the
// first time a process signs or reads a token (hostkit/plugins.h): libjwt and
// the JSON library it brings are loaded by no process that serves no request.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "hostkit/auth.h"

namespace hostkit::auth::detail {

inline constexpr const char* kSignedTokensLibrary = "libhostkit_signed_tokens.so";

// Sets `token` to the claims signed with `secret` by HS256 (grants "sub",
// "username", "roles" and "exp"); leaves it empty when libjwt fails.
inline constexpr const char* kSignTokenEntry = "hostkit_sign_hs256_token";
using SignTokenEntry = void(const BearerClaims& claims, std::string_view secret, std::string& token);

// The grants of a token that is signed with `secret` by HS256 (libjwt checks
// the signature, the entry the algorithm: an unsigned token never passes as a
// signed one).
struct TokenGrants {
  bool verified = false;
  std::optional<long> expires;     // "exp" when it is a number
  std::optional<std::string> sub;  // "sub" when it is a text
};
inline constexpr const char* kReadTokenEntry = "hostkit_read_hs256_token";
using ReadTokenEntry = void(std::string_view token, const std::string& secret, TokenGrants& grants);

}  // namespace hostkit::auth::detail
