// Sparse linear classifiers over hashed features: the frozen model used at
// parse time and the averaged-perceptron trainer that produces it.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "langpipe/model_io.h"

namespace langpipe {

// Features are 64-bit hashes; models keep 32 bits of them (rare collisions
// only blur two features).
inline uint32_t feature_key(uint64_t h) {
  auto k = static_cast<uint32_t>(h ^ (h >> 32));
  return k == 0 ? 1u : k;
}

inline uint64_t mix_hash(uint64_t a, uint64_t b) {
  uint64_t x = a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 29;
  return x;
}

class LinearModel {
 public:
  LinearModel() = default;
  int n_classes() const { return n_classes_; }
  size_t n_features() const { return n_features_; }
  size_t n_weights() const { return n_weights_; }
  // Adds each feature's weights to `scores` (n_classes entries). All table
  // probes are issued before any is read, so their cache misses overlap.
  void score(const uint64_t* feats, size_t n, float* scores) const;
  void save(ByteWriter& w) const;
  static LinearModel load(ByteReader& r);

  // Builds the model from per-feature (class, weight) lists.
  struct Entry {
    uint8_t cls;
    float weight;
  };
  static LinearModel build(int n_classes, const std::vector<std::pair<uint32_t, std::vector<Entry>>>& features);

  // Models with at most this many classes keep every feature's weights
  // inside its table slot (one memory access per feature).
  static constexpr int kInlineClasses = 3;

 private:
  // Sparse form: a slot points at `count` (class, weight) pairs.
  struct Slot {
    uint32_t key = 0;
    uint32_t start = 0;
    uint32_t count = 0;
  };
  struct Weight {
    uint32_t cls;
    float w;
  };
  // Inline form: the slot holds one weight per class.
  struct InlineSlot {
    uint32_t key = 0;
    float w[kInlineClasses] = {};
  };
  bool is_inline() const { return n_classes_ <= kInlineClasses; }
  void init_table(size_t n_features);
  void insert(uint32_t key, const uint8_t* classes, const float* weights, size_t count);
  void score_sparse(const uint64_t* feats, size_t n, float* scores) const;
  void score_inline(const uint64_t* feats, size_t n, float* scores) const;
  template <class Fn>
  void for_each_feature(Fn&& fn) const;  // fn(key, classes, weights, count) in key order

  int n_classes_ = 0;
  size_t n_features_ = 0;
  size_t n_weights_ = 0;
  uint32_t mask_ = 0;
  std::vector<Slot> table_;
  std::vector<Weight> weights_;
  std::vector<InlineSlot> inline_table_;
};

class PerceptronTrainer {
 public:
  explicit PerceptronTrainer(int n_classes) : n_classes_(n_classes) {}
  int n_classes() const { return n_classes_; }
  void score(const uint64_t* feats, size_t n, float* scores) const;
  // Moves weight towards `truth` and away from `guess` for every feature.
  void update(const uint64_t* feats, size_t n, int truth, int guess);
  void tick() { ++now_; }
  // Averaged weights; weights whose magnitude is below `prune` are dropped.
  LinearModel finish(float prune) const;
  size_t n_features() const { return weights_.size(); }

 private:
  struct Entry {
    uint8_t cls;
    float w = 0;
    double total = 0;
    uint64_t stamp = 0;
  };
  void bump(uint32_t key, int cls, float delta);
  int n_classes_;
  uint64_t now_ = 1;
  std::unordered_map<uint32_t, std::vector<Entry>> weights_;
};

}  // namespace langpipe
