// Model files are used where they lie: a 64-byte header (magic number,
// format version, byte order, component name, sizes, CRC-64 of the payload)
// followed by a payload of fixed-width little-endian tables, each aligned to
// 64 bytes, that a loaded component points into instead of copying them.
// Loading maps the file read-only (private: the pages are shared with every
// other process that maps it), checks the header and the checksum (read
// with read(2), so the pages the components never probe stay out of the
// process's memory) and lets the components take views of their tables.
//
// A "packed" file holds the same payload xz-compressed, for the source tree;
// the build unpacks those next to the binaries, and a packed file met
// anywhere else is unpacked once into the user's cache.
//
// Every error (missing, truncated, foreign, damaged file) is a ModelError
// naming the file and what is wrong; nothing reads past the mapping.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "langpipe/table.h"

namespace langpipe {

class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Read-only bytes that loaded tables point into: a mapping of a model file,
// or a heap copy of a payload built in memory. Starts 64-byte aligned.
//
// The large weight tables are probed at random places, and every page fault
// on a mapped file also maps the neighbouring pages the page cache holds (16
// on Linux, whatever the madvise advice): a short ask that probes a table a
// thousand times would bring all of it into the process. So a mapped file
// is first read with pread(2), a few records at a time (`read`), and used in
// place through the mapping once the process has read it often: a one-ask
// process keeps the tables out of its memory, a server maps them after its
// first asks.
class ModelBytes {
 public:
  static std::shared_ptr<const ModelBytes> copy_of(std::string_view bytes);
  // Maps `size` bytes of the open file `fd` read-only; the caller keeps `fd`
  // (the bytes keep a duplicate of it for `read`).
  static std::shared_ptr<const ModelBytes> map(int fd, size_t size, const std::string& what);
  ModelBytes(const ModelBytes&) = delete;
  ModelBytes& operator=(const ModelBytes&) = delete;
  ~ModelBytes();
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  // `n` bytes at `at` (a pointer into these bytes): copied into `out` from
  // the file, and `out` returned, while the file is read rather than used in
  // place; else `at`.
  const char* read(const char* at, size_t n, char* out) const;
  bool reads_file() const { return fd_ >= 0 && reads_.load(std::memory_order_relaxed) < kReadsBeforeMapping; }
  // Reads (from the file or copied from what was kept) before the mapping is
  // used in place: more than a one-ask process makes (a short English ask
  // about a thousand on the parser's file, a few hundred on the tagger's),
  // and few enough that a process that parses on costs about 15 ms more
  // before it maps them.
  static constexpr uint32_t kReadsBeforeMapping = 1u << 13;

 private:
  class KeptReads;
  ModelBytes() = default;
  const char* read_file(off_t offset, size_t n, char* out) const;
  const char* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
  int fd_ = -1;  // of a mapped file, for `read`
  mutable std::atomic<uint32_t> reads_{0};
  // Records read from the file, while it is read: see KeptReads.
  std::unique_ptr<KeptReads> kept_;
};

// Alignment of every table in a payload (one cache line).
inline constexpr size_t kTableAlignment = 64;

// Little-endian writer of payloads.
class ByteWriter {
 public:
  template <class T>
  void pod(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    out_.append(reinterpret_cast<const char*>(&v), sizeof(T));
  }
  void u32(uint32_t v) { pod(v); }
  void u64(uint64_t v) { pod(v); }
  void f32(float v) { pod(v); }
  void varint(uint64_t v);
  void str(std::string_view s);
  void bytes(std::string_view s) { out_.append(s); }
  void strings(const std::vector<std::string>& list);
  // A table of `n` records: padding to the next 64-byte boundary, then the
  // records as they lie in memory (their padding bytes must be zero).
  template <class T>
  void table(const T* records, size_t n) {
    static_assert(std::is_trivially_copyable_v<T>);
    align();
    out_.append(reinterpret_cast<const char*>(records), n * sizeof(T));
  }
  template <class T, class A>
  void table(const Table<T, A>& t) {
    table(t.data(), t.size());
  }
  std::string& buffer() { return out_; }

