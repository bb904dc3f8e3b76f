/*
 * Checks that a file watch reports changes that can affect the watched files and stays silent
 * about the rest. Each case arms a watch on a fresh folder, performs one action, asks twice
 * whether all was quiet and then arms the watch again. A report has to stay until that second
 * arming, so a caller that asks again cannot miss it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "modules/nlp/platform/data_substrate/config_watch.h"
#include "support/test_support.h"

using zembrota::data_substrate::ConfigFileWatch;
namespace fs = std::filesystem;

namespace {

// Three watched files: one present, one whose folder is missing, one whose
// whole path below the temporary folder is missing.
struct WatchCase {
  const char* what;
  std::function<void(const testsupport::TempDir&)> act;
  // What quiet() must answer after the action: true if nothing relevant happened.
  bool quiet_after;
};

std::vector<fs::path> watched(const fs::path& root) {
  return {root / "a/pn_config.ini", root / "b/config/pn_config.ini", root / "c/d/e/pn_config.ini"};
}

// The stream is closed before the function returns, so the change has reached the file when the
// watch is asked.
void append(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::app) << text; }

}  // namespace

TEST(ConfigFileWatch, ReportsWhatCanChangeTheFilesAndNothingElse) {
  // The last two cases act in folders that matter to the watch, a and b, but on names that do not,
  // so a change in the folder alone must not count.
  const WatchCase cases[] = {
      {"nothing happens", [](auto&) {}, true},
      {"the file is written", [](auto& d) { append(d.path() / "a/pn_config.ini", "x = 1\n"); }, false},
      {"the file's times change",
       [](auto& d) { fs::last_write_time(d.path() / "a/pn_config.ini", fs::file_time_type::clock::now()); }, false},
      {"the file is replaced by a rename",
       [](auto& d) { fs::rename(d.write("a/new.tmp", "[nlp]\n"), d.path() / "a/pn_config.ini"); }, false},
      {"the file is removed", [](auto& d) { fs::remove(d.path() / "a/pn_config.ini"); }, false},
      {"its folder is renamed", [](auto& d) { fs::rename(d.path() / "a", d.path() / "a2"); }, false},
      {"the missing folder appears", [](auto& d) { fs::create_directory(d.path() / "b/config"); }, false},
      {"the missing path appears", [](auto& d) { d.write("c/d/e/pn_config.ini", "[nlp]\n"); }, false},
      {"another file beside it is written", [](auto& d) { append(d.write("a/other.db", "1"), "2"); }, true},
      {"another folder appears", [](auto& d) { fs::create_directory(d.path() / "b/other"); }, true},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    dir.write("a/pn_config.ini", "[nlp]\n");
    fs::create_directory(dir.path() / "b");
    ConfigFileWatch watch;
    ASSERT_TRUE(watch.arm(watched(dir.path())));
    EXPECT_TRUE(watch.armed_for(watched(dir.path())));
    EXPECT_TRUE(watch.quiet()) << c.what << ": freshly armed";
    c.act(dir);
    EXPECT_EQ(watch.quiet(), c.quiet_after) << c.what;
    EXPECT_EQ(watch.quiet(), c.quiet_after) << c.what << ": a report stays until the watch is armed again";
    // After some cases the first file or its folder is gone. Arming has to succeed then too, since
    // missing paths can be watched.
    ASSERT_TRUE(watch.arm(watched(dir.path())));
    EXPECT_TRUE(watch.quiet()) << c.what << ": armed again";
  }
}

TEST(ConfigFileWatch, DisarmedWatchIsNeverQuiet) {
  ConfigFileWatch watch;
  // An unarmed watch knows nothing, so it must not claim that nothing changed. It does not count
  // as armed for an empty list either.
  EXPECT_FALSE(watch.quiet());
  EXPECT_FALSE(watch.armed_for({}));
}
