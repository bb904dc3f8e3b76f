// Sparse linear classifiers over hashed features: the frozen model used at
// parse time and the averaged-perceptron trainer that produces it.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "langpipe/hash_index.h"
#include "langpipe/model_io.h"
#include "langpipe/table.h"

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

// Allocator for the large weight tables: on Linux, blocks of 2 MiB and more
// are aligned and marked for transparent huge pages, so that the random
// probes of a parse do not also miss the address translation cache.
template <class T>
struct LargeTableAllocator {
  using value_type = T;
  LargeTableAllocator() = default;
  template <class U>
  LargeTableAllocator(const LargeTableAllocator<U>&) {}
  T* allocate(size_t n);
  void deallocate(T* p, size_t n);
  template <class U>
  bool operator==(const LargeTableAllocator<U>&) const { return true; }
};

void* allocate_large_table(size_t bytes);
void free_large_table(void* p, size_t bytes);

template <class T>
T* LargeTableAllocator<T>::allocate(size_t n) {
  return static_cast<T*>(allocate_large_table(n * sizeof(T)));
}
template <class T>
void LargeTableAllocator<T>::deallocate(T* p, size_t n) {
  free_large_table(p, n * sizeof(T));
}

class LinearModel {
 public:
  LinearModel() = default;
  int n_classes() const { return n_classes_; }
  size_t n_features() const { return n_features_; }
  size_t n_weights() const { return n_weights_; }
  // Adds each feature's weights to `scores` (n_classes entries). In place,
  // all table probes are issued before any is read, so their cache misses
  // overlap; tables still read through their file (ModelBytes::read) are
  // probed a feature at a time, adding the same weights in the same order.
  void score(const uint64_t* feats, size_t n, float* scores) const;
  // File form: the scoring tables as they lie in memory. Weights are kept
  // in half precision: a model built in memory is saved as its weights
  // rounded to that precision.
  void save(ByteWriter& w) const;
  static LinearModel load(ByteReader& r);
  // The model without weights of magnitude below `threshold` (features left
  // with no weight are dropped).
  LinearModel pruned(float threshold) const;

  // Builds the model from per-feature (class, weight) lists.
  struct Entry {
    uint8_t cls;
    float weight;
  };
  static LinearModel build(int n_classes, const std::vector<std::pair<uint32_t, std::vector<Entry>>>& features);

  // Models with at most this many classes (the parser's three moves) keep
  // each feature's weights inside its table slot, as half-precision
  // differences to the last class's weight: 8 bytes per feature, so the
  // table is small and a probe touches one cache line. Only differences
  // between classes count for choosing one, so their scores are kept up to
  // a constant shared by all classes (the last class always scores 0). A
  // model built in memory also keeps its weights aside, untouched by
  // parsing, for pruning and saving; a loaded one has only the differences.
  static constexpr int kInlineClasses = 3;

 private:
  // Sparse form: a slot points at `count` (class, weight) pairs.
  struct Slot {
    uint32_t key = 0;
    uint32_t start = 0;
    uint32_t count = 0;
  };
  struct Weight {
    uint16_t cls = 0;
    uint16_t unused = 0;  // written as zero
    float w = 0;
  };
  struct InlineSlot {
    uint32_t key = 0;
    uint16_t diff[kInlineClasses - 1] = {};  // half precision
  };
  struct InlineFeature {
    uint32_t key;
    float w[kInlineClasses];
  };
  bool is_inline() const { return n_classes_ <= kInlineClasses; }
  void init_table(size_t n_features);
  void insert(uint32_t key, const uint8_t* classes, const float* weights, size_t count);
  void fill_inline(const std::vector<InlineFeature>& features);
  void score_sparse(const uint64_t* feats, size_t n, float* scores) const;
  void score_inline(const uint64_t* feats, size_t n, float* scores) const;
  void score_sparse_read(const uint64_t* feats, size_t n, float* scores) const;
  void score_inline_read(const uint64_t* feats, size_t n, float* scores) const;
  template <class Fn>
  void for_each_feature(Fn&& fn) const;  // fn(key, classes, weights) in key order
  // The model as saving and loading it gives (weights rounded to half precision).
  LinearModel rounded() const;
  void write_tables(ByteWriter& w) const;

  int n_classes_ = 0;
  size_t n_features_ = 0;
  size_t n_weights_ = 0;
  uint32_t capacity_ = 0;
  Table<Slot, LargeTableAllocator<Slot>> table_;
  Table<Weight, LargeTableAllocator<Weight>> weights_;
  Table<InlineSlot, LargeTableAllocator<InlineSlot>> inline_table_;
  std::vector<InlineFeature> inline_weights_;  // by key; built models only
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
  size_t n_features() const { return rows_.size(); }

 private:
  struct Entry {
    uint8_t cls;
    float w = 0;
    double total = 0;
    uint64_t stamp = 0;
  };
  void bump(std::vector<Entry>& row, int cls, float delta);
  std::vector<Entry>& row_of(uint32_t key);
  int n_classes_;
  uint64_t now_ = 1;
  HashIndex index_;  // feature key -> row
  std::vector<uint32_t> keys_;
  std::vector<std::vector<Entry>> rows_;
};

}  // namespace langpipe
