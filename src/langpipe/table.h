// A read-only array of fixed-width records that a component either built
// itself (training, tests) or found in a model file it maps. A mapped table
// is a view that keeps the mapping alive, so loading copies nothing and
// copies of a loaded component share the same pages.
//
// A table of a mapped file can also hand out a few records at a time read
// from the file (`records`), so that a process that probes a large table
// only a few thousand times never maps its pages (see ModelBytes::read).
#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace langpipe {

class ModelBytes;
// Defined with ModelBytes (model_io.cpp): `n` bytes at `at`, a pointer into
// `bytes`, either in place or copied into `out`.
const char* read_model_bytes(const ModelBytes& bytes, const char* at, size_t n, char* out);
bool model_bytes_read_from_file(const ModelBytes& bytes);

template <class T, class Alloc = std::allocator<T>>
class Table {
  static_assert(std::is_trivially_copyable_v<T>, "tables hold fixed-width records");

 public:
  Table() = default;
  Table(std::vector<T, Alloc> owned) : owned_(std::move(owned)) {}
  // A view of `n` records at `data`, valid while `keep` lives.
  Table(const T* data, size_t n, std::shared_ptr<const void> keep) : view_(data), view_size_(n), keep_(std::move(keep)) {}
  // A view of `n` records of the model bytes `source`, which it keeps alive.
  Table(const T* data, size_t n, std::shared_ptr<const ModelBytes> source)
      : view_(data), view_size_(n), source_(source.get()), keep_(std::move(source)) {}

  const T* data() const { return keep_ ? view_ : owned_.data(); }
  size_t size() const { return keep_ ? view_size_ : owned_.size(); }
  bool empty() const { return size() == 0; }
  const T& operator[](size_t k) const { return data()[k]; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  bool is_mapped() const { return keep_ != nullptr; }

  // Whether `records` reads the table's file now rather than its mapping.
  bool reads_file() const { return keep_ && source_ && model_bytes_read_from_file(*source_); }
  // Records [k, k + n) (k + n <= size()): a pointer into the table, or into
  // `scratch` (room for n records) when they were read from its file.
  const T* records(size_t k, size_t n, T* scratch) const {
    if (!keep_ || !source_) return data() + k;  // built in memory (or moved from)
    return reinterpret_cast<const T*>(read_model_bytes(*source_, reinterpret_cast<const char*>(view_ + k), n * sizeof(T),
                                                       reinterpret_cast<char*>(scratch)));
  }

  // The records as a vector to change; a view is copied first.
  std::vector<T, Alloc>& edit() {
    if (keep_) {
      owned_.assign(view_, view_ + view_size_);
      keep_.reset();
      source_ = nullptr;
      view_ = nullptr;
      view_size_ = 0;
    }
    return owned_;
  }

 private:
  std::vector<T, Alloc> owned_;
  const T* view_ = nullptr;
  size_t view_size_ = 0;
  const ModelBytes* source_ = nullptr;  // kept alive by keep_
  std::shared_ptr<const void> keep_;
};

}  // namespace langpipe
