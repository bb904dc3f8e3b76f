// The random draws of the LLM-free suggestion builders, from one process-wide
// generator behind a lock (seeded from the system at first use). The draws
// are reduced from the generator's raw output by fixed rules, so a seed gives
// the same suggestions on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zembrota::ask_suggester {

// A uniform position in [0, n); n must be at least 1.
std::size_t random_index(std::size_t n);
// A uniform number in [0, 1).
double random_unit();
// A uniform whole number from `low` to `high`, both included (std::invalid_argument when high < low).
long long random_between(long long low, long long high);
// `k` distinct positions of [0, n) in random order (std::invalid_argument when
// k is negative or above n).
std::vector<std::size_t> random_sample(std::size_t n, long long k);

// Restarts the generator from `seed`, for tests that need known draws.
void seed_suggestion_random(std::uint64_t seed);

}  // namespace zembrota::ask_suggester
