// Password hashes and random secrets of the host's sign-in.
//
// A stored hash reads "pbkdf2_sha256$<iterations>$<salt>$<key>": PBKDF2 with
// HMAC-SHA-256 over a random 16-byte salt, a 32-byte key, salt and key in
// standard base64. The iteration count travels with the hash, so hashes made
// with another count keep verifying after the default changes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hostkit::auth {

// The cost of a new hash: high enough that a stolen table is slow to guess.
constexpr int kPasswordIterations = 600000;

std::string hash_password(std::string_view password, int iterations = kPasswordIterations);

// True when `password` matches `stored`. Comparison takes the same time
// wherever the keys differ. A stored text that is not a hash of this form
// (empty, damaged) still costs one derivation at the default count and gives
// false, so a caller's timing does not tell which case it met.
bool verify_password(std::string_view password, std::string_view stored);

// The same work as verify_password against a real hash, for a login that
// names no user: answers false.
bool verify_against_nothing(std::string_view password);

// `bytes` random bytes from OpenSSL's generator as unpadded base64url text.
// Throws std::runtime_error when the generator fails.
std::string random_token(std::size_t bytes = 32);

// Lower-case hex SHA-256 of `text`: how a sign-in token is kept server-side.
std::string sha256_hex(std::string_view text);

// Observes every key derivation with its iteration count (tests check that
// an unknown login costs what a wrong password costs); empty: none.
void set_derivation_observer(std::function<void(int iterations)> observer);

}  // namespace hostkit::auth
