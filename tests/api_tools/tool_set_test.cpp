// The tool-list builder and its cache, the listing and the refresh.
#include <gtest/gtest.h>

#include <atomic>

#include "api_tools/api_tools_fixture.h"
#include "hostkit/modules.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"

namespace {

using namespace apitools_test;
using namespace zembrota::tool_scanner;
using hostkit::http::Router;

// Shared by all tests in the process and not reset, so each test notes the value at its start and
// compares differences.
std::atomic<int> scans{0};
std::atomic<bool> drop_during_next_scan{false};

// A host package whose router counts the scans (and can drop the tool cache
// while a list is being built).
const Router& counting_router() {
  ++scans;
  // exchange clears the flag as it reads it, so one scan drops the cache and the next does not.
  // The drop falls inside the build because the build's scan is what calls this function.
  if (drop_during_next_scan.exchange(false)) invalidate_api_tools_cache();
  static const Router router = [] {
    Router r;
    r.get("/counted", [](hostkit::http::Request&) { return hostkit::http::Response::json_text("{}"); });
    // Discovered as DELETE__counted__eid: the method, then the path with its slash and braces
    // turned into underscores.
    r.route({"DELETE", "/counted/{eid}", "delete_counted", {hostkit::http::param::path("eid", "int")}},
            [](hostkit::http::Request&, const hostkit::http::Args&) { return hostkit::http::Response::json_text(""); });
    return r;
  }();
  return router;
}

// Registered during static initialisation, so the package is there before a test asks for a scan.
// Its name begins with the prefix that the fixture passes as extra_.
const bool registered = hostkit::register_module({.name = "apitest_set.modules.counted.api", .router = counting_router});

std::vector<std::string> names(const ToolList& tools) {
  std::vector<std::string> out;
  for (const auto& t : tools) out.push_back(t->name);
  return out;
}

class ToolSet : public RegistryTest {
 protected:
  // The tool cache outlives a single test, so a list left by an earlier one would otherwise answer
  // here without a scan.
  ToolSet() { invalidate_api_tools_cache(); }
  const std::vector<std::string> extra_{"apitest_set.modules"};
};

TEST_F(ToolSet, ToolsAreBuiltOnceAndHandedOutAsCopiesUntilTheCacheIsDropped) {
  // GET__hand names no module and is built. GET__gone names a source file that the registered
  // package does not have, and GET__off has no enabled field; both are left out.
  write_host_copy(R"({"tools": {"GET__hand": {"path": "/hand", "enabled": true, "allowed_roles": ["*"]},
                               "GET__gone": {"path": "/gone", "enabled": true, "module": "apitest_set.modules.counted",
                                             "source_file": "nl_endpoints.cpp"},
                               "GET__off": {"path": "/off"}}})");
  const int before = scans;
  ToolList first = create_api_tools({.extra_module_prefixes = extra_});
  const auto built = names(first);
  EXPECT_NE(std::find(built.begin(), built.end(), "GET__counted"), built.end());
  EXPECT_NE(std::find(built.begin(), built.end(), "GET__hand"), built.end());
  EXPECT_EQ(std::find(built.begin(), built.end(), "DELETE__counted__eid"), built.end()) << "disabled when found";
  EXPECT_EQ(std::find(built.begin(), built.end(), "GET__gone"), built.end());
  EXPECT_EQ(std::find(built.begin(), built.end(), "GET__off"), built.end());
  EXPECT_EQ(scans - before, 1);
  // Emptying the caller's list must not empty the cached one; the next call would then return
  // nothing or scan again.
  first.clear();
  ToolList second = create_api_tools({.extra_module_prefixes = std::vector<std::string>{"anything.else"}});
  EXPECT_EQ(names(second), built) << "a filled cache answers whatever prefixes are named";
  EXPECT_EQ(create_api_tools().front().get(), second.front().get()) << "the same shared tools";
  EXPECT_EQ(scans - before, 1);
  create_api_tools({.extra_module_prefixes = extra_, .force_refresh = true});
  EXPECT_EQ(scans - before, 2);
  invalidate_api_tools_cache();
  create_api_tools({.extra_module_prefixes = extra_});
  EXPECT_EQ(scans - before, 3);
  // The expected text stops before the closing bracket, so more prefixes may follow the one passed
  // here.
  EXPECT_TRUE(log_.contains("tool_scanner: create_api_tools() called, extra_prefixes=['apitest_set.modules'"));
  EXPECT_TRUE(log_.contains(" orphaned=1 disabled="));
}

