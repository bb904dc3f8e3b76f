#include "langpipe/model_io.h"

#include <fcntl.h>
#include <lzma.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <mutex>
#include <random>
#include <system_error>

#include "langpipe/features.h"

namespace langpipe {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'L', 'P', 'M', 'O', 'D', 'E', 'L', '1'};
constexpr uint32_t kFormatVersion = 2;
constexpr uint32_t kByteOrderMark = 0x01020304;
constexpr uint32_t kPackedFlag = 1;
// Payloads beyond this are not models of ours (and would not fit a 32-bit
// table index anyway).
constexpr uint64_t kMaxPayload = uint64_t{1} << 32;

struct FileHeader {
  char magic[8];
  uint32_t version;
  uint32_t byte_order;
  char component[16];
  uint64_t payload_size;  // the unpacked payload
  uint64_t stored_size;   // bytes after the header
  uint64_t checksum;      // CRC-64 of the unpacked payload
  uint32_t flags;
  uint32_t reserved;
};
static_assert(sizeof(FileHeader) == 64 && sizeof(FileHeader) % kTableAlignment == 0);

static_assert(std::endian::native == std::endian::little,
              "model files are little-endian tables used in place; a big-endian build needs a converting reader");

std::string described(const fs::path& path) { return "model file " + path.string(); }

uint64_t crc64_of(const char* data, size_t size, uint64_t crc = 0) {
  return lzma_crc64(reinterpret_cast<const uint8_t*>(data), size, crc);
}

std::string component_name(const FileHeader& h) {
  return std::string(h.component, strnlen(h.component, sizeof h.component));
}

std::string compress_xz(std::string_view data) {
  std::string out(lzma_stream_buffer_bound(data.size()), '\0');
  size_t out_pos = 0;
  lzma_ret rc = lzma_easy_buffer_encode(6, LZMA_CHECK_NONE, nullptr, reinterpret_cast<const uint8_t*>(data.data()),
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

// An open model file whose header has been checked (its component too,
// unless `component` is empty).
class OpenFile {
 public:
  OpenFile(const fs::path& path, std::string_view component) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw ModelError(described(path) + " is missing or unreadable (" + std::strerror(errno) + ")");
    if (::fstat(fd_, &stat_) != 0 || !S_ISREG(stat_.st_mode)) fail("is not a regular file");
    size_ = static_cast<uint64_t>(stat_.st_size);
    check_header(component);
  }
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  const FileHeader& header() const { return header_; }
  const struct stat& stat() const { return stat_; }
  bool packed() const { return (header_.flags & kPackedFlag) != 0; }
  int fd() const { return fd_; }
  const fs::path& path() const { return path_; }
  [[noreturn]] void fail(const std::string& what) const { throw ModelError(described(path_) + " " + what); }

  // Reads `size` bytes at `offset` (after the header) into `out`.
  void read_stored(uint64_t offset, size_t size, char* out) const {
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(sizeof(FileHeader) + offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) fail("cannot be read (" + std::string(n < 0 ? std::strerror(errno) : "unexpected end") + ")");
      done += static_cast<size_t>(n);
    }
  }

  // The CRC-64 of the stored bytes, read through a small buffer: checking a
  // file does not bring its pages into this process's memory.
  uint64_t stored_checksum() const {
    // small enough to come from the heap's reused memory (a fresh mapping
    // per file would cost a page fault per page)
    constexpr size_t kBuffer = size_t{64} << 10;
    std::unique_ptr<char[]> buffer(new char[kBuffer]);
    uint64_t crc = 0;
    for (uint64_t at = 0; at < header_.stored_size;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(kBuffer, header_.stored_size - at));
      read_stored(at, n, buffer.get());
      crc = crc64_of(buffer.get(), n, crc);
      at += n;
    }
    return crc;
  }

 private:
  void check_header(std::string_view component) {
    FileHeader h{};
    size_t got = static_cast<size_t>(std::min<uint64_t>(size_, sizeof h));
    if (got > 0) read_header(reinterpret_cast<char*>(&h), got);
    if (got < sizeof kMagic || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0)
      fail("is not a langpipe model file (wrong magic number)");
    if (got < sizeof h) fail("is truncated: " + std::to_string(size_) + " bytes, less than its 64-byte header");
    if (h.byte_order != kByteOrderMark)
      fail("was written with the other byte order (big-endian); this build reads little-endian model files");
    if (h.version != kFormatVersion)
      fail("has format version " + std::to_string(h.version) + "; this build reads version " +
           std::to_string(kFormatVersion) + " (retrain it with tools/train_langpipe)");
    header_ = h;
    if (!component.empty() && component_name(h) != component)
      fail("holds a '" + component_name(h) + "' component, expected '" + std::string(component) + "'");
    if (h.flags & ~kPackedFlag || h.reserved != 0) fail("has an unknown header flag set: damaged");
    if (h.payload_size > kMaxPayload || (!packed() && h.stored_size != h.payload_size))
      fail("has a damaged header (payload size " + std::to_string(h.payload_size) + ")");
    if (size_ != sizeof h + h.stored_size)
      fail("is " + std::to_string(size_) + " bytes long but its header announces " +
           std::to_string(sizeof h + h.stored_size) + ": truncated or damaged");
  }
  void read_header(char* out, size_t n) {
    ssize_t r = ::pread(fd_, out, n, 0);
    if (r != static_cast<ssize_t>(n)) fail("cannot be read (" + std::string(r < 0 ? std::strerror(errno) : "short read") + ")");
  }

  fs::path path_;
  int fd_ = -1;
  uint64_t size_ = 0;
  struct stat stat_ {};
  FileHeader header_{};
};

