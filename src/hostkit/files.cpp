/*
 * Writes files by staging and renaming, and reads them whole. atomic_write_file() takes the path's
 * mutex from file_lock() unless told it is held, then builds a StagedFile, which writes, flushes
 * and sets permissions, and commits it. A non-empty temp_ means the object still owns a temporary
 * file to remove. Failures go through fail(), which reads errno, so nothing may change errno
 * before it runs.
 */
#include "hostkit/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

namespace hostkit {
namespace {

// Works on the path's text: "/a/./b/../c" gives "/a/c", and symbolic links are not followed.
std::filesystem::path normalised(const std::filesystem::path& path) {
  return std::filesystem::absolute(path).lexically_normal();
}

void fail(const std::string& what, const std::filesystem::path& path) {
  throw std::filesystem::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

void write_all(int fd, std::string_view content, const std::filesystem::path& path) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", path);
    }
    // write() may take less than asked: of 10 bytes with 4 written, the loop goes on with the
    // other 6.
    content.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

std::mutex& file_lock(const std::filesystem::path& path) {
  static std::mutex registry_mutex;
  static std::map<std::string, std::unique_ptr<std::mutex>> locks;
  std::lock_guard guard(registry_mutex);
  // Entries are never removed, so the returned reference stays valid after the registry guard is
  // released.
  auto& slot = locks[normalised(path).string()];
  if (!slot) slot = std::make_unique<std::mutex>();
  return *slot;
}

void with_file_lock(const std::filesystem::path& path, const std::function<void()>& work) {
  // The mutex is not recursive: work that calls atomic_write_file() on this path must pass locked
  // as true, or it deadlocks.
  std::lock_guard guard(file_lock(path));
  work();
}

void atomic_write_file(const std::filesystem::path& path, std::string_view content, bool locked,
                       std::optional<mode_t> mode) {
  std::unique_lock<std::mutex> guard;
  if (!locked) guard = std::unique_lock(file_lock(path));
  StagedFile(path, content, mode).commit();
}

StagedFile::StagedFile(const std::filesystem::path& target, std::string_view content, std::optional<mode_t> mode)
    : target_(normalised(target)) {
  std::filesystem::create_directories(target_.parent_path());
  std::random_device rd;
  auto temp = target_.parent_path() / ("." + target_.filename().string() + "." + std::to_string(rd()) + ".tmp");
  // Owner-only while it is written; its final permissions are set below.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) fail("cannot create a temporary file", temp);
  // A constructor that throws gets no destructor call, so the temporary file is removed here.
  try {
    write_all(fd, content, temp);
    if (::fsync(fd) != 0) fail("cannot flush", temp);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  ::close(fd);
  // Given permissions, else those of the file being replaced.
  struct stat st {};
  if (mode)
    ::chmod(temp.c_str(), *mode);
  else if (::stat(target_.c_str(), &st) == 0)
    ::chmod(temp.c_str(), st.st_mode & 07777);
  else
    ::chmod(temp.c_str(), 0644);
  temp_ = std::move(temp);
}

StagedFile::StagedFile(StagedFile&& other) noexcept : target_(std::move(other.target_)), temp_(std::move(other.temp_)) {
  // A moved-from path may keep its text; once cleared, it cannot make the old object delete the
  // file.
  other.temp_.clear();
}

StagedFile::~StagedFile() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void StagedFile::commit() {
  if (temp_.empty()) throw std::logic_error("StagedFile: nothing to commit");
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    // unlink() may overwrite the errno of the failed rename.
    int saved = errno;
    ::unlink(temp_.c_str());
    temp_.clear();
    errno = saved;
    fail("cannot replace", target_);
  }
  temp_.clear();
}

std::string read_file_bytes(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    errno = EISDIR;
    fail("Is a directory", path);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot open the file", path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  // An empty file sets the fail bit on buffer, not on in, so it gives an empty string.
  if (in.bad()) fail("cannot read the file", path);
  return buffer.str();
}

ProcessFolder::ProcessFolder(const std::string& name)
    : dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
  std::filesystem::create_directories(dir_);
}

ProcessFolder::~ProcessFolder() {
  // With an error code, remove_all() does not throw file system errors out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

}  // namespace hostkit