TEST_F(ToolSet, AListBuiltAcrossADropIsHandedOutButNotKept) {
  const int before = scans;
  drop_during_next_scan = true;
  EXPECT_FALSE(create_api_tools({.extra_module_prefixes = extra_}).empty());
  create_api_tools({.extra_module_prefixes = extra_});
  // The first build scans once and loses its place in the cache through the drop. The second scans
  // again and is kept, so the third call below adds nothing and the difference stays 2.
  EXPECT_EQ(scans - before, 2) << "the first list was not kept";
  create_api_tools({.extra_module_prefixes = extra_});
  EXPECT_EQ(scans - before, 2);
}

TEST_F(ToolSet, AnUnreadableRegistryFailsTheBuildAndKeepsTheCache) {
  const ToolList cached = create_api_tools({.extra_module_prefixes = extra_});
  // Plain readers treat a syntax error as an empty registry, but building, listing and refreshing
  // refuse it as writers do. Otherwise they could save over the administrator's file.
  write_host_copy("[not an object]");
  EXPECT_EQ(names(create_api_tools()), names(cached)) << "the cached list still serves";
  EXPECT_THROW(create_api_tools({.extra_module_prefixes = extra_, .force_refresh = true}), RegistryUnreadable);
  EXPECT_THROW(get_enabled_tools_metadata(extra_), RegistryUnreadable);
  EXPECT_THROW(refresh_registry(extra_), RegistryUnreadable);
  EXPECT_EQ(testsupport::read_file(host_copy()), "[not an object]");
  EXPECT_EQ(names(create_api_tools()), names(cached)) << "a failed refresh drops nothing";
}

TEST_F(ToolSet, TheListingNamesEnabledToolsAndRefreshingDropsTheCache) {
  write_host_copy(R"({"tools": {"GET__hand": {"enabled": true, "description": "By hand"}, "GET__bare": {"enabled": true},
                               "GET__gone": {"enabled": true, "status": "orphaned"}, "GET__off": {"enabled": false}}})");
  const ordered_json listing = get_enabled_tools_metadata(extra_);
  ordered_json mine = ordered_json::array();
  // Other registered modules may add tools to the listing, so the comparison takes three known
  // names. It still checks their order: the discovered tool comes first here, then the stored ones
  // as the file has them.
  for (const auto& record : listing)
    if (record["name"] == "GET__hand" || record["name"] == "GET__bare" || record["name"] == "GET__counted") mine.push_back(record);
  EXPECT_EQ(mine, ordered_json::parse(R"([{"name": "GET__counted", "description": "GET /counted", "source": "api-tool"},
    {"name": "GET__hand", "description": "By hand", "source": "api-tool"},
    {"name": "GET__bare", "description": "", "source": "api-tool"}])"));
  const int before = scans;
  create_api_tools({.extra_module_prefixes = extra_});
  const ordered_json refreshed = refresh_registry(extra_);
  EXPECT_TRUE(refreshed.contains("updated_at"));
  create_api_tools({.extra_module_prefixes = extra_});
  // One scan each for the first build, the refresh and the last build. If the refresh had left the
  // cache in place, the last call would not scan and the difference would be 2.
  EXPECT_EQ(scans - before, 3);
}

// Building and listing the tools writes the registry only when the
// discovery brought something new into it; a refresh always saves (its
// "updated_at" says when it ran).
TEST_F(ToolSet, TheToolListWritesTheRegistryOnlyWhenItsContentChanges) {
  const auto saves = registry_save_count();
  create_api_tools({.extra_module_prefixes = extra_});
  EXPECT_EQ(registry_save_count() - saves, 1u) << "the first build brings the discovered tools in";
  const std::string written = testsupport::read_file(host_copy());
  // The forced build scans again but finds the same tools, so neither it nor the listing saves.
  // The unchanged text also shows that updated_at did not move, unlike after a direct
  // load_and_merge_registry call, which rewrites the file each time.
  create_api_tools({.extra_module_prefixes = extra_, .force_refresh = true});
  get_enabled_tools_metadata(extra_);
  EXPECT_EQ(registry_save_count() - saves, 1u);
  EXPECT_EQ(testsupport::read_file(host_copy()), written);
  refresh_registry(extra_);
  EXPECT_EQ(registry_save_count() - saves, 2u);
}

}  // namespace

