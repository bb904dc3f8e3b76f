// The API tools registry file: where it is read and written, its written
// form, the merge that keeps the administrators' choices, what an unusable
// file does to readers and writers, and writers on several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "api_tools/api_tools_fixture.h"
#include "hostkit/modules.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"

namespace {

using namespace apitools_test;
using namespace zembrota::tool_scanner;

// A discovered entry as route discovery makes it (13 fields, in order).
ordered_json discovered_entry(const std::string& method, const std::string& path, const std::string& description,
                              const std::string& module = "apitest_pkg.orders", bool enabled = true,
                              ordered_json roles = {"*"}) {
  // ordered_json keeps keys in the order they are assigned, so moving a line here can change the
  // text that the golden files compare.
  ordered_json e = ordered_json::object();
  e["http_method"] = method;
  e["path"] = path;
  e["summary"] = method + " " + path;
  e["description"] = description;
  // The braced list becomes a JSON object, not an array, because each element is a pair that
  // starts with a string: three keys, each with an empty array.
  e["parameters"] = {{"path", ordered_json::array()}, {"query", ordered_json::array()}, {"body", ordered_json::array()}};
  e["request_body"] = nullptr;
  e["response_type"] = "object";
  e["output_fields"] = ordered_json::array();
  e["module"] = module;
  e["source_file"] = "api.cpp";
  e["source"] = "auto-discovered";
  e["enabled"] = enabled;
  e["allowed_roles"] = std::move(roles);
  return e;
}

// Runs during static initialisation, before the tests start. The registered name is the entries'
// module plus the stem of their source file: apitest_pkg.orders with api.cpp gives
// apitest_pkg.orders.api.
const bool fixture_modules = [] {
  hostkit::register_module({.name = "apitest_pkg.orders.api"});
  return true;
}();

TEST_F(RegistryTest, AFirstMergeMakesTheHostCopyWithEveryDiscoveredToolActive) {
  ordered_json discovered = ordered_json::object();
  discovered["GET__orders"] = discovered_entry("GET", "/orders", "Find or list Ñandú orders.");
  discovered["DELETE__orders__eid"] = discovered_entry("DELETE", "/orders/{eid}", "Delete", "apitest_pkg.orders", false, {"Admin"});
  ordered_json registry = load_and_merge_registry(discovered);
  // The fixture's clock stands still, so updated_at is the same on every run and the whole text
  // can be compared. The next check parses the file again, which catches a merge that returns
  // something other than what it saved.
  testsupport::expect_golden_file(golden("registry_first_merge.json"), testsupport::read_file(host_copy()));
  EXPECT_EQ(registry, read_host_copy());
  EXPECT_EQ(config_files(), (std::vector<std::string>{"api_tools_registry.json"}));
  EXPECT_TRUE(log_.contains("tool_scanner: merge done, total=2 orphaned=0"));
}

TEST_F(RegistryTest, AMergeKeepsTheAdministratorsChoicesAndMarksToolsWhoseRouteSourceIsGone) {
  // GET__orders is discovered again below, with hand-edited fields and an old orphaned status. The
  // next entry has a null timeout and no roles. The vanished entries and the unknown module are
  // not discovered: one names a source file that matches the registered module, one a file that
  // does not, one a module nobody registered. The last has an empty module.
  ordered_json stored = ordered_json::parse(R"({
    "schema_version": "0.9", "sources": {"kept": true}, "extra": [1, 2],
    "tools": {
      "GET__orders": {"http_method": "GET", "path": "/orders", "description": "edited by hand", "enabled": false,
                      "allowed_roles": ["Admin"], "first_discovered": "2025-01-01T00:00:00+00:00", "timeout": 120,
                      "auth": {"type": "basic"}, "output_fields": ["edited"], "module": "apitest_pkg.orders",
                      "source_file": "api.cpp", "status": "orphaned"},
      "POST__orders": {"http_method": "POST", "path": "/orders", "timeout": null, "enabled": true},
      "GET__vanished_file_kept": {"path": "/x", "module": "apitest_pkg.orders", "source_file": "api.cpp", "enabled": true},
      "GET__vanished_file_gone": {"path": "/y", "module": "apitest_pkg.orders", "source_file": "nl_endpoints.cpp", "enabled": true},
      "GET__unknown_module": {"path": "/z", "module": "no_such.package", "source_file": "api.cpp"},
      "GET__hand_added": {"path": "https://api.example.com/v1/rates", "base_url": "", "module": "", "enabled": true,
                          "source": "manually_added"}
    },
    "updated_at": "2025-01-02T00:00:00+00:00"
  })");
  write_host_copy(stored.dump(2));
  ordered_json discovered = ordered_json::object();
  discovered["GET__orders"] = discovered_entry("GET", "/orders", "Find or list orders.");
  // The stored POST__orders has no allowed_roles while the discovered one brings Admin, so the
  // golden file also fixes what happens to a choice that was not stored.
  discovered["POST__orders"] = discovered_entry("POST", "/orders", "Create an order.", "apitest_pkg.orders", true, {"Admin"});
  load_and_merge_registry(discovered);
  testsupport::expect_golden_file(golden("registry_merge_keeps_choices.json"), testsupport::read_file(host_copy()));
  // Six tools are stored and both discovered names are among them, so the total stays 6. Four of
  // the six are not discovered, yet one is counted as orphaned: absence from the discovery is not
  // enough.
  EXPECT_TRUE(log_.contains("tool_scanner: merge done, total=6 orphaned=1"));
}