// A file whose payload matched its checksum is marked so (an extended
// attribute naming its inode, size, modification time and checksum), and
// later loads skip reading it whole: any change to the file, in place or by
// a new file renamed over it, changes one of these. A file written less than
// a second ago is not marked (a change within the same clock tick could
// leave its times as they were); without extended attributes or the right
// to set them, every load checks.
constexpr const char* kCheckedAttribute = "user.langpipe.checked";

std::string check_mark(const OpenFile& f) {
  const struct stat& st = f.stat();
  char mark[128];
  std::snprintf(mark, sizeof mark, "1 %llu %llu %lld.%09ld %016llx", static_cast<unsigned long long>(st.st_ino),
                static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                static_cast<long>(st.st_mtim.tv_nsec), static_cast<unsigned long long>(f.header().checksum));
  return mark;
}

bool marked_checked(const OpenFile& f) {
  char found[128];
  ssize_t n = ::fgetxattr(f.fd(), kCheckedAttribute, found, sizeof found);
  return n > 0 && std::string_view(found, static_cast<size_t>(n)) == check_mark(f);
}

void mark_checked(const OpenFile& f) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec - f.stat().st_mtim.tv_sec < 2) return;
  const std::string mark = check_mark(f);
  (void)::fsetxattr(f.fd(), kCheckedAttribute, mark.data(), mark.size(), 0);
}

// Throws unless `payload` is what the header's checksum describes.
void check_payload(const OpenFile& f, const std::string& payload) {
  if (crc64_of(payload.data(), payload.size()) != f.header().checksum)
    f.fail("is damaged: the checksum of its contents does not match its header");
}

// The unpacked payload of a packed file, checked.
std::string unpack_payload(const OpenFile& f) {
  std::string stored(static_cast<size_t>(f.header().stored_size), '\0');
  f.read_stored(0, stored.size(), stored.data());
  std::string payload;
  if (!decompress_xz(stored, static_cast<size_t>(f.header().payload_size), payload))
    f.fail("is damaged: its compressed contents do not unpack");
  check_payload(f, payload);
  return payload;
}

// The unpacked payload of either form, checked.
std::string checked_payload(const OpenFile& f) {
  if (f.packed()) return unpack_payload(f);
  std::string payload(static_cast<size_t>(f.header().payload_size), '\0');
  f.read_stored(0, payload.size(), payload.data());
  check_payload(f, payload);
  return payload;
}

