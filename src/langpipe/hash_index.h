// A flat open-addressing map from 64-bit hashes to small integers: the
// lookup tables the components consult per token (word lists, tag
// dictionaries, lemma and feature tables) are keyed by the hash of their
// text, so a lookup hashes a string view and never builds a string.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace langpipe {

class HashIndex {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void reserve(size_t n) {
    if (n * 2 <= slots_.size()) return;
    size_t cap = 16;
    while (cap < n * 2) cap <<= 1;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(cap, Slot{});
    mask_ = cap - 1;
    size_ = 0;
    for (const Slot& s : old)
      if (s.key != 0) insert_mixed(s.key, s.value);
  }
  // Adds or replaces the value of `key`.
  void insert(uint64_t key, uint32_t value) {
    if ((size_ + 1) * 2 > slots_.size()) reserve(size_ + 1 > 8 ? (size_ + 1) * 2 : 16);
    insert_mixed(fix(key), value);
  }
  const uint32_t* find(uint64_t key) const {
    if (size_ == 0) return nullptr;
    key = fix(key);
    for (size_t s = key & mask_;; s = (s + 1) & mask_) {
      if (slots_[s].key == key) return &slots_[s].value;
      if (slots_[s].key == 0) return nullptr;
    }
  }
  bool contains(uint64_t key) const { return find(key) != nullptr; }

 private:
  struct Slot {
    uint64_t key = 0;
    uint32_t value = 0;
  };
  // Spreads the bits (keys may be weak hashes) and keeps 0 for empty slots.
  static uint64_t fix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return k == 0 ? 1 : k;
  }
  // `key` has been through fix() already.
  void insert_mixed(uint64_t key, uint32_t value) {
    for (size_t s = key & mask_;; s = (s + 1) & mask_) {
      if (slots_[s].key == key) {
        slots_[s].value = value;
        return;
      }
      if (slots_[s].key == 0) {
        slots_[s] = Slot{key, value};
        ++size_;
        return;
      }
    }
  }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace langpipe
