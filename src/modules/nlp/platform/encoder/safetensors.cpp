/*
 * Maps a safetensors file read-only, checks its header and hands out tensors as 32-bit floats. The
 * constructor compares each entry's byte range with the data section while filling the tensor map,
 * and floats() relies on that when it turns an offset into a pointer. Aligned F32 data comes back
 * as a pointer into the mapping; the other supported cases are copied or converted into a buffer
 * that the result owns.
 */
#include "modules/nlp/platform/encoder/safetensors.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

namespace zembrota::encoder {
namespace {

std::size_t product(const std::vector<std::int64_t>& shape) {
  // An empty shape gives 1, the element count of a scalar, and a zero dimension gives 0. The cast
  // needs non-negative dimensions, which parse_tensor checks before it calls elements().
  std::size_t n = 1;
  for (std::int64_t d : shape) n *= static_cast<std::size_t>(d);
  return n;
}

std::size_t dtype_size(const std::string& dtype) {
  if (dtype == "F32") return 4;
  if (dtype == "F16" || dtype == "BF16") return 2;
  if (dtype == "F64") return 8;
  // Zero marks a dtype not handled here: parse_tensor then skips the size comparison, so a file
  // that also holds integer tensors still loads, and floats() refuses them when asked.
  return 0;
}

float half_to_float(std::uint16_t h) {
  const std::uint32_t sign = (h >> 15) & 1, exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
  float value;
  // Subnormals lack the implicit leading bit that normal numbers get from 0x400. For 0x3C00 the
  // exponent is 15 and the mantissa 0, giving 1024 * 2^(15 - 25) = 1.0.
  if (exponent == 0)
    value = std::ldexp(static_cast<float>(mantissa), -24);
  else if (exponent == 31)
    value = mantissa ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
  else
    value = std::ldexp(static_cast<float>(mantissa | 0x400), static_cast<int>(exponent) - 25);
  return sign ? -value : value;
}

float bfloat_to_float(std::uint16_t b) {
  // A bfloat16 is the upper half of a 32-bit float: 0x3F80 becomes 0x3F800000, which is 1.0.
  std::uint32_t bits = static_cast<std::uint32_t>(b) << 16;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

TensorInfo parse_tensor(const std::string& name, const nlohmann::json& entry, std::size_t data_size) {
  TensorInfo info;
  try {
    info.dtype = entry.at("dtype").get<std::string>();
    info.shape = entry.at("shape").get<std::vector<std::int64_t>>();
    auto offsets = entry.at("data_offsets").get<std::vector<std::size_t>>();
    if (offsets.size() != 2) throw SafetensorsError("bad data_offsets");
    info.begin = offsets[0];
    info.end = offsets[1];
  } catch (const nlohmann::json::exception& e) {
    throw SafetensorsError("safetensors: malformed entry for tensor '" + name + "': " + e.what());
  }
  for (std::int64_t d : info.shape)
    if (d < 0) throw SafetensorsError("safetensors: negative dimension in tensor '" + name + "'");
  const std::size_t width = dtype_size(info.dtype);
  // begin > end is tested first because the unsigned subtraction would wrap. Shape [2, 3] in F16
  // must span exactly 6 * 2 = 12 bytes.
  if (info.begin > info.end || info.end > data_size ||
      (width && info.end - info.begin != info.elements() * width))
    throw SafetensorsError("safetensors: byte range of tensor '" + name + "' does not fit its shape or the file");
  return info;
}

}  // namespace

std::size_t TensorInfo::elements() const { return product(shape); }
std::size_t FloatTensor::elements() const { return product(shape); }

SafetensorsFile::SafetensorsFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw SafetensorsError("safetensors: cannot open " + path.string());
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 8) {
    ::close(fd);
    throw SafetensorsError("safetensors: file too short: " + path.string());
  }
  size_ = static_cast<std::size_t>(st.st_size);
  map_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map_ == MAP_FAILED) {
    map_ = nullptr;
    throw SafetensorsError("safetensors: cannot map " + path.string());
  }
  const auto* bytes = static_cast<const unsigned char*>(map_);
  std::uint64_t header_size = 0;
  // Starts from the most significant byte, so the host's byte order does not matter.
  for (int i = 7; i >= 0; --i) header_size = (header_size << 8) | bytes[i];
  // size_ - 8 cannot wrap after the length check above, whereas 8 + header_size could.
  if (header_size > size_ - 8) {
    ::munmap(map_, size_);
    map_ = nullptr;
    throw SafetensorsError("safetensors: header runs past the end of " + path.string());
  }
  data_ = bytes + 8 + header_size;
  data_size_ = size_ - 8 - header_size;
  // The destructor does not run when a constructor throws, so both handlers must release the
  // mapping themselves.
  try {
    auto header = nlohmann::json::parse(reinterpret_cast<const char*>(bytes + 8),
                                        reinterpret_cast<const char*>(bytes + 8 + header_size));
    if (!header.is_object()) throw SafetensorsError("safetensors: header is not an object");
    for (auto it = header.begin(); it != header.end(); ++it)
      if (it.key() != "__metadata__") tensors_.emplace(it.key(), parse_tensor(it.key(), it.value(), data_size_));
  } catch (const nlohmann::json::exception& e) {
    ::munmap(map_, size_);
    map_ = nullptr;
    throw SafetensorsError(std::string("safetensors: unreadable header: ") + e.what());
  } catch (...) {
    ::munmap(map_, size_);
    map_ = nullptr;
    throw;
  }
}

SafetensorsFile::~SafetensorsFile() {
  if (map_) ::munmap(map_, size_);
}

FloatTensor SafetensorsFile::floats(const std::string& name) const {
  auto it = tensors_.find(name);
  if (it == tensors_.end()) throw SafetensorsError("safetensors: no tensor named '" + name + "'");
  const TensorInfo& info = it->second;
  FloatTensor out;
  out.shape = info.shape;
  const unsigned char* src = data_ + info.begin;
  const std::size_t n = info.elements();
  // Alignment depends on the header length: with 100 header bytes a tensor at offset 0 starts at
  // byte 108 and is read in place, with 101 it starts at 109 and is copied.
  if (info.dtype == "F32" && reinterpret_cast<std::uintptr_t>(src) % alignof(float) == 0) {
    out.data = reinterpret_cast<const float*>(src);
    return out;
  }
  auto owned = std::make_shared<std::vector<float>>(n);
  if (info.dtype == "F32") {
    std::memcpy(owned->data(), src, n * 4);
  } else if (info.dtype == "F16" || info.dtype == "BF16") {
    for (std::size_t i = 0; i < n; ++i) {
      std::uint16_t h = static_cast<std::uint16_t>(src[2 * i] | (src[2 * i + 1] << 8));
      (*owned)[i] = info.dtype == "F16" ? half_to_float(h) : bfloat_to_float(h);
    }
  } else if (info.dtype == "F64") {
    for (std::size_t i = 0; i < n; ++i) {
      double d;
      std::memcpy(&d, src + 8 * i, 8);
      (*owned)[i] = static_cast<float>(d);
    }
  } else {
    throw SafetensorsError("safetensors: tensor '" + name + "' has unsupported dtype " + info.dtype);
  }
  // The pointer is taken before the move, which leaves the local owned null; the vector itself
  // stays where it is.
  out.data = owned->data();
  out.owned = std::move(owned);
  return out;
}

}  // namespace zembrota::encoder
