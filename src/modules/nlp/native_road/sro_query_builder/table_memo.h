// Derived data of a shared, read-only table (a synonyms table), built once per
// table object and key and reused while the table lives. The table is held
// weakly: when it is gone, its entries expire, and a new table that happens to
// reuse the address finds the entry expired and builds its own.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder::detail {

template <class T>
class TableMemo {
 public:
  std::shared_ptr<const T> get(const std::shared_ptr<const Frame>& table, const std::string& key,
                               const std::function<T(const Frame&)>& build) {
    const Frame* address = table.get();
    std::string full_key(reinterpret_cast<const char*>(&address), sizeof address);
    full_key += key;
    {
      std::lock_guard lock(mutex_);
      if (auto it = entries_.find(full_key); it != entries_.end()) {
        if (auto held = it->second.table.lock(); held && held.get() == address) return it->second.value;
        entries_.erase(it);
      }
    }
    auto value = std::make_shared<const T>(build(*table));
    std::lock_guard lock(mutex_);
    if (entries_.size() >= kPurgeAt) purge_expired();
    entries_[full_key] = {table, value};
    return value;
  }

  // The value built for the table at `address` under `key`, when one was
  // built and that table still lives; none otherwise. For callers that hold
  // the table by reference only: a live entry can only be that very object.
  std::shared_ptr<const T> find(const Frame* address, const std::string& key) {
    std::string full_key(reinterpret_cast<const char*>(&address), sizeof address);
    full_key += key;
    std::lock_guard lock(mutex_);
    auto it = entries_.find(full_key);
    if (it == entries_.end()) return nullptr;
    auto held = it->second.table.lock();
    return held && held.get() == address ? it->second.value : nullptr;
  }

  std::size_t size() {
    std::lock_guard lock(mutex_);
    purge_expired();
    return entries_.size();
  }

 private:
  struct Held {
    std::weak_ptr<const Frame> table;
    std::shared_ptr<const T> value;
  };
  static constexpr std::size_t kPurgeAt = 64;

  void purge_expired() {
    for (auto it = entries_.begin(); it != entries_.end();)
      it = it->second.table.expired() ? entries_.erase(it) : std::next(it);
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Held> entries_;
};

}  // namespace zembrota::sro_query_builder::detail
