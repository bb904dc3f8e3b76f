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
}  // namespace

const LinearModel::Slot* LinearModel::find(uint32_t key) const {
  if (table_.empty()) return nullptr;
  for (uint32_t s = slot_of(key, mask_);; s = (s + 1) & mask_) {
    const Slot& slot = table_[s];
    if (slot.key == key) return &slot;
    if (slot.key == 0) return nullptr;
  }
}

void LinearModel::score(const uint64_t* feats, size_t n, float* scores) const {
  for (size_t k = 0; k < n; ++k) {
    const Slot* slot = find(feature_key(feats[k]));
    if (!slot) continue;
    const uint8_t* cls = classes_.data() + slot->start;
    const float* w = weights_.data() + slot->start;
    for (uint32_t j = 0; j < slot->count; ++j) scores[cls[j]] += w[j];
  }
}

LinearModel LinearModel::build(int n_classes, const std::vector<std::pair<uint32_t, std::vector<Entry>>>& features) {
  LinearModel m;
  m.n_classes_ = n_classes;
  m.n_features_ = features.size();
  uint32_t cap = 16;
  while (cap < features.size() * 2) cap <<= 1;
  m.mask_ = cap - 1;
  m.table_.assign(cap, Slot{});
  for (const auto& [key, entries] : features) {
    uint32_t s = slot_of(key, m.mask_);
    while (m.table_[s].key != 0 && m.table_[s].key != key) s = (s + 1) & m.mask_;
    Slot& slot = m.table_[s];
    if (slot.key == key) continue;  // duplicate key: keep the first
    slot.key = key;
    slot.start = static_cast<uint32_t>(m.weights_.size());
    slot.count = static_cast<uint32_t>(entries.size());
    for (const auto& e : entries) {
      m.classes_.push_back(e.cls);
      m.weights_.push_back(e.weight);
    }
  }
  return m;
}

// File form: classes, features sorted by key (delta-coded), weights as
// half-precision floats.
void LinearModel::save(ByteWriter& w) const {
  std::vector<const Slot*> slots;
  for (const Slot& s : table_)
    if (s.key != 0) slots.push_back(&s);
  std::sort(slots.begin(), slots.end(), [](const Slot* a, const Slot* b) { return a->key < b->key; });
  w.varint(static_cast<uint64_t>(n_classes_));
  w.varint(slots.size());
  uint32_t prev = 0;
  for (const Slot* s : slots) {
    w.varint(s->key - prev);
    prev = s->key;
    w.varint(s->count);
    for (uint32_t j = 0; j < s->count; ++j) {
      w.pod<uint8_t>(classes_[s->start + j]);
      w.pod<uint16_t>(to_half(weights_[s->start + j]));
    }
  }
}

LinearModel LinearModel::load(ByteReader& r) {
  // Decodes straight into the flat arrays: models hold millions of features.
  LinearModel m;
  m.n_classes_ = static_cast<int>(r.count(256));
  size_t n = r.count(size_t{1} << 28);
  m.n_features_ = n;
  uint32_t cap = 16;
  while (cap < n * 2) cap <<= 1;
  m.mask_ = cap - 1;
  m.table_.assign(cap, Slot{});
  uint64_t key = 0;
  for (size_t k = 0; k < n; ++k) {
    uint64_t delta = r.varint();
    if (delta == 0 && k > 0) r.fail("feature keys out of order");
    key += delta;
    if (key > UINT32_MAX || key == 0) r.fail("feature keys out of order");
    size_t count = r.count(static_cast<size_t>(m.n_classes_));
    auto k32 = static_cast<uint32_t>(key);
    uint32_t s = slot_of(k32, m.mask_);
    while (m.table_[s].key != 0) s = (s + 1) & m.mask_;
    m.table_[s] = Slot{k32, static_cast<uint32_t>(m.weights_.size()), static_cast<uint32_t>(count)};
    for (size_t j = 0; j < count; ++j) {
      auto cls = r.pod<uint8_t>();
      if (cls >= m.n_classes_) r.fail("class index out of range");
      float w = from_half(r.pod<uint16_t>());
      if (!std::isfinite(w)) r.fail("weight out of range");
      m.classes_.push_back(cls);
      m.weights_.push_back(w);
    }
  }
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
