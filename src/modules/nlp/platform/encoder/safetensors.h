// Read access to a safetensors file: an 8-byte little-endian header length,
// a JSON header naming each tensor's dtype, shape and byte range, then the
// raw tensor data. The file is memory-mapped and stays mapped while the
// object lives, so 32-bit float tensors are read in place without a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zembrota::encoder {

class SafetensorsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TensorInfo {
  std::string dtype;                 // "F32", "F16", "BF16", ...
  std::vector<std::int64_t> shape;
  std::size_t begin = 0, end = 0;    // byte range within the data section
  std::size_t elements() const;
};

// A tensor as 32-bit floats: either a view into the mapped file or an owned
// converted copy. Valid while the SafetensorsFile it came from lives.
struct FloatTensor {
  std::vector<std::int64_t> shape;
  const float* data = nullptr;
  std::shared_ptr<std::vector<float>> owned;  // set when converted or realigned
  std::size_t elements() const;
};

class SafetensorsFile {
 public:
  // Throws SafetensorsError for a missing, truncated or malformed file.
  explicit SafetensorsFile(const std::filesystem::path& path);
  ~SafetensorsFile();
  SafetensorsFile(const SafetensorsFile&) = delete;
  SafetensorsFile& operator=(const SafetensorsFile&) = delete;

  bool contains(const std::string& name) const { return tensors_.count(name) != 0; }
  const std::map<std::string, TensorInfo>& tensors() const { return tensors_; }
  // The tensor as floats (F32 in place when aligned; F16, BF16 and F64
  // converted). Throws SafetensorsError for an unknown name or dtype.
  FloatTensor floats(const std::string& name) const;
  // Bytes of the mapped file.
  std::size_t mapped_bytes() const { return size_; }

 private:
  void* map_ = nullptr;
  std::size_t size_ = 0;
  const unsigned char* data_ = nullptr;  // start of the data section
  std::size_t data_size_ = 0;
  std::map<std::string, TensorInfo> tensors_;
};

}  // namespace zembrota::encoder
