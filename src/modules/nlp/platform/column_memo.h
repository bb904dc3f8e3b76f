// Derived data of some columns of a frame (the names of a schema's
// attributes read into words, the labels folded), built once and reused while
// a frame holds the same values in those columns. Every ask reads the same
// schema frames again, and deriving from them cost more than comparing them:
// an entry is found by the columns' exact values (no hash that could
// collide), so a changed or another frame builds its own; a frame shared
// read-only (shared_frames.h) is found by its identity once its entry is
// known. A few entries are kept, the least recently used going first.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/platform/frame.h"
#include "modules/nlp/platform/shared_frames.h"

namespace zembrota {

template <class T>
class ColumnMemo {
 public:
  // `columns`: the columns `build` reads (a missing one counts as such).
  explicit ColumnMemo(std::vector<std::string> columns, std::size_t capacity = 4)
      : columns_(std::move(columns)), capacity_(capacity) {}

  std::shared_ptr<const T> get(const Frame& frame, const std::function<T()>& build) {
    const std::weak_ptr<const Frame> shared = shared_frame_of(frame);
    {
      std::lock_guard lock(mutex_);
      if (!shared.expired())
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
          if (it->shared.lock().get() == &frame) {
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().value;
          }
      for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!holds_the_same(frame, it->values)) continue;
        if (!shared.expired()) it->shared = shared;
        entries_.splice(entries_.begin(), entries_, it);
        return entries_.front().value;
      }
    }
    auto value = std::make_shared<const T>(build());
    Entry entry{values_of(frame), value, shared};
    std::lock_guard lock(mutex_);
    entries_.push_front(std::move(entry));
    while (entries_.size() > capacity_) entries_.pop_back();
    return value;
  }

 private:
  using Columns = std::vector<std::optional<std::vector<Value>>>;
  struct Entry {
    Columns values;
    std::shared_ptr<const T> value;
    // The shared read-only frame last found holding these values.
    std::weak_ptr<const Frame> shared;
  };

  Columns values_of(const Frame& frame) const {
    Columns out;
    for (const auto& name : columns_)
      out.push_back(frame.has_column(name) ? std::optional(frame.column(name)) : std::nullopt);
    return out;
  }

  bool holds_the_same(const Frame& frame, const Columns& kept) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const bool has = frame.has_column(columns_[i]);
      if (has != kept[i].has_value()) return false;
      if (has && !identical(frame.column(columns_[i]), *kept[i])) return false;
    }
    return true;
  }

  // The same kinds and values (1 and 1.0 or true differ here). Texts, nearly
  // every cell of a schema frame, are compared in place.
  static bool identical(const std::vector<Value>& a, const std::vector<Value>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].kind() != b[i].kind()) return false;
      if (a[i].is_text() ? a[i].as_text() != b[i].as_text() : !(a[i] == b[i])) return false;
    }
    return true;
  }

  const std::vector<std::string> columns_;
  const std::size_t capacity_;
  std::mutex mutex_;
  std::list<Entry> entries_;
};

}  // namespace zembrota
