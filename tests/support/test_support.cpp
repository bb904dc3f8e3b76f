/*
 * Gives tests a scratch folder, scoped changes to the process, a memory probe and golden-file
 * checks. The scoped classes take the old state in the constructor and put it back in the
 * destructor. Environment and working directory belong to the whole process, so nested scopes must
 * end in reverse order.
 */
#include "support/test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

namespace testsupport {

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("zembrota-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    // False means the name is taken, so another is drawn; other failures throw and end the loop.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& relative, const std::string& text) const {
  auto full = path_ / relative;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out << text;
  return full;
}

std::size_t resident_bytes_mapped_from(const std::filesystem::path& file) {
  std::error_code ec;
  const std::string name = std::filesystem::canonical(file, ec).string();
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool ours = false;
  std::size_t kib = 0;
  while (std::getline(smaps, line)) {
    // a mapping's first line: "start-end perms offset dev inode [path]"
    const std::size_t colon = line.find(':');
    // A heading such as "7f00-7f01 r-xp 0 08:01 5 /lib/a" has a dash before its first space and no
    // colon before it; "Rss:   12 kB" has the colon first.
    const bool heading = line.find('-') < line.find(' ') && (colon == std::string::npos || colon > line.find(' '));
    if (heading) {
      ours = line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0;
    } else if (ours && line.rfind("Rss:", 0) == 0) {
      // Summed over the file's mappings: 12 kB and 8 kB give 20 * 1024 = 20480 bytes.
      kib += std::stoul(line.substr(4));
    }
  }
  return kib * 1024;
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Copied before the change, because setenv may invalidate the pointer getenv returned.
  if (const char* v = std::getenv(name_.c_str())) old_ = v;
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedCwd::ScopedCwd(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void expect_golden_file(const std::filesystem::path& path, const std::string& actual) {
  const char* write = std::getenv("ZEMBROTA_WRITE_GOLDEN");
  if (write && std::string(write) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    // FAIL and ASSERT_TRUE return from this function only; the calling test goes on.
    FAIL() << "wrote " << path << ": review the change (git diff) before committing it";
  }
  // read_file gives an empty string for a missing file, which would equal an empty `actual`.
  ASSERT_TRUE(std::filesystem::exists(path)) << "missing golden file " << path
                                             << " (scripts/regenerate-golden writes it)";
  EXPECT_EQ(read_file(path), actual) << "differs from " << path;
}

}  // namespace testsupport