TEST_F(RegistryTest, OnlyThePackagedCopyIsReadThenTheHostCopyIsWrittenAndReadFromThenOn) {
  const std::string packaged = R"({"schema_version": "1.0", "sources": {}, "tools": {"GET__a": {"enabled": true}}})";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the registry is read.
  std::ofstream(packaged_copy(), std::ios::binary) << packaged;
  EXPECT_EQ(_load_registry()["tools"].size(), 1u);
  load_and_merge_registry(ordered_json::object());
  EXPECT_EQ(testsupport::read_file(packaged_copy()), packaged) << "the packaged copy is never written";
  // The packaged copy still holds one tool, so an empty result can come only from the host copy.
  write_host_copy(R"({"tools": {}})");
  EXPECT_TRUE(_load_registry()["tools"].empty());
  EXPECT_EQ(_registry_paths().front(), host_copy());
}

TEST_F(RegistryTest, TwoMergesWithNothingNewStillRewriteTheFileAndMoveUpdatedAt) {
  load_and_merge_registry(ordered_json::object());
  const std::string first = read_host_copy()["updated_at"];
  // Moves the clock five seconds on, from 33.25 to 38.25, so a second merge that skipped the save
  // would leave the old time in the file.
  set_clock([] { return fixed_time(5); });
  load_and_merge_registry(ordered_json::object());
  EXPECT_EQ(first, "2026-01-13T14:27:33.250000+00:00");
  EXPECT_EQ(read_host_copy()["updated_at"], "2026-01-13T14:27:38.250000+00:00");
}

