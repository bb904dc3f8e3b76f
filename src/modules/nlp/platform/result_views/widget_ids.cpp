#include "modules/nlp/platform/result_views/widget_ids.h"

#include <atomic>
#include <mutex>
#include <random>

namespace zembrota::result_views {
namespace {

constexpr std::uint64_t kRange = 10'000'000;

std::uint64_t mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

struct Sequence {
  std::mutex lock;
  bool keyed = false;
  std::uint64_t key = 0;
  std::uint64_t counter = 0;
};

Sequence& sequence() {
  static Sequence s;
  return s;
}

// A keyed permutation of the 24-bit numbers (a balanced Feistel network of
// four rounds), walked until it lands below the range: a bijection of
// [0, kRange), so distinct counters give distinct numbers.
std::uint64_t permute(std::uint64_t x, std::uint64_t key) {
  do {
    std::uint64_t left = x >> 12, right = x & 0xFFF;
    for (std::uint64_t round = 0; round < 4; ++round) {
      const std::uint64_t f = mix(key ^ (round << 56) ^ right) & 0xFFF;
      const std::uint64_t next = left ^ f;
      left = right;
      right = next;
    }
    x = (left << 12) | right;
  } while (x >= kRange);
  return x;
}

}  // namespace

std::int64_t next_widget_number() {
  Sequence& s = sequence();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.keyed) {
    s.key = (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    s.keyed = true;
  }
  const std::uint64_t n = s.counter++ % kRange;
  return static_cast<std::int64_t>(permute(n, s.key) + 1);
}

std::string next_widget_id(std::string_view prefix) { return std::string(prefix) + std::to_string(next_widget_number()); }

void seed_widget_ids(std::uint64_t seed) {
  Sequence& s = sequence();
  std::lock_guard<std::mutex> guard(s.lock);
  s.key = mix(seed);
  s.keyed = true;
  s.counter = 0;
}

}  // namespace zembrota::result_views
