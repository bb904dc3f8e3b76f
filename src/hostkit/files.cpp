#include "hostkit/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace hostkit {
namespace {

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
    content.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

std::mutex& file_lock(const std::filesystem::path& path) {
  static std::mutex registry_mutex;
  static std::map<std::string, std::unique_ptr<std::mutex>> locks;
  std::lock_guard guard(registry_mutex);
  auto& slot = locks[normalised(path).string()];
  if (!slot) slot = std::make_unique<std::mutex>();
  return *slot;
}

void with_file_lock(const std::filesystem::path& path, const std::function<void()>& work) {
  std::lock_guard guard(file_lock(path));
  work();
}

void atomic_write_file(const std::filesystem::path& path, std::string_view content, bool locked) {
  std::unique_lock<std::mutex> guard;
  if (!locked) guard = std::unique_lock(file_lock(path));
  auto target = normalised(path);
  std::filesystem::create_directories(target.parent_path());
  std::random_device rd;
  auto temp = target.parent_path() / ("." + target.filename().string() + ".tmp" + std::to_string(rd()));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) fail("cannot create a temporary file", temp);
  try {
    write_all(fd, content, temp);
    if (::fsync(fd) != 0) fail("cannot flush", temp);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  ::close(fd);
  // Keep the permissions of the file being replaced.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) ::chmod(temp.c_str(), st.st_mode & 07777);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    fail("cannot replace", target);
  }
}

}  // namespace hostkit
