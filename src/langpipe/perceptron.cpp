#include "langpipe/perceptron.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace langpipe {

namespace {

// IEEE half precision: keeps each weight's relative precision (a shared
// integer scale would zero the many small weights of rare features).
uint16_t to_half(float f) {
  uint32_t x;
  std::memcpy(&x, &f, 4);
  uint32_t sign = (x >> 16) & 0x8000;
  int32_t exp = static_cast<int32_t>((x >> 23) & 0xFF) - 127 + 15;
  uint32_t mant = x & 0x7FFFFF;
  if (exp <= 0) {
    if (exp < -10) return static_cast<uint16_t>(sign);
    mant |= 0x800000;
    uint32_t shift = static_cast<uint32_t>(14 - exp);
    uint32_t half = mant >> shift;
    if ((mant >> (shift - 1)) & 1) ++half;
    return static_cast<uint16_t>(sign | half);
  }
  if (exp >= 31) return static_cast<uint16_t>(sign | 0x7BFF);  // clamp to the largest finite half
  uint32_t half = sign | (static_cast<uint32_t>(exp) << 10) | (mant >> 13);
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

inline uint32_t slot_of(uint32_t key, uint32_t mask) { return (key * 2654435761u) & mask; }

// Features scored per batch: enough to keep many cache misses in flight.
constexpr size_t kBatch = 64;
}  // namespace

void LinearModel::init_table(size_t n_features) {
  uint32_t cap = 16;
  while (cap < n_features * 2) cap <<= 1;
  mask_ = cap - 1;
  n_features_ = 0;
  n_weights_ = 0;
  table_.clear();
  weights_.clear();
  inline_table_.clear();
  if (is_inline()) inline_table_.assign(cap, InlineSlot{});
  else table_.assign(cap, Slot{});
}

void LinearModel::insert(uint32_t key, const uint8_t* classes, const float* weights, size_t count) {
  if (is_inline()) {
    uint32_t s = slot_of(key, mask_);
    while (inline_table_[s].key != 0 && inline_table_[s].key != key) s = (s + 1) & mask_;
    InlineSlot& slot = inline_table_[s];
    if (slot.key == key) return;  // duplicate key: keep the first
    slot.key = key;
    for (size_t j = 0; j < count; ++j) slot.w[classes[j]] = weights[j];
  } else {
    uint32_t s = slot_of(key, mask_);
    while (table_[s].key != 0 && table_[s].key != key) s = (s + 1) & mask_;
    Slot& slot = table_[s];
    if (slot.key == key) return;
    slot = Slot{key, static_cast<uint32_t>(weights_.size()), static_cast<uint32_t>(count)};
    for (size_t j = 0; j < count; ++j) weights_.push_back({classes[j], weights[j]});
  }
  ++n_features_;
  n_weights_ += count;
}

void LinearModel::score_inline(const uint64_t* feats, size_t n, float* scores) const {
  uint32_t keys[kBatch], pos[kBatch];
  const size_t width = static_cast<size_t>(n_classes_);
  for (size_t first = 0; first < n; first += kBatch) {
    size_t m = std::min(kBatch, n - first);
    for (size_t k = 0; k < m; ++k) {
      keys[k] = feature_key(feats[first + k]);
      pos[k] = slot_of(keys[k], mask_);
      __builtin_prefetch(&inline_table_[pos[k]]);
    }
    for (size_t k = 0; k < m; ++k) {
      for (uint32_t s = pos[k];; s = (s + 1) & mask_) {
        const InlineSlot& slot = inline_table_[s];
        if (slot.key == keys[k]) {
          for (size_t j = 0; j < width; ++j) scores[j] += slot.w[j];
          break;
        }
        if (slot.key == 0) break;
      }
    }
  }
}

void LinearModel::score_sparse(const uint64_t* feats, size_t n, float* scores) const {
  uint32_t keys[kBatch], pos[kBatch];
  const Slot* found[kBatch];
  for (size_t first = 0; first < n; first += kBatch) {
    size_t m = std::min(kBatch, n - first);
    for (size_t k = 0; k < m; ++k) {
      keys[k] = feature_key(feats[first + k]);
      pos[k] = slot_of(keys[k], mask_);
      __builtin_prefetch(&table_[pos[k]]);
    }
    size_t hits = 0;
    for (size_t k = 0; k < m; ++k) {
      for (uint32_t s = pos[k];; s = (s + 1) & mask_) {
        const Slot& slot = table_[s];
        if (slot.key == keys[k]) {
          found[hits++] = &slot;
          __builtin_prefetch(&weights_[slot.start]);
          break;
        }
        if (slot.key == 0) break;
      }
    }
    for (size_t k = 0; k < hits; ++k) {
      const Weight* w = weights_.data() + found[k]->start;
      for (uint32_t j = 0; j < found[k]->count; ++j) scores[w[j].cls] += w[j].w;
    }
  }
}

void LinearModel::score(const uint64_t* feats, size_t n, float* scores) const {
  if (n_features_ == 0) return;
  if (is_inline()) score_inline(feats, n, scores);
  else score_sparse(feats, n, scores);
}

template <class Fn>
void LinearModel::for_each_feature(Fn&& fn) const {
  std::vector<std::pair<uint32_t, uint32_t>> order;  // (key, slot)
  order.reserve(n_features_);
  if (is_inline()) {
    for (uint32_t s = 0; s < inline_table_.size(); ++s)
      if (inline_table_[s].key != 0) order.emplace_back(inline_table_[s].key, s);
  } else {
    for (uint32_t s = 0; s < table_.size(); ++s)
      if (table_[s].key != 0) order.emplace_back(table_[s].key, s);
  }
  std::sort(order.begin(), order.end());
  std::vector<uint8_t> classes;
  std::vector<float> weights;
  for (const auto& [key, s] : order) {
    classes.clear();
    weights.clear();
    if (is_inline()) {
      for (int c = 0; c < n_classes_; ++c)
        if (inline_table_[s].w[c] != 0.0f) {
          classes.push_back(static_cast<uint8_t>(c));
          weights.push_back(inline_table_[s].w[c]);
        }
    } else {
      const Slot& slot = table_[s];
      for (uint32_t j = 0; j < slot.count; ++j) {
        classes.push_back(static_cast<uint8_t>(weights_[slot.start + j].cls));
        weights.push_back(weights_[slot.start + j].w);
      }
    }
    fn(key, classes, weights);
  }
}

LinearModel LinearModel::build(int n_classes, const std::vector<std::pair<uint32_t, std::vector<Entry>>>& features) {
  LinearModel m;
  m.n_classes_ = n_classes;
  m.init_table(features.size());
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
  return m;
}

// File form: classes, features sorted by key (delta-coded), weights as
// half-precision floats.
void LinearModel::save(ByteWriter& w) const {
  w.varint(static_cast<uint64_t>(n_classes_));
  w.varint(n_features_);
  uint32_t prev = 0;
  for_each_feature([&](uint32_t key, const std::vector<uint8_t>& classes, const std::vector<float>& weights) {
    w.varint(key - prev);
    prev = key;
    w.varint(classes.size());
    for (size_t j = 0; j < classes.size(); ++j) {
      w.pod<uint8_t>(classes[j]);
      w.pod<uint16_t>(to_half(weights[j]));
    }
  });
}

LinearModel LinearModel::load(ByteReader& r) {
  LinearModel m;
  m.n_classes_ = static_cast<int>(r.count(256));
  size_t n = r.count(size_t{1} << 28);
  m.init_table(n);
  if (!m.is_inline()) m.weights_.reserve(n * 2);
  uint64_t key = 0;
  uint8_t classes[256];
  float weights[256];
  for (size_t k = 0; k < n; ++k) {
    uint64_t delta = r.varint();
    if (delta == 0 && k > 0) r.fail("feature keys out of order");
    key += delta;
    if (key > UINT32_MAX || key == 0) r.fail("feature keys out of order");
    size_t count = r.count(static_cast<size_t>(m.n_classes_));
    for (size_t j = 0; j < count; ++j) {
      classes[j] = r.pod<uint8_t>();
      if (classes[j] >= m.n_classes_) r.fail("class index out of range");
      weights[j] = from_half(r.pod<uint16_t>());
      if (!std::isfinite(weights[j])) r.fail("weight out of range");
    }
    m.insert(static_cast<uint32_t>(key), classes, weights, count);
  }
  m.weights_.shrink_to_fit();
  return m;
}

void PerceptronTrainer::score(const uint64_t* feats, size_t n, float* scores) const {
  for (size_t k = 0; k < n; ++k) {
    auto it = weights_.find(feature_key(feats[k]));
    if (it == weights_.end()) continue;
    for (const Entry& e : it->second) scores[e.cls] += e.w;
  }
}

void PerceptronTrainer::bump(uint32_t key, int cls, float delta) {
  auto& entries = weights_[key];
  for (Entry& e : entries) {
    if (e.cls == cls) {
      e.total += static_cast<double>(now_ - e.stamp) * e.w;
      e.stamp = now_;
      e.w += delta;
      return;
    }
  }
  Entry e;
  e.cls = static_cast<uint8_t>(cls);
  e.w = delta;
  e.stamp = now_;
  entries.push_back(e);
}

void PerceptronTrainer::update(const uint64_t* feats, size_t n, int truth, int guess) {
  if (truth == guess) return;
  for (size_t k = 0; k < n; ++k) {
    uint32_t key = feature_key(feats[k]);
    bump(key, truth, 1.0f);
    if (guess >= 0) bump(key, guess, -1.0f);
  }
}

LinearModel PerceptronTrainer::finish(float prune) const {
  std::vector<std::pair<uint32_t, std::vector<LinearModel::Entry>>> features;
  features.reserve(weights_.size());
  for (const auto& [key, entries] : weights_) {
    std::vector<LinearModel::Entry> kept;
    for (const Entry& e : entries) {
      double total = e.total + static_cast<double>(now_ - e.stamp) * e.w;
      auto avg = static_cast<float>(total / static_cast<double>(now_));
      if (std::fabs(avg) >= prune) kept.push_back({e.cls, avg});
    }
    if (!kept.empty()) features.emplace_back(key, std::move(kept));
  }
  std::sort(features.begin(), features.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return LinearModel::build(n_classes_, features);
}

}  // namespace langpipe
