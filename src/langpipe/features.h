// Feature hashing: strings hash with FNV-1a (stable across builds and
// platforms, so committed models stay valid) and templates combine hashes.
#pragma once
#include <cstdint>
#include <string_view>

#include "langpipe/perceptron.h"

namespace langpipe::feat {

// Continues a hash over more bytes: hash_more(hash_str(a), b) == hash_str(a + b).
constexpr uint64_t hash_more(uint64_t h, std::string_view s) {
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

constexpr uint64_t hash_str(std::string_view s) { return hash_more(0xcbf29ce484222325ull, s); }

inline uint64_t f(uint64_t templ, uint64_t a) { return mix_hash(templ * 0x9E3779B97F4A7C15ull + 1, a); }
inline uint64_t f(uint64_t templ, uint64_t a, uint64_t b) { return mix_hash(f(templ, a), b + 0x51ED27); }
inline uint64_t f(uint64_t templ, uint64_t a, uint64_t b, uint64_t c) { return mix_hash(f(templ, a, b), c + 0xA24BAED4); }
inline uint64_t f(uint64_t templ, uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  return mix_hash(f(templ, a, b, c), d + 0x3C6EF372);
}

}  // namespace langpipe::feat
