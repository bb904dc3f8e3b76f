// A small feed-forward network that scores the parser's moves: embeddings of
// the words, tags and arc labels at a fixed set of stack/buffer/child
// positions (and a few small counts) feed one ReLU hidden layer and a
// softmax over SHIFT / LEFT / RIGHT.
//
// Every (position, tag), (position, label) and (position, frequent word)
// pair has its product with the first-layer weights computed when the model
// is written, so at parse time a feature costs one vector add; rarer words
// are projected once per sentence and position and kept in a per-parse
// cache.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "langpipe/model_io.h"
#include "langpipe/table.h"

namespace langpipe {

struct MoveNetworkShape {
  int words = 0, tags = 0, labels = 0, misc = 0;                  // vocabulary sizes (with the special ids)
  int word_slots = 0, tag_slots = 0, label_slots = 0, misc_slots = 0;
  int word_dim = 64, tag_dim = 32, label_dim = 32, misc_dim = 16;
  int hidden = 200;
  int slots() const { return word_slots + tag_slots + label_slots + misc_slots; }
  int input_size() const {
    return word_slots * word_dim + tag_slots * tag_dim + label_slots * label_dim + misc_slots * misc_dim;
  }
};

class MoveNetwork {
 public:
  static constexpr int kMoves = 3;
  // Special ids shared by the word and tag vocabularies.
  static constexpr int32_t kNone = 0, kRoot = 1, kUnknown = 2, kFirstEntry = 3;

  MoveNetwork() = default;
  // Random initial weights (deterministic for a seed).
  MoveNetwork(const MoveNetworkShape& shape, uint64_t seed);
  const MoveNetworkShape& shape() const { return shape_; }

  // Projections of words outside the precomputed set, computed when first
  // needed; bound to one network's current weights (emptied when used with
  // another, or when full).
  class Cache {
   public:
    void clear();
    uint64_t owner = 0;
    size_t size() const { return used_; }
    const float* find(uint32_t key) const;
    float* insert(uint32_t key, int hidden);

   private:
    std::vector<uint32_t> keys_;
    std::vector<int32_t> rows_;
    std::vector<float> data_;
    size_t used_ = 0;
  };

  // Move scores (unnormalised log-probabilities) for one configuration;
  // `ids` holds shape().slots() ids: word slots, tag slots, label slots,
  // misc slots in that order.
  void score(const int32_t* ids, Cache& cache, float* out) const;
  // Builds the precomputed tables for every tag, label and misc value and
  // the `frequent_words` first word ids (ids are given in frequency order).
  void precompute(int frequent_words);

  // File form: the shape, the parameters and the precomputed tables, as
  // they lie in memory.
  void save(ByteWriter& w) const;
  static MoveNetwork load(ByteReader& r);

  // Flat parameter vector: word, tag, label and misc embeddings, first-layer
  // weights (input x hidden), first-layer bias, output weights (move x
  // hidden), output bias. Training changes it (a loaded network is copied
  // first).
  std::vector<float>& params() { return params_.edit(); }
  const Table<float>& params() const { return params_; }
  struct Offsets {
    size_t words, tags, labels, misc, w1, b1, w2, b2, total;
  };
  const Offsets& offsets() const { return off_; }
  // Where the input of each slot starts within the input vector.
  int slot_input(int slot) const { return slot_input_[static_cast<size_t>(slot)]; }
  // The embedding of `id` in slot `slot` (its category's table) and its width.
  const float* embedding(int slot, int32_t id) const;
  int slot_dim(int slot) const;
  // 0 words, 1 tags, 2 labels, 3 misc.
  int slot_category(int slot) const;

 private:
  // Computes the parameter offsets and slot positions of the shape.
  void layout();
  // Sets pre_offset_ and returns the number of precomputed rows.
  size_t precomputed_rows();
  int vocabulary(int category) const;
  void project(int slot, int32_t id, float* out) const;

  MoveNetworkShape shape_;
  Offsets off_{};
  Table<float> params_;
  std::vector<int> slot_input_;
  // Precomputed first-layer contributions: per slot, one row per id (word
  // slots: the first `frequent_` ids only).
  int frequent_ = 0;
  uint64_t generation_ = 0;  // changes whenever the weights may have
  std::vector<size_t> pre_offset_;
  Table<float> pre_;
};

struct MoveNetworkTrainOptions {
  int batch = 512;
  float learning_rate = 1e-3f;
  float lr_decay = 0.9f;      // per epoch
  float dropout = 0.3f;       // of hidden units
  float word_dropout = 0.25f;  // a word of count c becomes unknown with probability a / (a + c)
  int threads = 4;
  uint64_t seed = 1;
};

// Training examples: `ids` holds slots() ids per example; `masks` one byte per
// example, bits 0-2 the moves that lose no gold arc, bits 3-5 the valid moves.
struct MoveExamples {
  std::vector<int32_t> ids;
  std::vector<uint8_t> masks;
  size_t size() const { return masks.size(); }
};

// Minibatch training with Adam; the gradient of a batch is computed by up
// to `threads` threads and summed in a fixed order (deterministic).
class MoveNetworkTrainer {
 public:
  MoveNetworkTrainer(MoveNetwork& net, const MoveNetworkTrainOptions& options, std::vector<int> word_counts);
  ~MoveNetworkTrainer();
  // One pass over the examples in a shuffled order; returns the mean loss and
  // sets `accuracy` (share of examples whose best valid move loses no arc).
  double epoch(const MoveExamples& examples, int epoch_number, double* accuracy);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace langpipe
