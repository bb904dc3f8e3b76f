// Values of a pure function of a text (a column name's words folded, the
// word percentage of two texts), kept by that text and shared by the
// process's threads. Every term of every ask is compared with the same
// names again, so the values are asked for by the hundred per ask: the table
// is cut into shards by the text's hash, each under its own lock, so that the
// threads of a busy server do not queue for one lock (a table per thread
// would hold its own copy in each of the server's many workers). Texts of
// many schemas and asks: a shard starts again once it holds its share of the
// bound.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zembrota {

template <class V>
class KeptByText {
 public:
  explicit KeptByText(std::size_t bound) : bound_per_shard_(bound / kShards + 1) {}

  // The value kept for `text`, or the one `compute` makes, kept from then on.
  // `compute` runs outside the lock: two threads may compute the same value.
  template <class Compute>
  V get(const std::string& text, Compute&& compute) {
    Shard& shard = shards_[std::hash<std::string>{}(text) % kShards];
    {
      std::lock_guard lock(shard.mutex);
      if (auto it = shard.kept.find(text); it != shard.kept.end()) return it->second;
    }
    V value = compute();
    std::lock_guard lock(shard.mutex);
    if (shard.kept.size() >= bound_per_shard_) shard.kept.clear();
    shard.kept.emplace(text, value);
    return value;
  }

 private:
  static constexpr std::size_t kShards = 16;
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, V> kept;
  };
  std::size_t bound_per_shard_;
  std::array<Shard, kShards> shards_;
};

}  // namespace zembrota
