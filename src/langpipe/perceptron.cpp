/*
 * Trains averaged-perceptron weights and freezes them into a linear-probing hash table that turns
 * feature hashes into class scores. PerceptronTrainer::finish hands per-feature averages to
 * LinearModel::build, which picks a layout by class count: up to three classes sit inside the slot
 * as half-precision differences, more classes are a range in a shared weight array.
 * LinearModel::score then takes one of four loops, by layout and by whether the table is read
 * through its file. Key 0 marks an empty slot in both layouts, which works because feature_key
 * never returns 0. Pruning and rounding go back through for_each_feature and build, so they yield
 * a new table and leave the old one as it was.
 */
#include "langpipe/perceptron.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace langpipe {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
}

void* allocate_large_table(size_t bytes) {
#ifdef __linux__
  if (bytes >= kHugePage) {
    // aligned_alloc wants a size that is a multiple of the alignment, so 3 MiB becomes 4 MiB; this
    // also lets the hint below cover whole huge pages.
    size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (!p) throw std::bad_alloc();
    madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without huge pages the table still works
    return p;
  }
#endif
  // malloc(0) may return null, which the next line would take for a failed allocation, so an empty
  // request asks for one byte.
  void* p = std::malloc(bytes ? bytes : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

// Memory from aligned_alloc and from malloc is released the same way, so the size that tells the
// two cases apart is not needed here.
void free_large_table(void* p, size_t) { std::free(p); }

namespace {

// IEEE half precision: keeps each weight's relative precision (a shared
// integer scale would zero the many small weights of rare features).
uint16_t to_half(float f) {
  uint32_t x;
  std::memcpy(&x, &f, 4);
  uint32_t sign = (x >> 16) & 0x8000;
  // Moves the exponent from float's bias of 127 to half's bias of 15; 1 to 30 are normal halves, 0
  // and below need a subnormal or zero.
  int32_t exp = static_cast<int32_t>((x >> 23) & 0xFF) - 127 + 15;
  uint32_t mant = x & 0x7FFFFF;
  if (exp <= 0) {
    // Magnitudes under 2^-25 are less than half of the smallest subnormal, 2^-24, and become a
    // signed zero.
    if (exp < -10) return static_cast<uint16_t>(sign);
    // A subnormal has no implied leading 1, so the bit is made explicit before shifting. For
    // 2^-15, exp is 0 and shift is 14: 0x800000 >> 14 gives 0x200, which is 512 * 2^-24 = 2^-15.
    mant |= 0x800000;
    uint32_t shift = static_cast<uint32_t>(14 - exp);
    uint32_t half = mant >> shift;
    if ((mant >> (shift - 1)) & 1) ++half;
    return static_cast<uint16_t>(sign | half);
  }
  if (exp >= 31) return static_cast<uint16_t>(sign | 0x7BFF);  // clamp to the largest finite half
  uint32_t half = sign | (static_cast<uint32_t>(exp) << 10) | (mant >> 13);
  // Exact ties go away from zero. A carry out of the mantissa runs into the exponent field, as it
  // should: 1.99999 gives 0x3FFF, and adding one makes 0x4000, which is 2.0.
  if (mant & 0x1000) ++half;  // round to nearest
  return static_cast<uint16_t>(half);
}

float from_half(uint16_t h) {
  uint32_t sign = static_cast<uint32_t>(h & 0x8000) << 16;
  uint32_t exp = (h >> 10) & 0x1F;
  uint32_t mant = h & 0x3FF;
  uint32_t x;
  if (exp == 0) {
    if (mant == 0) {
      x = sign;
    } else {
      // Normalizes a subnormal by shifting until its leading 1 reaches the implied-bit position,
      // while e counts the shifts after the first. For 0x200 one shift is enough, e is 0, and the
      // float exponent 112 stands for 2^-15.
      int e = -1;
      do {
        ++e;
        mant <<= 1;
      } while (!(mant & 0x400));
      x = sign | (static_cast<uint32_t>(127 - 15 - e) << 23) | ((mant & 0x3FF) << 13);
    }
  } else if (exp == 31) {
    x = sign | 0x7F800000 | (mant << 13);
  } else {
    x = sign | ((exp - 15 + 127) << 23) | (mant << 13);
  }
  float f;
  std::memcpy(&f, &x, 4);
  return f;
}

// Maps a key onto [0, capacity) by multiply-and-shift, so the table can be
// sized to the model rather than to a power of two.
// Every half-precision value decoded once: scoring reads weights through it.
const float* half_table() {
  // Filled on the first call and shared from then on; C++ makes this initialization run once even
  // when several threads arrive together. The 65536 floats take 256 KiB.
  static const std::vector<float> table = [] {
    std::vector<float> t(65536);
    for (uint32_t h = 0; h < 65536; ++h) t[h] = from_half(static_cast<uint16_t>(h));
    return t;
  }();
  return table.data();
}

// The first product wraps to 32 bits and scatters neighbouring keys; the second scales that value
// to the capacity. Key 1 with capacity 16 gives 2654435761 * 16 >> 32 = 9. Saved tables depend on
// this placement, so changing the constant would make the keys of existing files unfindable.
inline uint32_t slot_of(uint32_t key, uint32_t capacity) {
  return static_cast<uint32_t>((static_cast<uint64_t>(key * 2654435761u) * capacity) >> 32);
}

inline uint32_t next_slot(uint32_t s, uint32_t capacity) { return s + 1 == capacity ? 0 : s + 1; }

// Features scored per batch: enough to keep many cache misses in flight.
constexpr size_t kBatch = 64;

// Slots read from a table's file at a time: most probes end in them.
constexpr size_t kSlotRun = 8;

// The slot of `key` in a table read through Table::records, or null; the
// slot may lie in `run`, valid until its next use. Stops after one pass over
// the table, as the probes in place do.
template <class S, class A>
const S* probe_records(const Table<S, A>& table, uint32_t key, uint32_t capacity, S (&run)[kSlotRun]) {
  uint32_t s = slot_of(key, capacity);
  for (uint32_t probes = 0; probes < capacity;) {
    // A run never crosses the end of the table: with capacity 20 and s at 17 it covers slots 17 to
    // 19, and the next one starts at slot 0.
    const size_t n = std::min<size_t>(kSlotRun, capacity - s);
    const S* slots = table.records(s, n, run);
    for (size_t j = 0; j < n && probes < capacity; ++j, ++probes) {
      if (slots[j].key == key) return &slots[j];
      if (slots[j].key == 0) return nullptr;
    }
    s = s + n == capacity ? 0 : static_cast<uint32_t>(s + n);
  }
  return nullptr;
}
}  // namespace

// The same scores as score_inline, one probe at a time through the file.
void LinearModel::score_inline_read(const uint64_t* feats, size_t n, float* scores) const {
  const float* half = half_table();
  InlineSlot run[kSlotRun];
  // Has room for two differences whatever the class count; the last loop adds only those of
  // classes that exist, and the last class's score is left alone.
  float total[kInlineClasses - 1] = {};
  for (size_t k = 0; k < n; ++k) {
    const InlineSlot* slot = probe_records(inline_table_, feature_key(feats[k]), capacity_, run);
    if (!slot) continue;
    for (int c = 0; c < kInlineClasses - 1; ++c) total[c] += half[slot->diff[c]];
  }
  for (int c = 0; c + 1 < n_classes_; ++c) scores[c] += total[c];
}

// The same scores as score_sparse, one feature at a time through the file.
void LinearModel::score_sparse_read(const uint64_t* feats, size_t n, float* scores) const {
  const size_t n_stored = weights_.size();
  const auto n_classes = static_cast<uint16_t>(n_classes_);
  Slot run[kSlotRun];
  Weight row[64];
  for (size_t k = 0; k < n; ++k) {
    const Slot* slot = probe_records(table_, feature_key(feats[k]), capacity_, run);
    if (!slot || slot->start > n_stored || slot->count > n_stored - slot->start) continue;  // damaged: no weights
    const uint32_t start = slot->start, count = slot->count;
    for (uint32_t done = 0; done < count;) {
      // Long rows are read in pieces that fit the buffer: a count of 150 is taken as 64, 64 and
      // 22.
      const uint32_t m = std::min<uint32_t>(64, count - done);
      const Weight* w = weights_.records(start + done, m, row);
      for (uint32_t j = 0; j < m; ++j)
        if (w[j].cls < n_classes) scores[w[j].cls] += w[j].w;
      done += m;
    }
  }
}

void LinearModel::init_table(size_t n_features) {
  // At most ~70% full: probes mostly end in the first cache line.
  auto cap = static_cast<uint32_t>(std::max<size_t>(16, n_features + n_features * 3 / 7 + 1));
  // For 70 features this is 70 + 30 + 1 = 101. The capacity is always above the feature count, so
  // the unbounded probe loops in insert and fill_inline are sure to meet an empty slot.
  capacity_ = cap;
  n_features_ = 0;
  n_weights_ = 0;
  table_ = {};
  weights_ = {};
  inline_table_ = {};
  inline_weights_.clear();
  if (is_inline()) inline_table_.edit().assign(cap, InlineSlot{});
  else table_.edit().assign(cap, Slot{});
}

// Needs init_table first, sized for at least as many distinct keys as will be inserted. The row is
// appended to the shared weight array and the slot records its start as an index, so the array may
// reallocate while it grows.
void LinearModel::insert(uint32_t key, const uint8_t* classes, const float* weights, size_t count) {
  auto& table = table_.edit();
  auto& stored = weights_.edit();
  uint32_t s = slot_of(key, capacity_);
  while (table[s].key != 0 && table[s].key != key) s = next_slot(s, capacity_);
  Slot& slot = table[s];
  if (slot.key == key) return;  // duplicate key: keep the first
  slot = Slot{key, static_cast<uint32_t>(stored.size()), static_cast<uint32_t>(count)};
  for (size_t j = 0; j < count; ++j) stored.push_back({classes[j], 0, weights[j]});
  ++n_features_;
  n_weights_ += count;
}

// Stores each feature's weights relative to the last class: (2, 0.5, 1) becomes the differences
// (1, -0.5). The subtraction is done in full precision and only its result is rounded. The first
// of several equal keys wins.
void LinearModel::fill_inline(const std::vector<InlineFeature>& features) {
  init_table(features.size());
  auto& table = inline_table_.edit();
  const int last = n_classes_ - 1;
  for (const auto& f : features) {
    uint32_t s = slot_of(f.key, capacity_);
    while (table[s].key != 0 && table[s].key != f.key) s = next_slot(s, capacity_);
    InlineSlot& slot = table[s];
    if (slot.key == f.key) continue;
    slot.key = f.key;
    for (int c = 0; c < last; ++c) slot.diff[c] = to_half(f.w[c] - f.w[last]);
    inline_weights_.push_back(f);
    ++n_features_;
    // Counts a weight for every class, zeros included, unlike the sparse form, which counts listed
    // entries only.
    n_weights_ += static_cast<size_t>(n_classes_);
  }
  // Sorted so that for_each_feature can walk this list directly in key order.
  std::sort(inline_weights_.begin(), inline_weights_.end(),
            [](const InlineFeature& a, const InlineFeature& b) { return a.key < b.key; });
  inline_weights_.shrink_to_fit();
}

// Probes stop after one pass over the table: a damaged file may have no
// empty slot to end them.
void LinearModel::score_inline(const uint64_t* feats, size_t n, float* scores) const {
  const float* half = half_table();
  const InlineSlot* table = inline_table_.data();
  uint32_t keys[kBatch], pos[kBatch];
  float total[kInlineClasses - 1] = {};
  for (size_t first = 0; first < n; first += kBatch) {
    size_t m = std::min(kBatch, n - first);
    // The first pass only computes home slots and starts their cache loads; the second probes.
    // Merging the two would make each probe wait for its own miss.
    for (size_t k = 0; k < m; ++k) {
      keys[k] = feature_key(feats[first + k]);
      pos[k] = slot_of(keys[k], capacity_);
      __builtin_prefetch(&table[pos[k]]);
    }
    for (size_t k = 0; k < m; ++k) {
      uint32_t s = pos[k];
      for (uint32_t probes = 0; probes < capacity_; ++probes, s = next_slot(s, capacity_)) {
        const InlineSlot& slot = table[s];
        if (slot.key == keys[k]) {
          for (int c = 0; c < kInlineClasses - 1; ++c) total[c] += half[slot.diff[c]];
          break;
        }
        if (slot.key == 0) break;
      }
    }
  }
  for (int c = 0; c + 1 < n_classes_; ++c) scores[c] += total[c];
}

// Works in three passes per batch: prefetch the home slots, probe them and prefetch the rows
// found, then add the weights. Hits are kept in feature order, so the floating-point sums are
// formed in the same order as in score_sparse_read.
void LinearModel::score_sparse(const uint64_t* feats, size_t n, float* scores) const {
  const Slot* table = table_.data();
  const Weight* weights = weights_.data();
  const size_t n_stored = weights_.size();
  const auto n_classes = static_cast<uint16_t>(n_classes_);
  uint32_t keys[kBatch], pos[kBatch];
  const Slot* found[kBatch];
  for (size_t first = 0; first < n; first += kBatch) {
    size_t m = std::min(kBatch, n - first);
    for (size_t k = 0; k < m; ++k) {
      keys[k] = feature_key(feats[first + k]);
      pos[k] = slot_of(keys[k], capacity_);
      __builtin_prefetch(&table[pos[k]]);
    }
    size_t hits = 0;
    for (size_t k = 0; k < m; ++k) {
      uint32_t s = pos[k];
      for (uint32_t probes = 0; probes < capacity_; ++probes, s = next_slot(s, capacity_)) {
        const Slot& slot = table[s];
        if (slot.key == keys[k]) {
          // Compares by subtraction because start + count could wrap around in 32 bits and pass
          // the test.
          if (slot.start > n_stored || slot.count > n_stored - slot.start) break;  // damaged: no weights
          found[hits++] = &slot;
          // rows of frequent features span several cache lines
          const char* row = reinterpret_cast<const char*>(weights + slot.start);
          // A Weight takes 8 bytes, so 256 bytes cover the first 32 entries of a row, one prefetch
          // per 64 bytes.
          const size_t bytes = std::min<size_t>(slot.count * sizeof(Weight), 256);
          for (size_t off = 0; off < bytes; off += 64) __builtin_prefetch(row + off);
          break;
        }
        if (slot.key == 0) break;
      }
    }
    for (size_t k = 0; k < hits; ++k) {
      const Weight* w = weights + found[k]->start;
      for (uint32_t j = 0; j < found[k]->count; ++j)
        if (w[j].cls < n_classes) scores[w[j].cls] += w[j].w;
    }
  }
}

void LinearModel::score(const uint64_t* feats, size_t n, float* scores) const {
  // An empty model leaves the scores as they are. This also covers a default-constructed model,
  // which has capacity 0 and no table to probe.
  if (n_features_ == 0) return;
  if (is_inline()) {
    if (inline_table_.reads_file()) score_inline_read(feats, n, scores);
    else score_inline(feats, n, scores);
  } else if (table_.reads_file()) {
    score_sparse_read(feats, n, scores);
  } else {
    score_sparse(feats, n, scores);
  }
}

// Visits features in key order, not slot order, since slot order changes with the capacity. The
// two vectors passed to fn are reused for the next feature, so fn must copy what it wants to keep.
// In the inline form zero weights are left out, and a feature may arrive with empty lists.
template <class Fn>
void LinearModel::for_each_feature(Fn&& fn) const {
  std::vector<uint8_t> classes;
  std::vector<float> weights;
  auto by_key = [](const auto& table) {
    std::vector<std::pair<uint32_t, uint32_t>> order;  // (key, slot)
    for (uint32_t s = 0; s < table.size(); ++s)
      if (table[s].key != 0) order.emplace_back(table[s].key, s);
    std::sort(order.begin(), order.end());
    return order;
  };
  if (is_inline()) {
    // Weights kept aside mean the model was built in memory, so the full values are used; an empty
    // table means there is nothing to visit.
    if (!inline_weights_.empty() || inline_table_.empty()) {
      for (const InlineFeature& f : inline_weights_) {  // sorted by key
        classes.clear();
        weights.clear();
        for (int c = 0; c < n_classes_; ++c)
          if (f.w[c] != 0.0f) {
            classes.push_back(static_cast<uint8_t>(c));
            weights.push_back(f.w[c]);
          }
        fn(f.key, classes, weights);
      }
      return;
    }
    // A loaded model knows the differences to the last class only: they are
    // its weights, with the last class at zero (the same choices).
    const float* half = half_table();
    for (const auto& [key, s] : by_key(inline_table_)) {
      classes.clear();
      weights.clear();
      for (int c = 0; c + 1 < n_classes_; ++c) {
        float w = half[inline_table_[s].diff[c]];
        if (w != 0.0f) {
          classes.push_back(static_cast<uint8_t>(c));
          weights.push_back(w);
        }
      }
      fn(key, classes, weights);
    }
    return;
  }
  for (const auto& [key, s] : by_key(table_)) {
    classes.clear();
    weights.clear();
    const Slot& slot = table_[s];
    for (uint32_t j = 0; j < slot.count; ++j) {
      classes.push_back(static_cast<uint8_t>(weights_[slot.start + j].cls));
      weights.push_back(weights_[slot.start + j].w);
    }
    fn(key, classes, weights);
  }
}

// Class numbers must be below n_classes: the inline branch uses them directly as an index into
// three weights. Classes a feature does not list stay at zero there, while the sparse branch
// stores just the listed ones.
LinearModel LinearModel::build(int n_classes, const std::vector<std::pair<uint32_t, std::vector<Entry>>>& features) {
  LinearModel m;
  m.n_classes_ = n_classes;
  if (m.is_inline()) {
    std::vector<InlineFeature> inline_features;
    inline_features.reserve(features.size());
    for (const auto& [key, entries] : features) {
      InlineFeature f{key, {}};
      for (const auto& e : entries) f.w[e.cls] = e.weight;
      inline_features.push_back(f);
    }
    m.fill_inline(inline_features);
    return m;
  }
  m.init_table(features.size());
  m.weights_.edit().reserve(features.size() * 2);
  std::vector<uint8_t> classes;
  std::vector<float> weights;
  for (const auto& [key, entries] : features) {
    classes.clear();
    weights.clear();
    for (const auto& e : entries) {
      classes.push_back(e.cls);
      weights.push_back(e.weight);
    }
    m.insert(key, classes.data(), weights.data(), entries.size());
  }
  m.weights_.edit().shrink_to_fit();
  return m;
}

// A weight equal to the threshold stays: with 0.1, the weights 0.05 and -0.3 leave only -0.3. For
// an inline model that was loaded, the threshold applies to the differences to the last class, as
// the separate weights are no longer known.
LinearModel LinearModel::pruned(float threshold) const {
  std::vector<std::pair<uint32_t, std::vector<Entry>>> features;
  for_each_feature([&](uint32_t key, const std::vector<uint8_t>& classes, const std::vector<float>& weights) {
    std::vector<Entry> kept;
    for (size_t j = 0; j < classes.size(); ++j)
      if (std::fabs(weights[j]) >= threshold) kept.push_back({classes[j], weights[j]});
    if (!kept.empty()) features.emplace_back(key, std::move(kept));
  });
  return build(n_classes_, features);
}

// A round trip through half precision for each weight, followed by a rebuild. Features are kept
// even if a tiny weight turns into zero.
LinearModel LinearModel::rounded() const {
  std::vector<std::pair<uint32_t, std::vector<Entry>>> features;
  features.reserve(n_features_);
  for_each_feature([&](uint32_t key, const std::vector<uint8_t>& classes, const std::vector<float>& weights) {
    std::vector<Entry> entries;
    for (size_t j = 0; j < classes.size(); ++j) entries.push_back({classes[j], from_half(to_half(weights[j]))});
    features.emplace_back(key, std::move(entries));
  });
  return build(n_classes_, features);
}

void LinearModel::save(ByteWriter& w) const {
  // Mapped tables are written as they stand; only a model built in memory goes through rounding
  // first.
  const bool as_loaded = is_inline() ? inline_table_.is_mapped() : table_.is_mapped();
  if (as_loaded || n_features_ == 0) write_tables(w);
  else rounded().write_tables(w);
}

// The order of fields is the file format, and load reads them in the same order. The counts come
// first because the class count selects the layout and the others give the table lengths.
void LinearModel::write_tables(ByteWriter& w) const {
  w.varint(static_cast<uint64_t>(n_classes_));
  w.varint(n_features_);
  w.varint(n_weights_);
  w.varint(capacity_);
  if (is_inline()) {
    w.table(inline_table_);
  } else {
    w.table(table_);
    w.table(weights_);
  }
}

LinearModel LinearModel::load(ByteReader& r) {
  LinearModel m;
  m.n_classes_ = static_cast<int>(r.count(256));
  m.n_features_ = r.count(size_t{1} << 31);
  m.n_weights_ = r.count(size_t{1} << 32);
  m.capacity_ = static_cast<uint32_t>(r.count(UINT32_MAX));
  // At least one slot must be free, as in a table built by init_table. A model without features
  // passes even with capacity 0.
  if (m.n_features_ > 0 && m.n_features_ >= m.capacity_) r.fail("bad weight table size");
  if (m.is_inline()) {
    m.inline_table_ = r.table<InlineSlot, LargeTableAllocator<InlineSlot>>(m.capacity_);
  } else {
    m.table_ = r.table<Slot, LargeTableAllocator<Slot>>(m.capacity_);
    m.weights_ = r.table<Weight, LargeTableAllocator<Weight>>(m.n_weights_);
  }
  return m;
}

// Uses the current weights, not the averages, and gives every class its full weight. Unknown
// features add nothing and create no row.
void PerceptronTrainer::score(const uint64_t* feats, size_t n, float* scores) const {
  for (size_t k = 0; k < n; ++k) {
    const uint32_t* row = index_.find(feature_key(feats[k]));
    if (!row) continue;
    for (const Entry& e : rows_[*row]) scores[e.cls] += e.w;
  }
}

// keys_ and rows_ grow together, and index_ holds the shared position. The returned reference may
// dangle once a later call adds a row, so it must be used before then.
std::vector<PerceptronTrainer::Entry>& PerceptronTrainer::row_of(uint32_t key) {
  if (const uint32_t* row = index_.find(key)) return rows_[*row];
  index_.insert(key, static_cast<uint32_t>(rows_.size()));
  keys_.push_back(key);
  return rows_.emplace_back();
}

// Averages lazily: total holds the sum of w over the ticks up to stamp, and is brought up to date
// only when w changes. A weight of 1 set at tick 1 and raised to 2 at tick 4 has total 3 * 1 = 3;
// finishing at tick 6 adds 2 * 2, and 7 / 6 is the average.
void PerceptronTrainer::bump(std::vector<Entry>& entries, int cls, float delta) {
  for (Entry& e : entries) {
    if (e.cls == cls) {
      e.total += static_cast<double>(now_ - e.stamp) * e.w;
      e.stamp = now_;
      e.w += delta;
      return;
    }
  }
  // The total starts at zero because the weight was zero at all earlier ticks.
  Entry e;
  e.cls = static_cast<uint8_t>(cls);
  e.w = delta;
  e.stamp = now_;
  entries.push_back(e);
}

void PerceptronTrainer::update(const uint64_t* feats, size_t n, int truth, int guess) {
  // A correct guess changes no weights. Time moves only through tick, so the caller must tick for
  // such examples too if they are to count in the average.
  if (truth == guess) return;
  for (size_t k = 0; k < n; ++k) {
    std::vector<Entry>& row = row_of(feature_key(feats[k]));
    bump(row, truth, 1.0f);
    // A negative guess stands for no wrong class to punish, so only the true class gains.
    if (guess >= 0) bump(row, guess, -1.0f);
  }
}

LinearModel PerceptronTrainer::finish(float prune) const {
  std::vector<std::pair<uint32_t, std::vector<LinearModel::Entry>>> features;
  features.reserve(rows_.size());
  for (size_t r = 0; r < rows_.size(); ++r) {
    const uint32_t key = keys_[r];
    const std::vector<Entry>& entries = rows_[r];
    std::vector<LinearModel::Entry> kept;
    for (const Entry& e : entries) {
      // Adds the stretch since the last change without storing it, so the trainer is unchanged and
      // training could go on afterwards.
      double total = e.total + static_cast<double>(now_ - e.stamp) * e.w;
      // now_ starts at 1, so the division is defined even if tick was never called.
      auto avg = static_cast<float>(total / static_cast<double>(now_));
      if (std::fabs(avg) >= prune) kept.push_back({e.cls, avg});
    }
    if (!kept.empty()) features.emplace_back(key, std::move(kept));
  }
  // Rows are in the order features were first seen; sorting by key makes the insertion order, and
  // so the placement of colliding keys, independent of that.
  std::sort(features.begin(), features.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return LinearModel::build(n_classes_, features);
}

}  // namespace langpipe
