// A list shared by the copies of the value holding it until one of them
// changes it: the column names and levels of a table are the same in every
// filtered, sorted or sliced copy of it, and copying them cost more than the
// rows such a copy keeps. Read through the const view; write through edit(),
// which gives this holder its own list first when another holds it too.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace zembrota {

template <class T>
class SharedList {
 public:
  SharedList() = default;

  const std::vector<T>& items() const { return items_ ? *items_ : none(); }
  std::size_t size() const { return items().size(); }
  bool empty() const { return items().empty(); }
  const T& operator[](std::size_t i) const { return (*items_)[i]; }
  const T& at(std::size_t i) const { return items().at(i); }
  auto begin() const { return items().begin(); }
  auto end() const { return items().end(); }

  std::vector<T>& edit() {
    if (!items_) {
      items_ = std::make_shared<std::vector<T>>();
    } else if (items_.use_count() != 1) {
      items_ = std::make_shared<std::vector<T>>(*items_);
    } else {
      // The last other holder let go: its reads come before this write.
      std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *items_;
  }

  friend bool operator==(const SharedList& a, const SharedList& b) { return a.items() == b.items(); }

 private:
  static const std::vector<T>& none() {
    static const std::vector<T> empty_list;
    return empty_list;
  }

  std::shared_ptr<std::vector<T>> items_;
};

}  // namespace zembrota
