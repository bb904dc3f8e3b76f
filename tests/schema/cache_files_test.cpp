// The cache folders: under XDG_CACHE_HOME when it is set, held to their
// bounds in files and in bytes by removing the least recently written files
// first, and a file read back whole or not at all.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "modules/nlp/base/schema_loader/cache_files.h"
#include "support/test_support.h"

using namespace zembrota::schema_loader::detail;

namespace {

namespace fs = std::filesystem;

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) out.insert(entry.path().filename().string());
  return out;
}

TEST(CacheFiles, TheFolderFollowsXdgCacheHome) {
  testsupport::TempDir dir;
  testsupport::ScopedEnv cache("XDG_CACHE_HOME", dir.path().string());
  EXPECT_EQ(cache_folder("schemas"), dir.path() / "zembrota" / "schemas");
}

TEST(CacheFiles, TheLeastRecentlyWrittenGoFirstPastEitherBound) {
  struct Case {
    const char* what;
    CacheFolderBounds bounds;
    std::size_t size;  // bytes of each file
    std::set<std::string> kept;
  };
  const std::vector<Case> cases = {
      {"files", {.files = 3, .bytes = 1 << 20}, 10, {"c.json", "d.json", "e.json"}},
      {"bytes", {.files = 100, .bytes = 250}, 100, {"d.json", "e.json"}},
      {"within both", {.files = 10, .bytes = 1 << 20}, 10, {"a.json", "b.json", "c.json", "d.json", "e.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
    int minute = 0;
    for (const char* name : {"a.json", "b.json", "c.json", "d.json", "e.json"}) {
      write_cache_file(dir.path() / name, std::string(c.size, 'x'), c.bounds);
      // Written in this order, a minute apart (file times can be coarse).
      fs::last_write_time(dir.path() / name, start + std::chrono::minutes(minute++));
    }
    write_cache_file(dir.path() / "e.json", std::string(c.size, 'y'), c.bounds);  // the last again: bounds held
    EXPECT_EQ(names_in(dir.path()), c.kept);
    EXPECT_EQ(read_cache_file(dir.path() / "e.json"), std::string(c.size, 'y'));
  }
}

TEST(CacheFiles, AMissingFileReadsAsNone) {
  testsupport::TempDir dir;
  EXPECT_EQ(read_cache_file(dir.path() / "none.json"), std::nullopt);
  write_cache_file(dir.path() / "sub" / "one.json", "{}", {});
  EXPECT_EQ(read_cache_file(dir.path() / "sub" / "one.json"), std::string("{}"));
}

}  // namespace

namespace {

// What is derived from a schema is kept under a stamp of the configuration
// folders: a file of them added, written again or removed changes it, so an
// edited vocabulary is read rather than an old derivation.
TEST(CacheFiles, AFolderStampFollowsItsFiles) {
  testsupport::TempDir dir;
  const fs::path folder = dir.path() / "config";
  EXPECT_EQ(folder_stamp(folder), "-");
  fs::create_directories(folder / "vocabulary");
  const std::string empty = folder_stamp(folder);
  std::ofstream(folder / "vocabulary" / "words.csv") << "construct,phrase,value\n";
  const std::string one = folder_stamp(folder);
  EXPECT_NE(one, empty);
  // a later write of another length
  std::ofstream(folder / "vocabulary" / "words.csv") << "construct,phrase,value\nframe,too,\n";
  const std::string written = folder_stamp(folder);
  EXPECT_NE(written, one);
  EXPECT_EQ(folder_stamp(folder), written);
  fs::remove(folder / "vocabulary" / "words.csv");
  EXPECT_EQ(folder_stamp(folder), empty);
}

}  // namespace
