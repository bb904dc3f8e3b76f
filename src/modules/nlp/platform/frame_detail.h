// Internal helpers shared by the Frame sources: cell comparison and hashed
// sets of cells and row keys. Not for use outside the Frame implementation.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "modules/nlp/platform/frame.h"

namespace zembrota::detail {

// Same kind and value; NaN equals NaN. Used for frame equality.
bool same_cell(const Value& a, const Value& b);

// Key equality for grouping, joining and de-duplication: Python's == (1, 1.0
// and True are one key), and every missing cell equals every other.
bool key_equal(const Value& a, const Value& b);
std::size_t key_hash(const Value& v);

// Three-way order with missing cells after all others in both directions;
// the order of present cells follows hostkit::Value's total order.
int compare_missing_last(const Value& a, const Value& b, bool ascending);

struct KeyHash {
  std::size_t operator()(const Value& v) const { return key_hash(v); }
  std::size_t operator()(const std::vector<Value>& row) const;
};
struct KeyEq {
  bool operator()(const Value& a, const Value& b) const { return key_equal(a, b); }
  bool operator()(const std::vector<Value>& a, const std::vector<Value>& b) const;
};

class CellSet {
 public:
  // True when the value was not yet in the set.
  bool insert(const Value& v) { return set_.insert(v).second; }
  bool contains(const Value& v) const { return set_.count(v) != 0; }

 private:
  std::unordered_set<Value, KeyHash, KeyEq> set_;
};

class RowKeyCounter {
 public:
  // Counts the key; returns how often it has been added so far.
  std::size_t add(const std::vector<Value>& key) { return ++counts_[key]; }
  std::size_t count(const std::vector<Value>& key) const {
    auto it = counts_.find(key);
    return it == counts_.end() ? 0 : it->second;
  }

 private:
  std::unordered_map<std::vector<Value>, std::size_t, KeyHash, KeyEq> counts_;
};

}  // namespace zembrota::detail
