#include "langpipe/model_io.h"

#include <lzma.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <random>

namespace langpipe {
namespace {

constexpr char kMagic[8] = {'L', 'P', 'M', 'O', 'D', 'E', 'L', '1'};
constexpr uint32_t kFormatVersion = 1;

std::string compress_xz(std::string_view data) {
  std::string out(lzma_stream_buffer_bound(data.size()), '\0');
  size_t out_pos = 0;
  lzma_ret rc = lzma_easy_buffer_encode(6, LZMA_CHECK_CRC32, nullptr, reinterpret_cast<const uint8_t*>(data.data()),
                                        data.size(), reinterpret_cast<uint8_t*>(out.data()), &out_pos, out.size());
  if (rc != LZMA_OK) throw ModelError("xz compression failed");
  out.resize(out_pos);
  return out;
}

bool decompress_xz(std::string_view data, size_t raw_size, std::string& out) {
  out.assign(raw_size, '\0');
  uint64_t memlimit = UINT64_MAX;
  size_t in_pos = 0, out_pos = 0;
  lzma_ret rc = lzma_stream_buffer_decode(&memlimit, 0, nullptr, reinterpret_cast<const uint8_t*>(data.data()), &in_pos,
                                          data.size(), reinterpret_cast<uint8_t*>(out.data()), &out_pos, out.size());
  return rc == LZMA_OK && out_pos == raw_size && in_pos == data.size();
}

uint32_t crc_of(std::string_view data) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

}  // namespace

void write_model_file(const std::filesystem::path& path, std::string_view component, std::string_view payload) {
  ByteWriter w;
  w.bytes(std::string_view(kMagic, sizeof kMagic));
  w.u32(kFormatVersion);
  w.str(component);
  std::string packed = compress_xz(payload);
  w.u64(payload.size());
  w.u64(packed.size());
  w.u32(crc_of(payload));
  w.bytes(packed);
  std::filesystem::path tmp = path;
  tmp += ".tmp" + std::to_string(std::random_device{}());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(w.buffer().data(), static_cast<std::streamsize>(w.buffer().size()));
    if (!out) throw ModelError("cannot write model file " + tmp.string());
  }
  std::filesystem::rename(tmp, path);
}

std::string read_model_file(const std::filesystem::path& path, std::string_view component) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ModelError("model file " + path.string() + " is missing or unreadable");
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string what = "model file " + path.string();
  ByteReader r(content, what);
  if (content.size() < sizeof kMagic || std::memcmp(content.data(), kMagic, sizeof kMagic) != 0)
    throw ModelError(what + " is not a langpipe model file");
  r.bytes(sizeof kMagic);
  uint32_t version = r.u32();
  if (version != kFormatVersion)
    throw ModelError(what + " has format version " + std::to_string(version) + ", expected " + std::to_string(kFormatVersion));
  std::string name = r.str();
  if (name != component) throw ModelError(what + " holds a '" + name + "' component, expected '" + std::string(component) + "'");
  uint64_t raw_size = r.u64();
  uint64_t packed_size = r.u64();
  uint32_t crc = r.u32();
  if (raw_size > (uint64_t{1} << 32)) throw ModelError(what + ": corrupt header");
  std::string_view packed = r.bytes(static_cast<size_t>(packed_size));
  r.expect_end();
  std::string payload;
  if (!decompress_xz(packed, static_cast<size_t>(raw_size), payload) || crc_of(payload) != crc)
    throw ModelError(what + ": corrupt compressed data (checksum mismatch)");
  return payload;
}

void ByteWriter::varint(uint64_t v) {
  while (v >= 0x80) {
    out_ += static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  out_ += static_cast<char>(v);
}

void ByteWriter::str(std::string_view s) {
  varint(s.size());
  out_.append(s);
}

void ByteWriter::strings(const std::vector<std::string>& list) {
  varint(list.size());
  for (const auto& s : list) str(s);
}

uint64_t ByteReader::varint() {
  uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    need(1);
    auto b = static_cast<unsigned char>(data_[pos_++]);
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
  fail("bad variable-length integer");
}

std::string ByteReader::str() {
  size_t n = count(data_.size());
  return std::string(bytes(n));
}

std::vector<std::string> ByteReader::strings() {
  size_t n = count(data_.size());
  std::vector<std::string> list;
  list.reserve(n);
  for (size_t k = 0; k < n; ++k) list.push_back(str());
  return list;
}

size_t ByteReader::count(size_t max_allowed) {
  uint64_t n = varint();
  if (n > max_allowed) fail("count out of range");
  return static_cast<size_t>(n);
}

void ByteReader::expect_end() const {
  if (!at_end()) fail("unexpected trailing data");
}

void ByteReader::fail(const std::string& why) const { throw ModelError(what_ + ": " + why); }

}  // namespace langpipe