// Errors found later in the payload name `what` (the file the caller asked for).
ByteReader map_checked(const OpenFile& f, const std::string& what) {
  if (!marked_checked(f)) {
    if (f.stored_checksum() != f.header().checksum)
      f.fail("is damaged: the checksum of its contents does not match its header");
    mark_checked(f);
  }
  const size_t end = sizeof(FileHeader) + static_cast<size_t>(f.header().payload_size);
  return ByteReader(ModelBytes::map(f.fd(), end, described(f.path())), sizeof(FileHeader), end, what);
}

std::string hex64(uint64_t v) {
  static const char* digits = "0123456789abcdef";
  std::string s(16, '0');
  for (int k = 15; k >= 0; --k, v >>= 4) s[static_cast<size_t>(k)] = digits[v & 15];
  return s;
}

// A packed file is used through its unpacked copy in the user's cache, made
// on first use and made again when the packed file changes; one copy per
// packed file's place, so the cache does not grow with every new model.
// Without a writable cache the file is unpacked into memory.
ByteReader open_packed(const OpenFile& f, std::string_view component) {
  const FileHeader& h = f.header();
  std::error_code ec;
  fs::path place = fs::absolute(f.path(), ec);
  fs::path cached =
      unpacked_model_cache_dir() / (hex64(feat::hash_str(place.string())) + "-" + std::string(component) + ".bin");
  auto matches = [&](const OpenFile& c) {
    return !c.packed() && c.header().checksum == h.checksum && c.header().payload_size == h.payload_size;
  };
  if (fs::exists(cached, ec)) {
    try {
      OpenFile c(cached, component);
      if (matches(c)) return map_checked(c, described(f.path()));
    } catch (const ModelError&) {
      // a damaged copy is made again below
    }
  }
  std::string payload = unpack_payload(f);
  try {
    fs::create_directories(cached.parent_path());
    write_model_file(cached, component, payload);
    OpenFile c(cached, component);
    if (matches(c)) return map_checked(c, described(f.path()));
  } catch (const std::exception&) {
    // no usable cache: the copy in memory serves this process
  }
  return ByteReader(payload, described(f.path()));
}

}  // namespace

// ---- bytes ----

