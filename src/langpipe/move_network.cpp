/*
 * Scores parser moves with a network of one hidden layer, and trains it. The embeddings of all
 * slots form the input, so the hidden sums are a bias plus one projection per slot; score adds up
 * ready projections from a precomputed table, or from the caller's cache for word ids beyond it.
 * Training works on the parameters directly and leaves that table stale, so precompute has to run
 * after the weights change, as epoch does at its end. A generation number ties caches to the
 * weights they were filled from. Parameters, gradients and Adam moments share the offsets set by
 * layout.
 */
#include "langpipe/move_network.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "langpipe/move_kernels.h"

namespace langpipe {
namespace {

// The order is fixed: slot_category returns these indices, and the arrays of sizes, dimensions and
// offsets below are listed in the same order.
constexpr int kCategories = 4;  // words, tags, labels, misc
constexpr size_t kCacheLimit = 8192;  // rare-word projections kept per thread

// Shared by all networks in the process, so two networks, or one network before and after
// precompute, do not carry the same number.
std::atomic<uint64_t> g_generation{0};

// Advances the caller's state and returns a mixed copy of it; with no shared state, a sequence
// depends on its seed alone.
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Uniform in [0, 1).
float uniform(uint64_t& x) { return static_cast<float>(splitmix(x) >> 40) / static_cast<float>(1ull << 24); }

// Runs fn(t) for t in [0, n) on n threads (inline when n is 1).
template <class Fn>
void run_threads(int n, Fn&& fn) {
  if (n <= 1) {
    fn(0);
    return;
  }
  std::vector<std::thread> threads;
  // The index is captured by value because the loop goes on changing it; fn can be held by
  // reference since the threads are joined before returning.
  for (int t = 0; t < n; ++t) threads.emplace_back([&fn, t]() { fn(t); });
  for (auto& th : threads) th.join();
}

}  // namespace

// ---- shape and parameters ----

MoveNetwork::MoveNetwork(const MoveNetworkShape& shape, uint64_t seed) : shape_(shape) {
  // Must come first: it computes the offsets that size and divide the parameter array.
  layout();
  std::vector<float>& params = params_.edit();
  params.assign(off_.total, 0.0f);
  uint64_t rng = seed * 0x2545F4914F6CDD1Dull + 17;
  auto fill = [&](size_t from, size_t to, float scale) {
    for (size_t k = from; k < to; ++k) params[k] = (2.0f * uniform(rng) - 1.0f) * scale;
  };
  // The four embedding blocks lie side by side up to w1, so one fill covers them, with values in
  // [-0.5, 0.5). The biases stay at zero.
  fill(off_.words, off_.w1, 0.5f);
  const float in = static_cast<float>(shape_.input_size()), hid = static_cast<float>(shape_.hidden);
  // Range sqrt(6 / (inputs + outputs)) keeps the signal's variance similar across layers: 300
  // inputs and 200 hidden units give about 0.11.
  fill(off_.w1, off_.b1, std::sqrt(6.0f / (in + hid)));
  fill(off_.w2, off_.b2, std::sqrt(6.0f / (hid + kMoves)));
  // Makes the new network usable by score at once; with no frequent words, every word projection
  // goes through the cache.
  precompute(0);
}

// Slots are numbered words first, then tags, labels and misc. With 3 word slots and 2 tag slots,
// slot 4 becomes 1 after the subtraction, which is below 2, so it is a tag slot.
int MoveNetwork::slot_category(int slot) const {
  if (slot < shape_.word_slots) return 0;
  slot -= shape_.word_slots;
  if (slot < shape_.tag_slots) return 1;
  slot -= shape_.tag_slots;
  return slot < shape_.label_slots ? 2 : 3;
}

int MoveNetwork::vocabulary(int c) const {
  const int sizes[kCategories] = {shape_.words, shape_.tags, shape_.labels, shape_.misc};
  return sizes[c];
}

int MoveNetwork::slot_dim(int slot) const {
  const int dims[kCategories] = {shape_.word_dim, shape_.tag_dim, shape_.label_dim, shape_.misc_dim};
  return dims[slot_category(slot)];
}

// Places all parameters in one flat array, so that saving, gradients and the optimiser can treat
// them as a single run of floats. The order is also the file's order: changing it makes existing
// model files load as wrong weights.
void MoveNetwork::layout() {
  const auto& s = shape_;
  off_.words = 0;
  off_.tags = off_.words + static_cast<size_t>(s.words) * static_cast<size_t>(s.word_dim);
  off_.labels = off_.tags + static_cast<size_t>(s.tags) * static_cast<size_t>(s.tag_dim);
  off_.misc = off_.labels + static_cast<size_t>(s.labels) * static_cast<size_t>(s.label_dim);
  off_.w1 = off_.misc + static_cast<size_t>(s.misc) * static_cast<size_t>(s.misc_dim);
  off_.b1 = off_.w1 + static_cast<size_t>(s.input_size()) * static_cast<size_t>(s.hidden);
  off_.w2 = off_.b1 + static_cast<size_t>(s.hidden);
  off_.b2 = off_.w2 + static_cast<size_t>(kMoves) * static_cast<size_t>(s.hidden);
  off_.total = off_.b2 + kMoves;
  // Start of each slot's embedding within the input vector: two word slots of width 8 followed by
  // tag slots of width 4 start at 0, 8, 16, 20.
  slot_input_.clear();
  int at = 0;
  for (int k = 0; k < s.slots(); ++k) {
    slot_input_.push_back(at);
    at += slot_dim(k);
  }
}

// The id is not checked; it must lie in [0, vocabulary) of the slot's category, or the pointer
// lands in another block.
const float* MoveNetwork::embedding(int slot, int32_t id) const {
  const size_t bases[kCategories] = {off_.words, off_.tags, off_.labels, off_.misc};
  return params_.data() + bases[slot_category(slot)] + static_cast<size_t>(id) * static_cast<size_t>(slot_dim(slot));
}

// One slot's share of the hidden sums: its embedding times the rows of w1 that belong to its
// inputs. The kernel adds to its output, hence the zeroing first. The same id gives a different
// result in another slot, because other rows of w1 apply.
void MoveNetwork::project(int slot, int32_t id, float* out) const {
  const size_t h = static_cast<size_t>(shape_.hidden);
  std::fill(out, out + h, 0.0f);
  kernels::project(out, embedding(slot, id), slot_dim(slot),
                   params_.data() + off_.w1 + static_cast<size_t>(slot_input(slot)) * h, shape_.hidden);
}

// Rows of the precomputed table: per slot, the first `frequent_` word ids or
// every id of the slot's category.
size_t MoveNetwork::precomputed_rows() {
  // Besides counting rows, this sets where each slot's rows begin, in floats. With hidden 200 and
  // 100 frequent words, the first three slots, if the first two are word slots, begin at 0, 20000
  // and 40000.
  pre_offset_.assign(static_cast<size_t>(shape_.slots()), 0);
  size_t rows = 0;
  for (int k = 0; k < shape_.slots(); ++k) {
    pre_offset_[static_cast<size_t>(k)] = rows * static_cast<size_t>(shape_.hidden);
    rows += static_cast<size_t>(slot_category(k) == 0 ? frequent_ : vocabulary(slot_category(k)));
  }
  return rows;
}

void MoveNetwork::precompute(int frequent_words) {
  // Has to be set before precomputed_rows, which reads it to size the word slots.
  frequent_ = std::clamp(frequent_words, 0, shape_.words);
  // Caches filled from the earlier weights no longer match and are emptied at their next use.
  generation_ = ++g_generation;
  const size_t h = static_cast<size_t>(shape_.hidden);
  std::vector<float> pre(precomputed_rows() * h, 0.0f);
  for (int k = 0; k < shape_.slots(); ++k) {
    int n = slot_category(k) == 0 ? frequent_ : vocabulary(slot_category(k));
    for (int32_t id = 0; id < n; ++id)
      project(k, id, pre.data() + pre_offset_[static_cast<size_t>(k)] + static_cast<size_t>(id) * h);
  }
  pre_ = std::move(pre);
}

// ---- parsing ----

void MoveNetwork::Cache::clear() {
  // Zeroing the keys is enough to empty the table, as 0 marks a free place; the arrays keep their
  // size for reuse.
  if (used_ > 0) std::fill(keys_.begin(), keys_.end(), 0u);
  used_ = 0;
}

// Open addressing with linear probing. Keys are stored plus one so that key 0 differs from a free
// place. The search ends because insert keeps at least half of the places free. The returned row
// is valid until an insert that grows the data.
const float* MoveNetwork::Cache::find(uint32_t key) const {
  if (keys_.empty()) return nullptr;
  const size_t mask = keys_.size() - 1;
  for (size_t s = (key * 0x9E3779B1u) & mask;; s = (s + 1) & mask) {
    if (keys_[s] == key + 1) return data_.data() + rows_[s];
    if (keys_[s] == 0) return nullptr;
  }
}

// The key must not be present yet, since no check for duplicates is made. The returned row may
// hold old values and is for the caller to fill.
float* MoveNetwork::Cache::insert(uint32_t key, int hidden) {
  // Grows to 256 places on first use, then doubles, so the capacity stays a power of two as the
  // masks require. With 256 places, the 129th key triggers the growth. The projections themselves
  // stay where they are; just the index is rebuilt.
  if ((used_ + 1) * 2 > keys_.size()) {
    std::vector<uint32_t> old_keys = std::move(keys_);
    std::vector<int32_t> old_rows = std::move(rows_);
    size_t cap = std::max<size_t>(256, old_keys.size() * 2);
    keys_.assign(cap, 0u);
    rows_.assign(cap, 0);
    for (size_t k = 0; k < old_keys.size(); ++k) {
      if (old_keys[k] == 0) continue;
      for (size_t s = ((old_keys[k] - 1) * 0x9E3779B1u) & (cap - 1);; s = (s + 1) & (cap - 1))
        if (keys_[s] == 0) {
          keys_[s] = old_keys[k];
          rows_[s] = old_rows[k];
          break;
        }
    }
  }
  const size_t mask = keys_.size() - 1;
  size_t s = (key * 0x9E3779B1u) & mask;
  while (keys_[s] != 0) s = (s + 1) & mask;
  keys_[s] = key + 1;
  // Rows are handed out in order of insertion: with hidden 200 the third key gets floats 400 to
  // 599. The width must therefore stay the same until the cache is cleared.
  const size_t row = used_ * static_cast<size_t>(hidden);
  rows_[s] = static_cast<int32_t>(row);
  ++used_;
  if (data_.size() < row + static_cast<size_t>(hidden)) data_.resize(std::max(data_.size() * 2, row + static_cast<size_t>(hidden)));
  return data_.data() + row;
}

// Expects one id per slot, in slot order, and writes a raw score for each move, without softmax
// and without regard to which moves are allowed. The network is just read, while the cache is
// written, so each thread needs its own.
void MoveNetwork::score(const int32_t* ids, Cache& cache, float* out) const {
  const int h = shape_.hidden;
  const int slots = shape_.slots();
  // The cache is dropped whole rather than row by row, and just at the start of a call, so rows
  // added for this call cannot vanish before they are summed. It may pass the limit by the words
  // of one call.
  if (cache.owner != generation_ || cache.size() >= kCacheLimit) {
    cache.clear();
    cache.owner = generation_;
  }
  // Rare words first: projecting them may grow the cache, which moves its rows.
  for (int k = 0; k < shape_.word_slots; ++k)
    if (ids[k] >= frequent_) {
      // Slot and id packed into one number: with 50000 words, id 7 in slot 2 becomes 100007. Both
      // loops must build it the same way.
      const uint32_t key = static_cast<uint32_t>(k) * static_cast<uint32_t>(shape_.words) + static_cast<uint32_t>(ids[k]);
      if (!cache.find(key)) {
        float* row = cache.insert(key, h);
        project(k, ids[k], row);
      }
    }
  const float* rows[128];
  for (int k = 0; k < slots; ++k) {
    if (k < shape_.word_slots && ids[k] >= frequent_) {
      rows[k] = cache.find(static_cast<uint32_t>(k) * static_cast<uint32_t>(shape_.words) + static_cast<uint32_t>(ids[k]));
    } else {
      rows[k] = pre_.data() + pre_offset_[static_cast<size_t>(k)] + static_cast<size_t>(ids[k]) * static_cast<size_t>(h);
    }
  }
  // Bias plus the slot rows equals the bias plus input times w1, without building the input or
  // multiplying by w1 for tabulated ids.
  float hidden[1024];
  std::memcpy(hidden, params_.data() + off_.b1, sizeof(float) * static_cast<size_t>(h));
  kernels::add_rows(hidden, rows, slots, h);
  for (int j = 0; j < h; ++j) hidden[j] = std::max(hidden[j], 0.0f);
  for (int m = 0; m < kMoves; ++m)
    out[m] = params_[off_.b2 + static_cast<size_t>(m)] +
             kernels::dot(params_.data() + off_.w2 + static_cast<size_t>(m) * static_cast<size_t>(h), hidden, h);
}

// ---- file format ----

void MoveNetwork::save(ByteWriter& w) const {
  const auto& s = shape_;
  // The order of this list is the file format; load reads the values back in the same order.
  for (int v : {s.words, s.tags, s.labels, s.misc, s.word_slots, s.tag_slots, s.label_slots, s.misc_slots, s.word_dim,
                s.tag_dim, s.label_dim, s.misc_dim, s.hidden, frequent_})
    w.varint(static_cast<uint64_t>(v));
  // The precomputed table is stored as well, so that loading can point at it instead of computing
  // it.
  w.table(params_);
  w.table(pre_);
}

MoveNetwork MoveNetwork::load(ByteReader& r) {
  MoveNetwork n;
  auto& s = n.shape_;
  auto count = [&](size_t max) { return static_cast<int>(r.count(max)); };
  s.words = count(1 << 22);
  s.tags = count(1 << 16);
  s.labels = count(1 << 10);
  s.misc = count(1 << 10);
  s.word_slots = count(64);
  s.tag_slots = count(64);
  s.label_slots = count(64);
  s.misc_slots = count(64);
  s.word_dim = count(1024);
  s.tag_dim = count(1024);
  s.label_dim = count(1024);
  s.misc_dim = count(1024);
  s.hidden = count(1024);
  const int frequent = count(1 << 22);
  // The limits of 128 slots and 1024 hidden units match the fixed arrays in score, so raising one
  // means raising the other.
  if (s.slots() > 128 || s.hidden == 0 || s.words < kFirstEntry || s.tags < kFirstEntry || frequent > s.words)
    r.fail("bad move network shape");
  // The order matters: layout gives the length of the first table, and frequent_ the length of the
  // second.
  n.layout();
  n.frequent_ = frequent;
  n.generation_ = ++g_generation;
  n.params_ = r.table<float>(n.off_.total);
  // The slot offsets are not in the file; precomputed_rows restores them while it computes the
  // size.
  n.pre_ = r.table<float>(n.precomputed_rows() * static_cast<size_t>(s.hidden));
  return n;
}

// ---- training ----

struct MoveNetworkTrainer::Impl {
  // Trained in place, so the network must outlive the trainer.
  MoveNetwork& net;
  MoveNetworkTrainOptions opt;
  std::vector<int> counts;
  // The number of buffers is also the number of threads that epoch and update run.
  std::vector<std::vector<float>> grads;  // per thread
  std::vector<float> m, v;                // Adam moments
  // Counts batches across epochs, as the moments carry over too.
  long step = 0;
  static constexpr int kChunk = 16;