 private:
  void align() { out_.append((kTableAlignment - out_.size() % kTableAlignment) % kTableAlignment, '\0'); }
  std::string out_;
};

// Walks a payload. Scalars and short texts are read; tables are views that
// keep the bytes alive. Throws ModelError("<what>: <why>") instead of
// reading past the end.
class ByteReader {
 public:
  // Over a copy of `payload` (payloads built in memory).
  ByteReader(std::string_view payload, std::string what);
  // Over bytes [begin, end) of `bytes`; `begin` must be 64-byte aligned.
  ByteReader(std::shared_ptr<const ModelBytes> bytes, size_t begin, size_t end, std::string what);

  template <class T>
  T pod() {
    static_assert(std::is_trivially_copyable_v<T>);
    need(sizeof(T));
    T v;
    std::memcpy(&v, at(sizeof(T)), sizeof(T));
    pos_ += sizeof(T);
    return v;
  }
  uint32_t u32() { return pod<uint32_t>(); }
  uint64_t u64() { return pod<uint64_t>(); }
  float f32() { return pod<float>(); }
  uint64_t varint();
  std::string str();
  // Valid until the next read.
  std::string_view bytes(size_t n) {
    need(n);
    std::string_view v(at(n), n);
    pos_ += n;
    return v;
  }
  std::vector<std::string> strings();
  // A count read from the file, checked against a sane maximum.
  size_t count(size_t max_allowed);
  // A table of `n` records written by ByteWriter::table.
  template <class T, class Alloc = std::allocator<T>>
  Table<T, Alloc> table(size_t n) {
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(kTableAlignment % alignof(T) == 0);
    skip_to_alignment();
    if (n > (size_ - pos_) / sizeof(T)) fail("truncated or corrupt data");
    const T* records = reinterpret_cast<const T*>(base() + pos_);
    pos_ += n * sizeof(T);
    return Table<T, Alloc>(records, n, bytes_);
  }
  bool at_end() const { return pos_ == size_; }
  void expect_end() const;
  [[noreturn]] void fail(const std::string& why) const;
  const std::string& what() const { return what_; }

 private:
  const char* base() const { return bytes_->data() + begin_; }
  // The `n` bytes at the reading position (checked by need): in place, or,
  // while the file is read rather than mapped (ModelBytes::read), in a
  // window read ahead, so that the sizes and names between the tables do
  // not bring the pages around them into the process.
  const char* at(size_t n);
  void need(size_t n) const {
    if (n > size_ - pos_) fail("truncated or corrupt data");
  }
  void skip_to_alignment();
  std::shared_ptr<const ModelBytes> bytes_;
  size_t begin_ = 0, size_ = 0, pos_ = 0;
  std::string window_;
  size_t window_pos_ = 0;
  std::string what_;
};

enum class ModelFileForm {
  kMapped,  // used where it lies
  kPacked,  // xz-compressed payload, for the source tree
};

// Writes `payload` to `path` atomically: a new file renamed over the old one,
// so a process that has the old file mapped keeps reading the old contents.
void write_model_file(const std::filesystem::path& path, std::string_view component, std::string_view payload,
                      ModelFileForm form = ModelFileForm::kMapped);
// Opens, maps and checks a model file; `component` must match its header.
ByteReader open_model_file(const std::filesystem::path& path, std::string_view component);
// The payload of a model file as bytes (either form; checked).
std::string read_model_payload(const std::filesystem::path& path, std::string_view component);
// Writes the mapped form of a model file (a packed one is unpacked, a mapped
// one copied) to `out`, atomically. Returns the component's name.
std::string unpack_model_file(const std::filesystem::path& in, const std::filesystem::path& out);
// Where packed model files met outside a build are unpacked:
// $XDG_CACHE_HOME (else ~/.cache) /zembrota/langpipe.
std::filesystem::path unpacked_model_cache_dir();

}  // namespace langpipe
