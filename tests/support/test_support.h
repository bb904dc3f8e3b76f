// Fixtures shared by the test binaries.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

// A fresh temporary folder, removed with everything in it at scope end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes `text` to path()/relative, creating folders; returns the full path.
  std::filesystem::path write(const std::string& relative, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

// The bytes of `file` this process has resident through its mappings of
// it (the Rss lines of /proc/self/smaps); 0 when it maps none.
std::size_t resident_bytes_mapped_from(const std::filesystem::path& file);

// Sets (or unsets, with nullopt) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Changes the working directory for one scope.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir);
  ~ScopedCwd();

 private:
  std::filesystem::path old_;
};

std::string read_file(const std::filesystem::path& p);

// Compares `actual` with the golden file at `path`. Only for
// scripts/regenerate-golden (ZEMBROTA_WRITE_GOLDEN=1) it writes the file
// instead, and fails: a test run can never pass by rewriting what it compares
// with.
void expect_golden_file(const std::filesystem::path& path, const std::string& actual);

}  // namespace testsupport
