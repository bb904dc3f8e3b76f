// Shared pieces of the fetcher tests: archives built in memory, a local HTTP
// server on 127.0.0.1 that serves them, and a fixture that points the cache,
// the temporary folder and the settings at private folders.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace fetcher_test {

// ---- archives
enum class MemberKind { File, Folder, Symlink, Hardlink };
struct Member {
  std::string name;
  std::string content;  // file content, or the link target
  MemberKind kind = MemberKind::File;
};
enum class ArchiveFormat { TarGz, TarXz, Tar, Zip };

std::string make_archive(const std::vector<Member>& members, ArchiveFormat format = ArchiveFormat::TarGz);
// A folder that looks like a model to the cache lookup (meta.json and the five
// model files, with placeholder content), under `prefix` ("" for the top).
std::vector<Member> fake_model_members(const std::string& prefix);
// The real packaged Spanish model, under `prefix`.
std::vector<Member> packaged_model_members(const std::string& lang, const std::string& prefix);
// Writes a fake model folder at `dir`.
void write_fake_model(const std::filesystem::path& dir);

std::string sha256_hex(const std::string& bytes);

// ---- a local server: fixed answers per path, requests counted
struct Answer {
  int status = 200;
  std::string body;
  std::string redirect_to;  // a Location for 3xx answers
};

class LocalServer {
 public:
  LocalServer();
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  void serve(const std::string& path, Answer answer);
  // Holds every request of `path` until `count` of them are in flight (at
  // most `max_wait`), so concurrent downloads really overlap.
  void hold_until_concurrent(const std::string& path, int count,
                             std::chrono::milliseconds max_wait = std::chrono::seconds(5));
  std::string url(const std::string& path) const;
  int requests(const std::string& path) const;
  int total_requests() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A port on 127.0.0.1 that nothing listens on.
int closed_port();

// ---- the fixture
struct LogLine {
  std::string text;
  std::string color;
};

class FetcherTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes ./pn_config.ini with these [nlp] settings and drops the config memo.
  void configure(const std::map<std::string, std::string>& nlp_settings);
  // Points the Spanish archive settings at `url` with the checksum of `archive`.
  void configure_spanish(const std::string& url, const std::string& archive_bytes);

  std::filesystem::path cache_root() const;
  std::vector<std::string> cache_root_entries() const;  // names, sorted
  std::vector<std::string> temp_entries() const;        // names in the temporary folder
  std::vector<LogLine> logs() const;

  testsupport::TempDir cache_home_;
  testsupport::TempDir temp_;
  testsupport::TempDir work_;
  std::optional<testsupport::ScopedEnv> xdg_;
  std::optional<testsupport::ScopedEnv> tmpdir_;
  std::optional<testsupport::ScopedCwd> cwd_;
  LocalServer server_;

 private:
  mutable std::mutex log_lock_;
  std::vector<LogLine> logs_;
};

}  // namespace fetcher_test
