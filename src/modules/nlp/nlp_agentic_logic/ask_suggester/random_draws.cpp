/*
 * Keeps one generator for the whole process and takes each draw from it under its mutex.
 * Whole-number draws go through a single rejection step that removes modulo bias, so reseeding
 * fixes the sequence that follows, provided calls come in the same order.
 */
#include "modules/nlp/nlp_agentic_logic/ask_suggester/random_draws.h"

#include <limits>
#include <mutex>
#include <numeric>
#include <random>
#include <stdexcept>

namespace zembrota::ask_suggester {
namespace {

struct Generator {
  std::mutex mutex;
  std::mt19937_64 engine{std::random_device{}()};
};

Generator& generator() {
  // Built on first use; C++ makes this initialisation thread-safe.
  static Generator g;
  return g;
}

// Unbiased: raw values from the top, incomplete stretch are drawn again.
std::uint64_t below(std::mt19937_64& engine, std::uint64_t n) {
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // `n` must not be zero. For n = 10 the remainder is 5, so the top six raw values are redrawn and
  // each result has equally many sources.
  const std::uint64_t limit = max - max % n;
  std::uint64_t r;
  do r = engine();
  while (r >= limit);
  return r % n;
}

}  // namespace

std::size_t random_index(std::size_t n) {
  if (n == 0) throw std::invalid_argument("cannot choose from an empty sequence");
  auto& g = generator();
  std::lock_guard lock(g.mutex);
  return static_cast<std::size_t>(below(g.engine, n));
}

double random_unit() {
  auto& g = generator();
  std::lock_guard lock(g.mutex);
  // Keeps the top 53 bits, which a double holds exactly; the largest result is 1 - 2^-53, never 1.
  return static_cast<double>(g.engine() >> 11) * 0x1.0p-53;
}

long long random_between(long long low, long long high) {
  if (high < low) throw std::invalid_argument("empty range for randrange()");
  auto& g = generator();
  std::lock_guard lock(g.mutex);
  // From 3 to 7 gives n = 5, so offsets 0 to 4.
  return low + static_cast<long long>(below(g.engine, static_cast<std::uint64_t>(high - low) + 1));
}

std::vector<std::size_t> random_sample(std::size_t n, long long k) {
  if (k < 0 || static_cast<std::size_t>(k) > n) throw std::invalid_argument("Sample larger than population or is negative");
  std::vector<std::size_t> positions(n);
  std::iota(positions.begin(), positions.end(), 0);
  auto& g = generator();
  // Held across all k draws, so other threads cannot interleave theirs with one sample.
  std::lock_guard lock(g.mutex);
  // Partial Fisher-Yates: the first k places hold the sample, in draw order.
  for (std::size_t i = 0; i < static_cast<std::size_t>(k); ++i)
    std::swap(positions[i], positions[i + static_cast<std::size_t>(below(g.engine, n - i))]);
  positions.resize(static_cast<std::size_t>(k));
  return positions;
}

void seed_suggestion_random(std::uint64_t seed) {
  auto& g = generator();
  std::lock_guard lock(g.mutex);
  g.engine.seed(seed);
}

}  // namespace zembrota::ask_suggester