// A file that exists and cannot be used: readers go on with an empty
// registry, writers refuse it by name and leave it byte for byte.
TEST_F(RegistryTest, AnUnusableFileIsEmptyForReadersAndRefusedByWriters) {
  struct Case {
    const char* what;
    std::string content;
    bool reader_throws;
    const char* logged;
  };
  // In the first text the stray comma is at offset 11, counted from 0, hence column 12. In the
  // last, the byte E9 opens a multi-byte UTF-8 sequence but a quote follows it; this is the one
  // case where the reader throws too, so it has no log text.
  const std::vector<Case> cases = {
      {"syntax error", "{\"tools\": {,}}", false, "Expecting property name enclosed in double quotes: line 1 column 12 (char 11)"},
      {"a list", "[{\"tools\": {}}]", false, "the registry is not a JSON object"},
      {"not UTF-8", "{\"tools\": {\"GET__x\": {\"description\": \"caf\xe9\"}}}", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_host_copy(c.content);
    testsupport::LogCapture log;
    if (c.reader_throws) {
      EXPECT_THROW(_load_registry(), RegistryUnreadable);
    } else {
      EXPECT_EQ(_load_registry(), ordered_json::object());
      EXPECT_EQ(log.count("tool_scanner: failed to load registry from " + host_copy().string() + ": " + c.logged), 1u)
          << log.text();
    }
    try {
      load_and_merge_registry(ordered_json::object());
      ADD_FAILURE() << "a merge saved over an unusable registry";
    } catch (const RegistryUnreadable& e) {
      EXPECT_NE(std::string(e.what()).find(host_copy().string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(testsupport::read_file(host_copy()), c.content);
  }
}

TEST_F(RegistryTest, AMergeRefusesAMalformedDiscoveredEntry) {
  // This builds an object with the key GET__a and a string as its value, not a list of two
  // strings, so it is the entry that is malformed and not the whole argument.
  ordered_json discovered = {{"GET__a", "not a mapping"}};
  EXPECT_THROW(load_and_merge_registry(discovered), std::invalid_argument);
  ordered_json no_roles = discovered_entry("GET", "/a", "");
  no_roles.erase("allowed_roles");
  EXPECT_THROW(load_and_merge_registry({{"GET__a", no_roles}}), std::invalid_argument);
  // Both refusals must come before the save, or a bad entry would leave a registry behind.
  EXPECT_FALSE(std::filesystem::exists(host_copy()));
}

// Merges and administrators' toggles on several threads: every change lands,
// a reader never meets half a file, no temporary file stays behind.
TEST_F(RegistryTest, WritersOnSeveralThreadsLoseNothingAndReadersNeverSeeAPartialFile) {
  ordered_json discovered = ordered_json::object();
  for (int i = 0; i < 40; ++i) discovered["GET__t" + std::to_string(i)] = discovered_entry("GET", "/t" + std::to_string(i), "");
  // Saved before the threads start, so that the reader finds a complete file from its first read.
  load_and_merge_registry(discovered);
  std::atomic<bool> stop{false};
  std::atomic<int> partial{0};
  std::thread reader([&] {
    while (!stop) {
      const std::string text = testsupport::read_file(host_copy());
      if (!ordered_json::accept(text)) ++partial;
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      // Each toggling thread takes every fourth tool: w = 1 gets 1, 5, up to 37. The four threads
      // together cover all 40 tools once, so a lost toggle cannot be hidden by another thread's.
      for (int i = w; i < 40; i += 4) {
        // An administrator's toggle: one read-modify-write under the lock.
        std::lock_guard lock(_REGISTRY_LOCK());
        // The load must happen under the same lock as the save. A save by another writer in
        // between would otherwise be overwritten with this older copy.
        ordered_json registry = load_registry_for_update();
        registry["tools"]["GET__t" + std::to_string(i)]["enabled"] = false;
        _save_registry(registry);
      }
    });
    writers.emplace_back([&] {
      // The discovered entries all say enabled = true, so a merge that took this field from the
      // discovery would undo the toggles, and the last loop would show it.
      for (int i = 0; i < 10; ++i) load_and_merge_registry(discovered);
    });
  }
  for (auto& t : writers) t.join();
  // Set after the writers are joined, so the reader keeps checking for as long as they save.
  stop = true;
  reader.join();
  EXPECT_EQ(partial, 0);
  const ordered_json registry = read_host_copy();
  for (int i = 0; i < 40; ++i) EXPECT_EQ(registry["tools"]["GET__t" + std::to_string(i)]["enabled"], false) << i;
  EXPECT_EQ(config_files(), (std::vector<std::string>{"api_tools_registry.json"}));
}

// The file is read once while it stays as it is: a reader gets the parse of
// the last read (shared, not copied); a file replaced (a save), or edited in
// place with its change time moved, is read again.
TEST_F(RegistryTest, AReadIsKeptWhileTheFileIsUnchanged) {
  // Dates the file an hour back. A file changed moments ago is read again each time, so without
  // this step the counts of kept reads below would not hold.
  const auto settle = [&] {
    std::filesystem::last_write_time(host_copy(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  };
  write_host_copy(R"({"tools": {"GET__a": {"enabled": true}}})");
  settle();
  // The checks below use the difference from this start value, so reads made earlier in the same
  // process do not matter.
  const auto reads = registry_file_reads();
  const auto first = load_registry_shared();
  const auto second = load_registry_shared();
  EXPECT_EQ(registry_file_reads() - reads, 1u);
  EXPECT_EQ(first.get(), second.get()) << "the kept parse, not a copy";
  EXPECT_EQ(_load_registry()["tools"].size(), 1u);
  EXPECT_EQ(registry_file_reads() - reads, 1u);

  // Edited in place to the same size: the moved change time tells.
  write_host_copy(R"({"tools": {"GET__b": {"enabled": true}}})");
  // The stamp is counted back from the current time, so it is later than the first one by the time
  // that has passed, and that difference reveals the edit.
  settle();
  EXPECT_TRUE(load_registry_shared()->at("tools").contains("GET__b"));
  EXPECT_EQ(registry_file_reads() - reads, 2u);

  // A file changed in the last moments is read each time: its times may not
  // have moved with the change.
  write_host_copy(R"({"tools": {"GET__c": {"enabled": true}}})");
  load_registry_shared();
  EXPECT_TRUE(load_registry_shared()->at("tools").contains("GET__c"));
  // Two reads so far, plus one for each of the two loads since the last write, as settle() was not
  // called.
  EXPECT_EQ(registry_file_reads() - reads, 4u);

  // A save puts a new file in place.
  ordered_json registry = load_registry_for_update();
  registry["tools"]["GET__d"] = {{"enabled", false}};
  _save_registry(registry);
  EXPECT_TRUE(load_registry_shared()->at("tools").contains("GET__d"));
}

}  // namespace

