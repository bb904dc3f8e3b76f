// A read-only array of fixed-width records that a component either built
// itself (training, tests) or found in a model file it maps. A mapped table
// is a view that keeps the mapping alive, so loading copies nothing and
// copies of a loaded component share the same pages.
#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace langpipe {

template <class T, class Alloc = std::allocator<T>>
class Table {
  static_assert(std::is_trivially_copyable_v<T>, "tables hold fixed-width records");

 public:
  Table() = default;
  Table(std::vector<T, Alloc> owned) : owned_(std::move(owned)) {}
  // A view of `n` records at `data`, valid while `keep` lives.
  Table(const T* data, size_t n, std::shared_ptr<const void> keep) : view_(data), view_size_(n), keep_(std::move(keep)) {}

  const T* data() const { return keep_ ? view_ : owned_.data(); }
  size_t size() const { return keep_ ? view_size_ : owned_.size(); }
  bool empty() const { return size() == 0; }
  const T& operator[](size_t k) const { return data()[k]; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  bool is_mapped() const { return keep_ != nullptr; }

  // The records as a vector to change; a view is copied first.
  std::vector<T, Alloc>& edit() {
    if (keep_) {
      owned_.assign(view_, view_ + view_size_);
      keep_.reset();
      view_ = nullptr;
      view_size_ = 0;
    }
    return owned_;
  }

 private:
  std::vector<T, Alloc> owned_;
  const T* view_ = nullptr;
  size_t view_size_ = 0;
  std::shared_ptr<const void> keep_;
};

}  // namespace langpipe
