// Model files: a small header (magic, format version, component name, sizes,
// CRC-32 of the payload) followed by the xz-compressed payload. Readers check
// everything and report a damaged or truncated file as ModelError naming the
// file, never by crashing.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace langpipe {

class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `payload` compressed to `path` (atomically: temporary file + rename).
void write_model_file(const std::filesystem::path& path, std::string_view component, std::string_view payload);
// Reads and checks a file written by write_model_file; `component` must match.
std::string read_model_file(const std::filesystem::path& path, std::string_view component);

// Little-endian binary writer/reader for payloads. The reader throws
// ModelError("<what>: truncated or corrupt data") instead of reading past the end.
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
  std::string& buffer() { return out_; }

 private:
  std::string out_;
};

class ByteReader {
 public:
  ByteReader(std::string_view data, std::string what) : data_(data), what_(std::move(what)) {}
  template <class T>
  T pod() {
    static_assert(std::is_trivially_copyable_v<T>);
    need(sizeof(T));
    T v;
    std::memcpy(&v, data_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return v;
  }
  uint32_t u32() { return pod<uint32_t>(); }
  uint64_t u64() { return pod<uint64_t>(); }
  float f32() { return pod<float>(); }
  uint64_t varint();
  std::string str();
  std::string_view bytes(size_t n) {
    need(n);
    auto v = data_.substr(pos_, n);
    pos_ += n;
    return v;
  }
  std::vector<std::string> strings();
  // A count read from the file, checked against a sane maximum.
  size_t count(size_t max_allowed);
  bool at_end() const { return pos_ == data_.size(); }
  void expect_end() const;
  [[noreturn]] void fail(const std::string& why) const;

 private:
  void need(size_t n) const {
    if (n > data_.size() - pos_) fail("truncated or corrupt data");
  }
  std::string_view data_;
  size_t pos_ = 0;
  std::string what_;
};

}  // namespace langpipe
