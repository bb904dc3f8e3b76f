// A flat open-addressing map from 64-bit hashes to small integers: the
// lookup tables the components consult per token (word lists, tag
// dictionaries, lemma and feature tables) are keyed by the hash of their
// text, so a lookup hashes a string view and never builds a string. The
// slots are fixed-width records, saved as they lie and used in place from a
// mapped model file.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "langpipe/model_io.h"
#include "langpipe/table.h"

namespace langpipe {

class HashIndex {
 public:
  struct Slot {
    uint64_t key = 0;  // mixed (see fix); 0 marks an empty slot
    uint32_t value = 0;
    uint32_t unused = 0;  // written as zero
  };

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void reserve(size_t n) {
    if (n * 2 <= slots_.size()) return;
    std::vector<Slot> old(slots_.begin(), slots_.end());
    std::vector<Slot>& slots = slots_.edit();
    slots.assign(capacity_for(n), Slot{});
    mask_ = slots.size() - 1;
    size_ = 0;
    for (const Slot& s : old)
      if (s.key != 0) insert_mixed(s.key, s.value);
  }
  // Adds or replaces the value of `key` (a loaded index is copied first).
  void insert(uint64_t key, uint32_t value) {
    if ((size_ + 1) * 2 > slots_.size()) reserve(size_ + 1 > 8 ? (size_ + 1) * 2 : 16);
    slots_.edit();
    insert_mixed(fix(key), value);
  }
  // The value of `key`, or null. Values are what the builder stored; a
  // component checks them against its own tables before using one as an
  // index (a loaded file is trusted for its checksum only).
  const uint32_t* find(uint64_t key) const {
    if (size_ == 0) return nullptr;
    key = fix(key);
    const Slot* slots = slots_.data();
    // at most one pass over the table, even over a damaged file with no empty slot
    for (size_t s = key & mask_, n = 0; n <= mask_; s = (s + 1) & mask_, ++n) {
      if (slots[s].key == key) return &slots[s].value;
      if (slots[s].key == 0) return nullptr;
    }
    return nullptr;
  }
  bool contains(uint64_t key) const { return find(key) != nullptr; }
  // Whether both hold the same keys (values aside).
  bool same_keys(const HashIndex& o) const { return sorted_entries(true) == o.sorted_entries(true); }

  // The file form: entries in the slots of a table rebuilt from the sorted
  // keys, so that the same contents always give the same bytes.
  void save(ByteWriter& w) const {
    auto entries = sorted_entries(false);
    std::vector<Slot> slots(entries.empty() ? 0 : capacity_for(entries.size()));
    const size_t mask = slots.empty() ? 0 : slots.size() - 1;
    for (const auto& [key, value] : entries) {
      size_t s = key & mask;
      while (slots[s].key != 0) s = (s + 1) & mask;
      slots[s] = Slot{key, value, 0};
    }
    w.varint(entries.size());
    w.varint(slots.size());
    w.table(slots.data(), slots.size());
  }
  static HashIndex load(ByteReader& r) {
    HashIndex h;
    h.size_ = r.count(size_t{1} << 31);
    size_t cap = r.count(size_t{1} << 32);
    if ((cap & (cap - 1)) != 0 || (cap == 0) != (h.size_ == 0) || h.size_ >= std::max<size_t>(cap, 1))
      r.fail("bad hash table size");
    h.slots_ = r.table<Slot>(cap);
    h.mask_ = cap == 0 ? 0 : cap - 1;
    return h;
  }

 private:
  static size_t capacity_for(size_t n) {
    size_t cap = 16;
    while (cap < n * 2) cap <<= 1;
    return cap;
  }
  // Spreads the bits (keys may be weak hashes) and keeps 0 for empty slots.
  static uint64_t fix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return k == 0 ? 1 : k;
  }
  // `key` has been through fix() already; the slots are owned.
  void insert_mixed(uint64_t key, uint32_t value) {
    std::vector<Slot>& slots = slots_.edit();
    for (size_t s = key & mask_;; s = (s + 1) & mask_) {
      if (slots[s].key == key) {
        slots[s].value = value;
        return;
      }
      if (slots[s].key == 0) {
        slots[s] = Slot{key, value, 0};
        ++size_;
        return;
      }
    }
  }
  std::vector<std::pair<uint64_t, uint32_t>> sorted_entries(bool keys_only) const {
    std::vector<std::pair<uint64_t, uint32_t>> out;
    out.reserve(size_);
    for (const Slot& s : slots_)
      if (s.key != 0) out.emplace_back(s.key, keys_only ? 0 : s.value);
    std::sort(out.begin(), out.end());
    return out;
  }

  Table<Slot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace langpipe