// The records read from a model file, by place and length, while the file is
// read rather than used in place. A parse looks up the same features in
// several of its configurations, and an ask parses its sentence more than
// once (with and without its final mark): about three reads in ten ask for
// bytes read already, which a copy from here gives for a fraction of a
// system call. Only short reads are kept (the probes' slots and a feature's
// weights); the whole is let go when the file is used in place.
class ModelBytes::KeptReads {
 public:
  static constexpr size_t kLongest = 512;
  // Copies the bytes kept for [offset, offset + n) into `out`, if any.
  bool copy(off_t offset, size_t n, char* out) const {
    std::lock_guard guard(lock_);
    if (slots_.empty()) return false;
    const Slot* slot = find(key(offset, n));
    if (slot->key == 0) return false;
    std::memcpy(out, slot->bytes, n);
    return true;
  }
  void keep(off_t offset, size_t n, const char* bytes) {
    if (n == 0 || n > kLongest) return;
    std::lock_guard guard(lock_);
    if ((kept_ + 1) * 2 > slots_.size()) grow();
    Slot* slot = find(key(offset, n));
    if (slot->key != 0) return;
    if (blocks_.empty() || used_ + n > kBlock) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
      used_ = 0;
    }
    char* room = blocks_.back().get() + used_;
    std::memcpy(room, bytes, n);
    used_ += n;
    *slot = {key(offset, n), room};
    ++kept_;
  }
  void let_go() {
    std::lock_guard guard(lock_);
    decltype(slots_)().swap(slots_);
    decltype(blocks_)().swap(blocks_);
    kept_ = used_ = 0;
  }

 private:
  struct Slot {
    uint64_t key = 0;  // 0: empty (a kept read is never empty)
    const char* bytes = nullptr;
  };
  // kept in blocks of their own, so that nothing kept moves as more is kept
  static constexpr size_t kBlock = size_t{16} << 10;
  static uint64_t key(off_t offset, size_t n) { return (static_cast<uint64_t>(offset) << 10) | n; }
  // The slot of `k`, or the empty one where it would go (the table, not
  // empty, is never more than half full).
  Slot* find(uint64_t k) const {
    const size_t mask = slots_.size() - 1;
    size_t s = static_cast<size_t>((k * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (slots_[s].key != 0 && slots_[s].key != k) s = (s + 1) & mask;
    return const_cast<Slot*>(&slots_[s]);
  }
  void grow() {
    std::vector<Slot> old(slots_.empty() ? size_t{1024} : slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.key != 0) *find(slot.key) = slot;
  }
  mutable std::mutex lock_;
  std::vector<Slot> slots_;  // open addressing, a power of two
  size_t kept_ = 0;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = 0;
};

std::shared_ptr<const ModelBytes> ModelBytes::copy_of(std::string_view bytes) {
  std::shared_ptr<ModelBytes> b(new ModelBytes());
  size_t rounded = (bytes.size() + kTableAlignment - 1) / kTableAlignment * kTableAlignment;
  char* p = static_cast<char*>(std::aligned_alloc(kTableAlignment, rounded == 0 ? kTableAlignment : rounded));
  if (!p) throw std::bad_alloc();
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  b->data_ = p;
  b->size_ = bytes.size();
  return b;
}

std::shared_ptr<const ModelBytes> ModelBytes::map(int fd, size_t size, const std::string& what) {
  void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (p == MAP_FAILED) throw ModelError(what + " cannot be mapped (" + std::strerror(errno) + ")");
  std::shared_ptr<ModelBytes> b(new ModelBytes());
  b->data_ = static_cast<const char*>(p);
  b->size_ = size;
  b->mapped_ = true;
  b->fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);  // without it the mapping serves every read
  if (b->fd_ >= 0) b->kept_ = std::make_unique<KeptReads>();
  return b;
}

ModelBytes::~ModelBytes() {
  if (fd_ >= 0) ::close(fd_);
  if (mapped_) ::munmap(const_cast<char*>(data_), size_);
  else std::free(const_cast<char*>(data_));
}

const char* ModelBytes::read(const char* at, size_t n, char* out) const {
  if (!reads_file()) return at;
  // the mapping starts at the file's first byte
  const auto offset = static_cast<off_t>(at - data_);
  // A copy of a kept read counts as a read too: a server parses the same
  // words ask after ask, and once all it looks up is kept it would never
  // reach the count, taking the lock and copying for every probe while the
  // mapping could serve them in place.
  if (kept_->copy(offset, n, out)) {
    if (reads_.fetch_add(1, std::memory_order_relaxed) + 1 == kReadsBeforeMapping) kept_->let_go();
    return out;
  }
  const char* got = read_file(offset, n, out);
  if (got == out) kept_->keep(offset, n, out);
  if (reads_.fetch_add(1, std::memory_order_relaxed) + 1 == kReadsBeforeMapping) kept_->let_go();
  return got == out ? out : at;
}