  Impl(MoveNetwork& n, const MoveNetworkTrainOptions& o, std::vector<int> c)
      : net(n), opt(o), counts(std::move(c)), grads(static_cast<size_t>(std::max(1, o.threads))),
        m(n.params().size(), 0.0f), v(n.params().size(), 0.0f) {
    // gradient adds to these buffers and update zeroes them after use, so they must start at zero.
    for (auto& g : grads) g.assign(n.params().size(), 0.0f);
  }

  struct Stats {
    double loss = 0;
    size_t correct = 0;
  };

  // Gradient of the examples order[from, to) into g (summed, not averaged).
  void gradient(const MoveExamples& ex, const std::vector<size_t>& order, size_t from, size_t to, uint64_t seed,
                std::vector<float>& g, Stats& stats) const {
    const auto& shape = net.shape();
    const auto& off = net.offsets();
    const int in = shape.input_size(), h = shape.hidden, slots = shape.slots();
    const float* p = net.params().data();
    const size_t category_base[kCategories] = {off.words, off.tags, off.labels, off.misc};
    std::vector<float> x(static_cast<size_t>(kChunk) * static_cast<size_t>(in)), dx(x.size());
    std::vector<float> hid(static_cast<size_t>(kChunk) * static_cast<size_t>(h)), mult(hid.size()), dh(hid.size());
    std::vector<int32_t> ids(static_cast<size_t>(kChunk) * static_cast<size_t>(slots));
    const float keep = 1.0f - opt.dropout;
    for (size_t at = from; at < to; at += kChunk) {
      const int b = static_cast<int>(std::min<size_t>(kChunk, to - at));
      for (int e = 0; e < b; ++e) {
        const size_t example = order[at + static_cast<size_t>(e)];
        // Seeded from the batch and the example, so the dropout an example gets does not depend on
        // how the batch is split among threads.
        uint64_t rng = seed ^ (example * 0xD1B54A32D192ED03ull);
        int32_t* eid = ids.data() + static_cast<size_t>(e) * static_cast<size_t>(slots);
        std::memcpy(eid, ex.ids.data() + example * static_cast<size_t>(slots), sizeof(int32_t) * static_cast<size_t>(slots));
        for (int k = 0; k < shape.word_slots; ++k) {
          int32_t id = eid[k];
          if (id < MoveNetwork::kFirstEntry || opt.word_dropout <= 0) continue;
          // Rare words are replaced by the unknown id more often, which trains that id's
          // embedding. With word_dropout 0.25, a word seen once is replaced with probability 0.25
          // / 1.25 = 0.2, one seen 9 times with about 0.03, and one with count 0 every time.
          float c = static_cast<float>(counts[static_cast<size_t>(id)]);
          if (uniform(rng) < opt.word_dropout / (opt.word_dropout + c)) eid[k] = MoveNetwork::kUnknown;
        }
        float* ex_x = x.data() + static_cast<size_t>(e) * static_cast<size_t>(in);
        for (int k = 0; k < slots; ++k)
          std::memcpy(ex_x + net.slot_input(k), net.embedding(k, eid[k]), sizeof(float) * static_cast<size_t>(net.slot_dim(k)));
        float* eh = hid.data() + static_cast<size_t>(e) * static_cast<size_t>(h);
        // The forward kernel adds to its output, so starting from the bias includes it.
        std::memcpy(eh, p + off.b1, sizeof(float) * static_cast<size_t>(h));
        float* em = mult.data() + static_cast<size_t>(e) * static_cast<size_t>(h);
        // Kept units are scaled up here so that score needs no correction: dropout 0.2 gives a
        // factor of 1.25.
        for (int j = 0; j < h; ++j) em[j] = (opt.dropout > 0 && uniform(rng) >= keep) ? 0.0f : 1.0f / keep;
      }
      kernels::forward(hid.data(), x.data(), b, in, p + off.w1, h);
      for (int e = 0; e < b; ++e) {
        const size_t example = order[at + static_cast<size_t>(e)];
        // Bits 0 to 2 mark the gold moves and bits 3 to 5 the allowed ones. Binary 011001 allows
        // moves 0 and 1, with move 0 as gold.
        const uint8_t mask = ex.masks[example];
        float* eh = hid.data() + static_cast<size_t>(e) * static_cast<size_t>(h);
        float* em = mult.data() + static_cast<size_t>(e) * static_cast<size_t>(h);
        for (int j = 0; j < h; ++j) {
          // Folding the ReLU's zero slope into the multiplier lets the backward pass apply ReLU
          // and dropout with one product.
          if (eh[j] <= 0) em[j] = 0.0f;
          eh[j] *= em[j];
        }
        float o[MoveNetwork::kMoves];
        float top = -1e30f;
        int best = -1;
        for (int mv = 0; mv < MoveNetwork::kMoves; ++mv) {
          o[mv] = p[off.b2 + static_cast<size_t>(mv)] + kernels::dot(p + off.w2 + static_cast<size_t>(mv) * static_cast<size_t>(h), eh, h);
          if ((mask >> (3 + mv)) & 1) {
            top = std::max(top, o[mv]);
            if (best < 0 || o[mv] > o[best]) best = mv;
          }
        }
        float prob[MoveNetwork::kMoves] = {0, 0, 0};
        float sum = 0, gold_sum = 0;
        for (int mv = 0; mv < MoveNetwork::kMoves; ++mv)
          if ((mask >> (3 + mv)) & 1) {
            // Subtracting the top score makes the largest term 1, so exp cannot overflow.
            prob[mv] = std::exp(o[mv] - top);
            sum += prob[mv];
            if ((mask >> mv) & 1) gold_sum += prob[mv];
          }
        // The loss is taken on the total probability of the gold moves, so any split among them is
        // equally good: 0.5 and 0.3 on two gold moves give -log 0.8, about 0.22. The floor of
        // 1e-30 keeps the logarithm finite when the gold share is 0.
        stats.loss += -std::log(std::max(gold_sum / sum, 1e-30f));
        stats.correct += best >= 0 && ((mask >> best) & 1);
        float* edh = dh.data() + static_cast<size_t>(e) * static_cast<size_t>(h);
        std::fill(edh, edh + h, 0.0f);
        for (int mv = 0; mv < MoveNetwork::kMoves; ++mv) {
          if (!((mask >> (3 + mv)) & 1)) continue;
          // d(-log sum_gold p) / d o = p - p restricted to the gold moves, renormalised
          float d = prob[mv] / sum - (((mask >> mv) & 1) ? prob[mv] / gold_sum : 0.0f);
          // With probabilities 0.5, 0.3 and 0.2 and the first two gold, d is -0.125, -0.075 and
          // 0.2. When all allowed moves are gold, each d is 0 and nothing is learnt from the
          // example.
          if (d == 0.0f) continue;
          kernels::axpy(g.data() + off.w2 + static_cast<size_t>(mv) * static_cast<size_t>(h), d, eh, h);
          g[off.b2 + static_cast<size_t>(mv)] += d;
          kernels::axpy(edh, d, p + off.w2 + static_cast<size_t>(mv) * static_cast<size_t>(h), h);
        }
        // Takes the gradient back through dropout and ReLU. The bias enters the sum with factor 1,
        // so the result is its gradient as it stands.
        for (int j = 0; j < h; ++j) edh[j] *= em[j];
        kernels::add(g.data() + off.b1, edh, h);
      }
      kernels::backward(g.data() + off.w1, dx.data(), x.data(), dh.data(), b, in, p + off.w1, h);
      for (int e = 0; e < b; ++e) {
        const int32_t* eid = ids.data() + static_cast<size_t>(e) * static_cast<size_t>(slots);
        const float* edx = dx.data() + static_cast<size_t>(e) * static_cast<size_t>(in);
        for (int k = 0; k < slots; ++k) {
          const int dim = net.slot_dim(k);
          // Uses the ids after word dropout, so a replaced word's gradient goes to the unknown id.
          // An id that fills several slots collects the gradient of each.
          float* ge = g.data() + category_base[net.slot_category(k)] + static_cast<size_t>(eid[k]) * static_cast<size_t>(dim);
          kernels::add(ge, edx + net.slot_input(k), dim);
        }
      }
    }
  }

