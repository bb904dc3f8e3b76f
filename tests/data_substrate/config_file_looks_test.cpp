// Configuration files looked at once per ask: what a look finds, that an ask
// keeps its first look, and that outside an ask (or in the next one) an edit,
// a new file or another working directory is seen at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/config_file_looks.h"
#include "support/test_support.h"

using namespace zembrota::data_substrate;
using testsupport::ScopedCwd;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

// Writes a file with a modification time of its own (`seconds` after now).
fs::path write(const TempDir& dir, const std::string& relative, int seconds) {
  const fs::path path = dir.write(relative, "term,synonym\n");
  fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
  return path;
}

const fs::path kTemplate = "nothing_packaged_here/file.csv";

TEST(ConfigFileLooks, WhatALookFinds) {
  TempDir dir;
  const ScopedCwd cwd(dir.path());
  const fs::path host = write(dir, "assets/a/file.csv", 10);
  const NlpConfigFileLook found = pn_look_at_nlp_config_file("assets/a/file.csv", kTemplate);
  EXPECT_EQ(found.path, fs::absolute(host).lexically_normal());
  EXPECT_TRUE(found.mtime.has_value());
  // A relative path with "." and ".." normalised; nothing there: the template.
  EXPECT_EQ(pn_look_at_nlp_config_file("./assets/b/../a/file.csv", kTemplate).path, found.path);
  const NlpConfigFileLook missing = pn_look_at_nlp_config_file("assets/none/file.csv", kTemplate);
  EXPECT_EQ(missing.path, pn_resolve_nlp_config_file(dir.path() / "assets/none/file.csv", kTemplate));
  EXPECT_FALSE(missing.mtime.has_value());
}

TEST(ConfigFileLooks, AnAskKeepsItsFirstLookAndTheNextLooksAgain) {
  TempDir dir;
  const ScopedCwd cwd(dir.path());
  write(dir, "assets/a/file.csv", 10);
  const auto look = [] { return pn_look_at_nlp_config_file("assets/a/file.csv", kTemplate); };
  const NlpConfigFileLook before = look();
  {
    const NlpConfigFileLooks ask;
    EXPECT_EQ(look().mtime, before.mtime);
    write(dir, "assets/a/file.csv", 20);
    write(dir, "assets/b/file.csv", 20);
    EXPECT_EQ(look().mtime, before.mtime) << "one version of the file per ask";
    EXPECT_FALSE(pn_look_at_nlp_config_file("assets/c/file.csv", kTemplate).mtime.has_value());
    write(dir, "assets/c/file.csv", 20);
    EXPECT_FALSE(pn_look_at_nlp_config_file("assets/c/file.csv", kTemplate).mtime.has_value());
    {
      const NlpConfigFileLooks nested;
      EXPECT_NE(look().mtime, before.mtime) << "a nested ask looks afresh";
    }
    EXPECT_EQ(look().mtime, before.mtime);
    // Another file of the same ask is looked at on its own.
    EXPECT_TRUE(pn_look_at_nlp_config_file("assets/b/file.csv", kTemplate).mtime.has_value());
  }
  EXPECT_NE(look().mtime, before.mtime) << "the edit is seen after the ask";
  EXPECT_TRUE(pn_look_at_nlp_config_file("assets/c/file.csv", kTemplate).mtime.has_value());
}

TEST(ConfigFileLooks, ARelativePathFollowsTheWorkingDirectoryBetweenAsks) {
  TempDir one, two;
  const fs::path first = write(one, "assets/a/file.csv", 10);
  const fs::path second = write(two, "assets/a/file.csv", 30);
  for (const auto& [dir, expected] : {std::pair{&one, first}, std::pair{&two, second}}) {
    const ScopedCwd cwd(dir->path());
    EXPECT_EQ(pn_look_at_nlp_config_file("assets/a/file.csv", kTemplate).path, fs::absolute(expected).lexically_normal());
    const NlpConfigFileLooks ask;
    EXPECT_EQ(pn_look_at_nlp_config_file("assets/a/file.csv", kTemplate).path, fs::absolute(expected).lexically_normal());
  }
}

}  // namespace

namespace {

// A step that may run inside an ask or on its own: inside, it shares the ask's
// first look (an edit made during the ask stays unseen, even after the step);
// on its own, it keeps its own first look and drops it with itself.
TEST(ConfigFileLooks, AStepSharesTheAsksLooksOrKeepsItsOwn) {
  TempDir dir;
  const ScopedCwd cwd(dir.path());
  const auto look = [] { return pn_look_at_nlp_config_file("assets/a/file.csv", kTemplate).mtime; };
  for (const bool inside_an_ask : {true, false}) {
    SCOPED_TRACE(inside_an_ask ? "inside an ask" : "on its own");
    write(dir, "assets/a/file.csv", inside_an_ask ? 10 : 30);
    std::optional<NlpConfigFileLooks> ask;
    if (inside_an_ask) ask.emplace();
    const auto first = look();
    {
      const NlpConfigFileLooksUnlessOpen step;
      EXPECT_EQ(look(), first) << "the step reads the version already looked at";
      write(dir, "assets/a/file.csv", inside_an_ask ? 20 : 40);
      EXPECT_EQ(look(), first) << "one version of the file for the step";
    }
    if (inside_an_ask) EXPECT_EQ(look(), first) << "the ask still reads its first version";
    else EXPECT_NE(look(), first) << "the edit is seen after the step";
  }
}

}  // namespace