// `n` bytes at `offset` into `out`, and `out`; null when the file does not
// give them (the mapping holds the same bytes).
const char* ModelBytes::read_file(off_t offset, size_t n, char* out) const {
  size_t done = 0;
  while (done < n) {
    ssize_t got = ::pread(fd_, out + done, n - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return nullptr;
    done += static_cast<size_t>(got);
  }
  return out;
}

const char* read_model_bytes(const ModelBytes& bytes, const char* at, size_t n, char* out) {
  return bytes.read(at, n, out);
}

bool model_bytes_read_from_file(const ModelBytes& bytes) { return bytes.reads_file(); }

// ---- files ----

void write_model_file(const fs::path& path, std::string_view component, std::string_view payload, ModelFileForm form) {
  if (component.empty() || component.size() > sizeof(FileHeader::component))
    throw ModelError("bad component name '" + std::string(component) + "'");
  FileHeader h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kFormatVersion;
  h.byte_order = kByteOrderMark;
  std::memcpy(h.component, component.data(), component.size());
  h.payload_size = payload.size();
  h.checksum = crc64_of(payload.data(), payload.size());
  std::string packed;
  if (form == ModelFileForm::kPacked) {
    packed = compress_xz(payload);
    h.flags = kPackedFlag;
    payload = packed;
  }
  h.stored_size = payload.size();

  fs::path tmp = path;
  tmp += ".tmp" + std::to_string(std::random_device{}());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) throw ModelError("cannot write model file " + tmp.string() + " (" + std::strerror(errno) + ")");
  auto write_all = [&](const char* data, size_t n) {
    while (n > 0) {
      ssize_t w = ::write(fd, data, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      data += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  };
  bool ok = write_all(reinterpret_cast<const char*>(&h), sizeof h) && write_all(payload.data(), payload.size());
  ok = ::close(fd) == 0 && ok;
  std::error_code ec;
  if (!ok) {
    fs::remove(tmp, ec);
    throw ModelError("cannot write model file " + tmp.string());
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    throw ModelError("cannot write model file " + path.string() + " (" + ec.message() + ")");
  }
}

ByteReader open_model_file(const fs::path& path, std::string_view component) {
  OpenFile f(path, component);
  return f.packed() ? open_packed(f, component) : map_checked(f, described(path));
}

std::string read_model_payload(const fs::path& path, std::string_view component) {
  OpenFile f(path, component);
  return checked_payload(f);
}

std::string unpack_model_file(const fs::path& in, const fs::path& out) {
  OpenFile f(in, "");
  std::string component = component_name(f.header());
  write_model_file(out, component, checked_payload(f));
  return component;
}

fs::path unpacked_model_cache_dir() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "zembrota" / "langpipe";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "zembrota" / "langpipe";
  return fs::temp_directory_path() / "zembrota-langpipe";
}

// ---- payload reader and writer ----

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

ByteReader::ByteReader(std::string_view payload, std::string what)
    : bytes_(ModelBytes::copy_of(payload)), begin_(0), size_(payload.size()), what_(std::move(what)) {}

ByteReader::ByteReader(std::shared_ptr<const ModelBytes> bytes, size_t begin, size_t end, std::string what)
    : bytes_(std::move(bytes)), begin_(begin), size_(end - begin), what_(std::move(what)) {
  if (begin % kTableAlignment != 0 || end < begin || end > bytes_->size()) throw ModelError(what_ + ": bad payload range");
}

const char* ByteReader::at(size_t n) {
  if (!bytes_->reads_file()) return base() + pos_;
  if (pos_ >= window_pos_ && pos_ - window_pos_ + n <= window_.size()) return window_.data() + (pos_ - window_pos_);
  constexpr size_t kWindow = 4096;
  window_.resize(std::min(std::max(n, kWindow), size_ - pos_));
  const char* got = bytes_->read(base() + pos_, window_.size(), window_.data());
  if (got != window_.data()) {  // in place after all
    window_.clear();
    return got;
  }
  window_pos_ = pos_;
  return got;
}

void ByteReader::skip_to_alignment() {
  size_t pad = (kTableAlignment - pos_ % kTableAlignment) % kTableAlignment;
  need(pad);
  pos_ += pad;
}

uint64_t ByteReader::varint() {
  uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    need(1);
    auto b = static_cast<unsigned char>(*at(1));
    ++pos_;
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
  fail("bad variable-length integer");
}

std::string ByteReader::str() {
  size_t n = count(size_);
  return std::string(bytes(n));
}

std::vector<std::string> ByteReader::strings() {
  size_t n = count(size_);
  std::vector<std::string> list;
  list.reserve(std::min<size_t>(n, 1 << 16));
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
