// A tool that measures changes nothing it measures: tools/ask_accuracy, run
// as people run it on a folder of asks files and their reference databases
// (write permission taken away), leaves every byte of the folder as it was
// and adds no file to it, whether a reference keeps a rollback journal or a
// write-ahead log; nor does the tests' copy of a reference on PostgreSQL.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/database_copy.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

void make_reference(const fs::path& file, const char* journal_mode) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const std::string sql = std::string("PRAGMA journal_mode=") + journal_mode +
                          "; CREATE TABLE lanterns (id INTEGER PRIMARY KEY, colour TEXT, lit INTEGER);"
                          " INSERT INTO lanterns (colour, lit) VALUES ('amber', 1), ('green', 0), ('amber', 0);";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Every file of the folder with its whole content.
std::map<std::string, std::string> contents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    out[fs::relative(entry.path(), folder).string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

void set_writable(const fs::path& folder, bool writable) {
  const auto bits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  const auto how = writable ? fs::perm_options::add : fs::perm_options::remove;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) fs::permissions(entry.path(), bits, how);
  fs::permissions(folder, bits, how);
}

int run_tool(const fs::path& folder, const fs::path& cache) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    execl(ASK_ACCURACY_BINARY, ASK_ACCURACY_BINARY, "--jobs", "2", folder.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

TEST(AskAccuracyTool, LeavesTheAsksFolderAsItWas) {
  testsupport::TempDir dir;
  const fs::path folder = dir.path() / "asks";
  fs::create_directories(folder);
  for (const char* mode : {"DELETE", "WAL"}) {
    const std::string name = std::string("lamps_") + mode;
    make_reference(folder / (name + ".sqlite"), mode);
    std::ofstream(folder / (name + ".tsv")) << "how many lanterns are there?\ten\tSELECT count(*) FROM lanterns\n"
                                             << "list the amber lanterns\ten\tSELECT * FROM lanterns WHERE colour = 'amber'\n"
                                             << "¿cuántas linternas hay?\tes\tSELECT count(*) FROM lanterns\n";
  }
  const auto before = contents(folder);
  ASSERT_EQ(before.size(), 4u);
  set_writable(folder, false);
  const int code = run_tool(folder, dir.path() / "cache");
  set_writable(folder, true);
  EXPECT_EQ(code, 0);
  const auto after = contents(folder);
  for (const auto& [file, content] : after) {
    auto was = before.find(file);
    if (was == before.end())
      ADD_FAILURE() << file << " was added";
    else
      EXPECT_TRUE(was->second == content) << file << " changed";
  }
  EXPECT_EQ(after.size(), before.size());
}

// The copy of a reference on the PostgreSQL test server reads its file and
// writes nothing beside it, a write-ahead log's files included.
TEST(ReferenceCopy, LeavesItsFileAsItWas) {
  testsupport::TempDir dir;
  const fs::path folder = dir.path() / "refs";
  fs::create_directories(folder);
  make_reference(folder / "lamps.sqlite", "WAL");
  const auto before = contents(folder);
  std::string why_absent;
  {
    auto copy = conntest::PostgresCopy::of(folder / "lamps.sqlite", why_absent);
    if (!copy) GTEST_SKIP() << why_absent;
  }
  EXPECT_EQ(contents(folder), before);
}

}  // namespace
