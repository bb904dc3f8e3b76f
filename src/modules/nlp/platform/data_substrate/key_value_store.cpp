/*
 * Keeps byte values in memory under one mutex, which each operation holds from start to end, and
 * hands out copies, so no caller touches the map unlocked.
 */
#include "modules/nlp/platform/data_substrate/key_value_store.h"

namespace zembrota::data_substrate {

bool MemoryKeyValueStore::exists(std::string_view key) {
  std::lock_guard guard(lock_);
  return entries_.find(key) != entries_.end();
}

std::optional<std::string> MemoryKeyValueStore::get(std::string_view key) {
  std::lock_guard guard(lock_);
  const auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

bool MemoryKeyValueStore::setnx(std::string_view key, std::string value) {
  std::lock_guard guard(lock_);
  // A key already present keeps its first value, and order_ gains no duplicate.
  if (entries_.find(key) != entries_.end()) return false;
  entries_.emplace(std::string(key), std::move(value));
  order_.emplace_back(key);
  return true;
}

std::vector<std::string> MemoryKeyValueStore::keys_in_order_set() const {
  std::lock_guard guard(lock_);
  return order_;
}

}  // namespace zembrota::data_substrate