  // Sums the threads' gradients and takes an Adam step, each thread over its
  // own range of the parameters.
  void update(size_t batch_size, float lr) {
    // Raised before use: at step 0 the corrections c1 and c2 would be zero and the update would
    // divide by them.
    ++step;
    const float b1 = 0.9f, b2 = 0.999f, eps = 1e-8f;
    const float c1 = 1.0f - std::pow(b1, static_cast<float>(step)), c2 = 1.0f - std::pow(b2, static_cast<float>(step));
    // The gradients are sums over examples; dividing by the actual batch size gives a short last
    // batch the right mean.
    const float scale = 1.0f / static_cast<float>(batch_size);
    const size_t total = net.params().size();
    const int n = static_cast<int>(grads.size());
    run_threads(n, [&](int t) {
      // Ranges meet without gaps or overlap: 10 parameters on 3 threads give [0, 3), [3, 6) and
      // [6, 10). A thread reads and clears all gradient buffers, but within its own range.
      const size_t from = total * static_cast<size_t>(t) / static_cast<size_t>(n);
      const size_t to = total * static_cast<size_t>(t + 1) / static_cast<size_t>(n);
      float* w = net.params().data();
      for (size_t i = from; i < to; ++i) {
        float gsum = 0;
        for (auto& g : grads) {
          gsum += g[i];
          g[i] = 0.0f;
        }
        gsum *= scale;
        m[i] = b1 * m[i] + (1 - b1) * gsum;
        v[i] = b2 * v[i] + (1 - b2) * gsum * gsum;
        w[i] -= lr * (m[i] / c1) / (std::sqrt(v[i] / c2) + eps);
      }
    });
  }
};

MoveNetworkTrainer::MoveNetworkTrainer(MoveNetwork& net, const MoveNetworkTrainOptions& options,
                                       std::vector<int> word_counts)
    : impl_(new Impl(net, options, std::move(word_counts))) {}

MoveNetworkTrainer::~MoveNetworkTrainer() { delete impl_; }

// Returns the mean loss per example, measured while training, so with dropout on and weights that
// change between batches. accuracy may be null.
double MoveNetworkTrainer::epoch(const MoveExamples& examples, int epoch_number, double* accuracy) {
  Impl& im = *impl_;
  const size_t n = examples.size();
  std::vector<size_t> order(n);
  for (size_t k = 0; k < n; ++k) order[k] = k;
  // The order depends on the seed and the epoch number alone, so an epoch's shuffle can be
  // repeated without running the earlier ones.
  uint64_t rng = im.opt.seed * 1000003ull + static_cast<uint64_t>(epoch_number);
  for (size_t k = n; k > 1; --k) std::swap(order[k - 1], order[splitmix(rng) % k]);
  // Epoch 0 runs at the full rate; a rate of 0.001 with decay 0.5 gives 0.00025 in epoch 2.
  const float lr = im.opt.learning_rate * std::pow(im.opt.lr_decay, static_cast<float>(epoch_number));
  const int threads = static_cast<int>(im.grads.size());
  std::vector<Impl::Stats> stats(static_cast<size_t>(threads));
  const size_t batch = static_cast<size_t>(std::max(1, im.opt.batch));
  for (size_t start = 0; start < n; start += batch) {
    const size_t end = std::min(n, start + batch);
    const uint64_t seed = splitmix(rng);
    // Each thread has its own gradient buffer and statistics, and run_threads joins them all
    // before update changes the weights they read.
    run_threads(threads, [&](int t) {
      const size_t from = start + (end - start) * static_cast<size_t>(t) / static_cast<size_t>(threads);
      const size_t to = start + (end - start) * static_cast<size_t>(t + 1) / static_cast<size_t>(threads);
      im.gradient(examples, order, from, to, seed, im.grads[static_cast<size_t>(t)], stats[static_cast<size_t>(t)]);
    });
    im.update(end - start, lr);
  }
  double loss = 0;
  size_t correct = 0;
  for (const auto& s : stats) {
    loss += s.loss;
    correct += s.correct;
  }
  if (accuracy) *accuracy = n ? static_cast<double>(correct) / static_cast<double>(n) : 0.0;
  // Rebuilds the table from the new weights and invalidates caches. It also resets the frequent
  // words to none, so a caller that wants them tabulated must call precompute again after the last
  // epoch.
  im.net.precompute(0);
  return n ? loss / static_cast<double>(n) : 0.0;
}

}  // namespace langpipe
