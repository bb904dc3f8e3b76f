// The registry routes of the API tools manager over HTTP: records and their
// hidden authentication values, route order, search and ranges, the edits
// and the configuration gate, creation, deletion with the plan check, bulk
// changes, the candidate catalogue, and bad input refused with the registry
// file left byte for byte as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "api_tools/manager_fixture.h"
#include "hostkit/modules.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_cache.h"

namespace {

using namespace apitools_test;

// Four records whose differences the tests lean on: "crm" sits behind the gate because its
// base_url equals its placeholder, and it carries a token; "mine/with/slash" has slashes in its
// key and may be deleted; "found" is marked as discovered, so deletion refuses it; "bare" stores
// three members and leaves the rest to defaults. Changing one of these values shifts the
// expectations of several tests.
const char* kRegistry = R"({"schema_version": "1.0", "sources": {}, "tools": {
  "crm": {"tool_key": "crm", "http_method": "GET", "path": "/contacts", "base_url": "https://crm.example.invalid",
          "source": "pre_configured_promoted", "enabled": false, "allowed_roles": ["*"], "status": "active",
          "requires_configuration": true, "base_url_placeholder": "https://crm.example.invalid",
          "summary": "People of the sales team", "auth": {"type": "bearer", "token": "s3cret"}},
  "mine/with/slash": {"tool_key": "mine/with/slash", "http_method": "POST", "path": "/x", "source": "manually_added",
                      "enabled": true, "allowed_roles": ["Admin"]},
  "found": {"tool_key": "found", "path": "/found", "source": "auto-discovered", "enabled": true, "allowed_roles": ["*"]},
  "bare": {"path": "/only-path", "enabled": false, "allowed_roles": []}
}, "updated_at": "2026-01-01T00:00:00+00:00"})";

class RegistryRoutes : public ManagerRoutes {
 protected:
  // GoogleTest builds a new fixture object for each test, so every test here starts from this
  // registry, whatever an earlier one created, edited or deleted.
  void SetUp() override { write_host_copy(kRegistry); }
  // Reads the file again on each call and takes the record as it was saved. That is how a test
  // sees a real token where the HTTP answer has the mask, and a missing member where the answer
  // shows a default.
  ordered_json stored_tool(const std::string& key) const { return read_host_copy()["tools"][key]; }
};

TEST_F(RegistryRoutes, RecordsFillDefaultsAndHideAuthenticationValues) {
  auto crm = call("GET", "/api/api-tools/crm");
  ASSERT_EQ(crm.status, 200) << crm.text;
  // Masking works on values: "type" comes back as stored, while the token becomes eight asterisks.
  EXPECT_EQ(crm.body["auth"], ordered_json({{"type", "bearer"}, {"token", "********"}}));
  // Searching the raw answer also catches a token that leaks through some member other than
  // "auth".
  EXPECT_EQ(crm.text.find("s3cret"), std::string::npos);
  auto bare = call("GET", "/api/api-tools/bare");
  ASSERT_EQ(bare.status, 200) << bare.text;
  // The fixture stores three members for this key, yet the answer has 20. The single read fills in
  // the full record, including the two configuration members as null; the full edit answers with a
  // shorter record of 17.
  EXPECT_EQ(bare.body.size(), 20u);
  EXPECT_EQ(bare.body["source"], "auto-discovered");
  EXPECT_EQ(bare.body["response_type"], "object");
  EXPECT_EQ(bare.body["request_body"], nullptr);
  EXPECT_EQ(bare.body["requires_configuration"], nullptr);
  EXPECT_EQ(bare.body["base_url_placeholder"], nullptr);
  auto missing = call("GET", "/api/api-tools/nope/../x");
  EXPECT_EQ(missing.status, 404);
}

TEST_F(RegistryRoutes, FixedPathsAreReachedBeforeTheToolKeyRoutes) {
  // Tool keys may contain slashes, so "check-usage/mine/with/slash" could itself pass for a key.
  // Were the tool key route matched first, this would look up a tool of that name and not its
  // usage.
  auto usage = call("GET", "/api/api-tools/check-usage/mine/with/slash");
  EXPECT_EQ(usage.body, ordered_json({{"tool_key", "mine/with/slash"}, {"used_by", ordered_json::array()}}));
  auto slash = call("GET", "/api/api-tools/mine/with/slash");
  EXPECT_EQ(slash.body["tool_key"], "mine/with/slash");
  // The one candidate is named like the fixed path on purpose. If the candidate key route won, the
  // next call would answer this record and not the list of category names.
  write_catalogue(R"({"candidates": [{"tool_key": "categories", "category": "Odd"}]})");
  EXPECT_EQ(call("GET", "/api/api-tools-candidates/categories").body, ordered_json({{"categories", {"Odd"}}}));
  EXPECT_EQ(call("GET", "/api/api-tools", {}, "ana").status, 403);
}

TEST_F(RegistryRoutes, TheListSearchesKeysAndPathsAndSlicesLikeAList) {
  ordered_json registry = ordered_json::parse(kRegistry);
  // Seven extra tools share a prefix that the search below picks out. The list also holds routes
  // discovered from the running modules, and without the search their number would shift every
  // index in the cases.
  for (int i = 1; i <= 7; ++i)
    registry["tools"]["zz_tool_" + std::to_string(i)] = {{"path", "/zz"}, {"enabled", false}, {"allowed_roles", ordered_json::array()}};
  write_host_copy(registry.dump());
  // The upper-case term finds the lower-case path "/contacts", so the match ignores case.
  EXPECT_EQ(call("GET", "/api/api-tools?search=CONTACTS").body["total"], 1);
  EXPECT_EQ(call("GET", "/api/api-tools?search=sales").body["total"], 0) << "summaries are not searched";
  struct Case {
    std::string range;
    std::vector<std::string> keys;
  };
  // Negative bounds count from the end and bounds past the end are clipped. With seven matches,
  // start 5 and end 500 give indexes 5 and 6, which are tools 6 and 7; start -2 becomes 5; end -6
  // becomes 1, leaving index 0 alone. A start behind the end gives an empty page, not an error.
  for (const auto& c : std::vector<Case>{{"_start=5&_end=500", {"zz_tool_6", "zz_tool_7"}},
                                         {"_start=-2", {"zz_tool_6", "zz_tool_7"}},
                                         {"_start=-1&_end=500", {"zz_tool_7"}},
                                         {"_start=5&_end=3", {}},
                                         {"_start=0&_end=-6", {"zz_tool_1"}}}) {
    auto page = call("GET", "/api/api-tools?search=zz_tool&" + c.range);
    ASSERT_EQ(page.status, 200) << page.text;
    // The total counts the matches before slicing, so it stays 7 even for the empty page.
    EXPECT_EQ(page.body["total"], 7) << c.range;
    std::vector<std::string> keys;
    // These records were stored without a "tool_key" member, so the key read here was filled in
    // from the name they are stored under.
    for (const auto& record : page.body["data"]) keys.push_back(record["tool_key"]);
    EXPECT_EQ(keys, c.keys) << c.range;
  }
  EXPECT_EQ(call("GET", "/api/api-tools?_start=x").status, 422);
}

// A route module of a package only this test names (through the environment).
const hostkit::http::Router& late_router() {
  // A function-local static is built once and lives until the program ends, so the reference
  // handed out stays valid for as long as the module registry may ask for it.
  static const hostkit::http::Router router = [] {
    hostkit::http::Router r;
    r.get("/late-arrival", [](hostkit::http::Request&) { return hostkit::http::Response::json_text("{}"); });
    return r;
  }();
  return router;
}

TEST_F(RegistryRoutes, AListThatChangesNothingLeavesTheFileAndALaterModuleIsListed) {
  // The prefix has to be in place before the first list, so that the later module belongs to a
  // known package by the time it is registered.
  const testsupport::ScopedEnv prefixes("ZEMBROTA_EXTRA_MODULE_PREFIXES", "apitest_late.modules");
  // The first list merges the discovered routes into the registry and saves it. It has to come
  // before the snapshot, or the second list would have a real change to write.
  ASSERT_EQ(call("GET", "/api/api-tools").status, 200);
  const std::string merged = testsupport::read_file(host_copy());
  // The inode number tells a replaced file from an untouched one: a save that puts a new file in
  // place changes it even when the text is the same. The text comparison below covers a write into
  // the same file.
  struct stat before {};
  ASSERT_EQ(::stat(host_copy().c_str(), &before), 0);
  ASSERT_EQ(call("GET", "/api/api-tools?_start=0&_end=2000").status, 200);
  struct stat after {};
  ASSERT_EQ(::stat(host_copy().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "not rewritten";
  EXPECT_EQ(testsupport::read_file(host_copy()), merged);

  // Registered after two lists have already run, so the next list has to look at the modules
  // again; a set of routes kept from the first call would miss this one.
  hostkit::register_module({.name = "apitest_late.modules.late.api", .router = late_router});
  const auto listed = call("GET", "/api/api-tools?search=late-arrival").body;
  ASSERT_EQ(listed["total"], 1) << listed.dump();
  // The key is the method, an underscore, and the path with its slash turned into an underscore:
  // GET and "/late-arrival" give "GET__late-arrival", with two underscores.
  EXPECT_EQ(listed["data"][0]["tool_key"], "GET__late-arrival");
  EXPECT_TRUE(read_host_copy()["tools"].contains("GET__late-arrival")) << "a change is saved";
}

TEST_F(RegistryRoutes, TheGateHoldsAToolBackWhileItsBaseUrlIsThePlaceholder) {
  // The stored base_url still equals base_url_placeholder and requires_configuration is true, so
  // enabling is refused with 400 and the stored flag stays false.
  auto refused = call("PATCH", "/api/api-tools/crm", R"({"enabled": true})");
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.body["detail"],
            "This tool requires configuration before it can be enabled. Update 'base_url' away from its placeholder "
            "value ('https://crm.example.invalid') first.");
  EXPECT_EQ(stored_tool("crm")["enabled"], false);
  // The full edit passes the same gate. Sending the placeholder again does not count as
  // configuring the tool, and the number 1 is taken as true, so it cannot slip past a check for a
  // literal true.
  EXPECT_EQ(call("PUT", "/api/api-tools/crm", R"({"enabled": 1, "base_url": "https://crm.example.invalid"})").status, 400);
  // The new address and the enabling come in one request, so the gate has to judge the record as
  // it will be after the edit. Judged on the stored address, this would be refused.
  auto full = call("PUT", "/api/api-tools/crm", R"({"enabled": 1, "base_url": "https://crm.real.invalid"})");
  ASSERT_EQ(full.status, 200) << full.text;
  EXPECT_EQ(stored_tool("crm")["enabled"], true);
  EXPECT_EQ(call("PATCH", "/api/api-tools/crm", R"({"enabled": false})").body["enabled"], false);
  // Once the address differs from the placeholder, the tool can be switched off and on through the
  // narrow edit without giving the address again.
  EXPECT_EQ(call("PATCH", "/api/api-tools/crm", R"({"enabled": true})").status, 200);
}

TEST_F(RegistryRoutes, TheNarrowEditSetsRolesAsTextsAndIgnoresOtherShapes) {
  // Items of the list are turned into texts, so the number 3 is stored as "3". A value that is no
  // list is passed over here with 200, while creation refuses the same shape with 422.
  auto roles = call("PATCH", "/api/api-tools/mine/with/slash", R"({"allowed_roles": ["Admin", 3]})");
  EXPECT_EQ(roles.body, ordered_json({{"tool_key", "mine/with/slash"}, {"enabled", true}, {"allowed_roles", {"Admin", "3"}}}));
  auto ignored = call("PATCH", "/api/api-tools/mine/with/slash", R"({"allowed_roles": "User"})");
  EXPECT_EQ(ignored.body["allowed_roles"], ordered_json({"Admin", "3"}));
  auto missing = call("PATCH", "/api/api-tools/nope", "{}");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(missing.body["detail"], "Tool 'nope' not found");
  // A wrong member is ignored, but the body itself must be an object; a JSON array is refused
  // before any member is looked at.
  EXPECT_EQ(call("PATCH", "/api/api-tools/crm", "[1]").status, 422);
}

// The registry text with its save time stamp blanked: every save stamps it.
std::string without_save_stamp(std::string text) {
  // The search text includes the space after the colon, so it depends on how the registry is
  // written out. Only the first match is blanked: "updated_at": "2026-01-01T00:00:00+00:00"
  // becomes "updated_at": "", and a text without the member comes back unchanged.
  const std::string member = "\"updated_at\": \"";
  if (auto at = text.find(member); at != std::string::npos) {
    const std::size_t start = at + member.size();
    text.replace(start, text.find('"', start) - start, "");
  }
  return text;
}

TEST_F(RegistryRoutes, TheNarrowEditWritesOnlyWhatItWasGiven) {
  ordered_json registry = ordered_json::parse(kRegistry);
  // This record has neither "enabled" nor "allowed_roles", so an edit that writes its defaults
  // back would show up as new members in the file.
  registry["tools"]["legacy"] = {{"path", "/legacy"}, {"summary", "written before roles existed"}};
  write_host_copy(registry.dump());
  // A first edit that changes nothing merges the discovered routes in.
  ASSERT_EQ(call("PATCH", "/api/api-tools/legacy", R"({"allowed_roles": "not a list"})").status, 200);
  // Taken after the merging edit, so from here on the save stamp is the one difference a request
  // that changes nothing may cause.
  const std::string before = without_save_stamp(stored_text());
  ordered_json legacy = stored_tool("legacy");
  struct Case {
    std::string body;
    ordered_json answer;
  };
  // None of the three bodies holds a usable change: an empty object, a number where a list
  // belongs, and an unknown member. Each answer still reports the defaults, false and an empty
  // list, though the file has neither.
  for (const auto& c : std::vector<Case>{
           {"{}", {{"tool_key", "legacy"}, {"enabled", false}, {"allowed_roles", ordered_json::array()}}},
           {R"({"allowed_roles": 7})", {{"tool_key", "legacy"}, {"enabled", false}, {"allowed_roles", ordered_json::array()}}},
           {R"({"other": true})", {{"tool_key", "legacy"}, {"enabled", false}, {"allowed_roles", ordered_json::array()}}}}) {
    auto answered = call("PATCH", "/api/api-tools/legacy", c.body);
    ASSERT_EQ(answered.status, 200) << c.body << ": " << answered.text;
    EXPECT_EQ(answered.body, c.answer) << c.body;
    EXPECT_TRUE(without_save_stamp(stored_text()) == before) << c.body << " changed the file";
  }
  // The defaults shown in the answers must not have been saved. A stored empty role list could not
  // be told apart later from one that somebody set.
  EXPECT_FALSE(stored_tool("legacy").contains("enabled"));
  EXPECT_FALSE(stored_tool("legacy").contains("allowed_roles"));
  auto roles = call("PATCH", "/api/api-tools/legacy", R"({"allowed_roles": ["R"]})");
  EXPECT_EQ(roles.body["allowed_roles"], ordered_json({"R"}));
  // The expected record is the earlier snapshot plus this single member. ordered_json keeps
  // insertion order and compares by it, so the roles must also have been appended last.
  legacy["allowed_roles"] = {"R"};
  EXPECT_EQ(stored_tool("legacy"), legacy);
}

TEST_F(RegistryRoutes, TheFullEditKeepsHiddenSecretsAndTheFieldsItDoesNotOwn) {
  // One request mixes three kinds of member: the mask sent back as a token, members this route
  // does not own (status, source, requires_configuration), and members it does change
  // (http_method, base_url).
  auto edited = call("PUT", "/api/api-tools/crm",
                     R"({"auth": {"type": "bearer", "token": "********"}, "status": "orphaned", "source": "mine",
                         "http_method": "get", "base_url": "", "requires_configuration": false})");
  ASSERT_EQ(edited.status, 200) << edited.text;
  // The full edit answers with 17 members, fewer than the 20 of a single read.
  EXPECT_EQ(edited.body.size(), 17u);
  EXPECT_EQ(edited.body["base_url"], nullptr);
  EXPECT_EQ(edited.body["auth"]["token"], "********");
  const ordered_json stored = stored_tool("crm");
  // The eight asterisks mean "keep what is stored". Without that rule, a client that reads a
  // record and sends it back would overwrite the real token with the mask.
  EXPECT_EQ(stored["auth"]["token"], "s3cret");
  EXPECT_EQ(stored["status"], "active");
  EXPECT_EQ(stored["source"], "pre_configured_promoted");
  // Sending false has no effect. If it were taken over, a request could lift the configuration
  // gate simply by clearing the flag.
  EXPECT_EQ(stored["requires_configuration"], true);
  // The method is stored in the case it was sent; it is not turned into upper case.
  EXPECT_EQ(stored["http_method"], "get");
  // An empty base_url removes the member from the file, and the answer then shows it as null.
  EXPECT_FALSE(stored.contains("base_url"));
  // Any token other than the mask replaces the stored one.
  call("PUT", "/api/api-tools/crm", R"({"auth": {"type": "bearer", "token": "n3w"}})");
  EXPECT_EQ(stored_tool("crm")["auth"]["token"], "n3w");
  const std::string before = stored_text();
  EXPECT_EQ(call("PUT", "/api/api-tools/nope", "{}").status, 404);
  EXPECT_EQ(stored_text(), before);
}

TEST_F(RegistryRoutes, CreationChoosesKeysUnderTheLockAndRefusesATakenOne) {
  std::vector<std::string> keys;
  // With no method and no path, the key falls back to "GET". A generated key that is taken gets a
  // number starting at 2, hence "GET", "GET_2" and "GET_3".
  for (int i = 0; i < 3; ++i) keys.push_back(call("POST", "/api/api-tools", "{}").body["tool_key"]);
  EXPECT_EQ(keys, (std::vector<std::string>{"GET", "GET_2", "GET_3"}));
  EXPECT_FALSE(stored_tool("GET").contains("base_url"));
  auto made = call("POST", "/api/api-tools",
                   R"({"http_method": "delete", "path": "/nlchat/{nl_chat_eid}", "allowed_roles": [1, "Admin"], "enabled": 1,
                       "auth": {"type": "basic", "password": "pw"}})");
  ASSERT_EQ(made.status, 200) << made.text;
  // The key uses the method in upper case. In the path, the slashes and the opening brace become
  // underscores and the closing brace leaves nothing, so "/{nl_chat_eid}" contributes
  // "__nl_chat_eid".
  EXPECT_EQ(made.body["tool_key"], "DELETE__nlchat__nl_chat_eid");
  EXPECT_EQ(made.body["base_url"], nullptr);
  EXPECT_EQ(made.body["auth"]["password"], "********");
  // Creation converts as the edits do: the role 1 is stored as "1" and the enabled value 1 as
  // true.
  EXPECT_EQ(stored_tool("DELETE__nlchat__nl_chat_eid")["allowed_roles"], ordered_json({"1", "Admin"}));
  EXPECT_EQ(stored_tool("DELETE__nlchat__nl_chat_eid")["enabled"], true);
  EXPECT_EQ(stored_tool("DELETE__nlchat__nl_chat_eid")["source"], "manually_added");

  const std::string before = stored_text();
  // Dividing by 100 accepts any 4xx, since the three bodies fail differently: a taken key is a
  // conflict, the other two have the wrong type.
  for (const auto& body : {R"({"tool_key": "crm"})", R"({"allowed_roles": "Admin"})", R"({"tool_key": 5})"})
    EXPECT_EQ(call("POST", "/api/api-tools", body).status / 100, 4) << body;
  // A key the caller names is refused when taken and gets no number; numbering is for generated
  // keys.
  EXPECT_EQ(call("POST", "/api/api-tools", R"({"tool_key": "crm"})").body["detail"], "Tool 'crm' already exists");
  EXPECT_EQ(stored_text(), before);
}

TEST_F(RegistryRoutes, ConcurrentCreatesAndEditsLoseNothing) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread writes to its own element and the vector never
  // reallocates under them.
  std::vector<std::string> keys(8);
  for (std::size_t i = 0; i < keys.size(); ++i)
    threads.emplace_back([&, i] {
      // Odd indexes create, which makes four tools with the same path; even ones edit "bare". The
      // text pieces join to a body such as {"allowed_roles": ["R0"]} for index 0.
      keys[i] = i % 2 ? call("POST", "/api/api-tools", R"({"path": "/same"})").body["tool_key"].get<std::string>()
                      : call("PATCH", "/api/api-tools/bare", R"({"allowed_roles": ["R)" + std::to_string(i) + "\"]}").body["tool_key"].get<std::string>();
    });
  for (auto& t : threads) t.join();
  const ordered_json tools = read_host_copy()["tools"];
  // Four creations must give four distinct keys. If reading, choosing the key and saving were not
  // one step under a lock, two threads could pick the same number, or an edit could save an older
  // copy over a new tool.
  for (const char* key : {"GET__same", "GET__same_2", "GET__same_3", "GET__same_4", "crm", "found", "mine/with/slash"})
    EXPECT_TRUE(tools.contains(key)) << key;
  // A fifth number would mean that a creation was carried out twice or skipped a free key.
  EXPECT_FALSE(tools.contains("GET__same_5"));
}

TEST_F(RegistryRoutes, BulkCreationSkipsTakenKeysAndWritesOnlyWhenItCreated) {
  // The operations run in order and see each other's results: the second "new1" finds the first
  // one and is skipped. The two with a path and no key get generated keys, so the second becomes
  // "GET__p_2" where a named key would be skipped. The bad one is reported and does not stop the
  // others.
  auto result = call("POST", "/api/api-tools/bulk-create",
                     R"({"operations": [{"tool_key": "new1"}, {"tool_key": "new1"}, {"tool_key": "crm"}, {"path": "/p"},
                                        {"path": "/p"}, {"tool_key": "bad", "allowed_roles": "Admin"}]})");
  ASSERT_EQ(result.status, 200) << result.text;
  EXPECT_EQ(result.body["created"], ordered_json({"new1", "GET__p", "GET__p_2"}));
  EXPECT_EQ(result.body["skipped"], ordered_json({{{"tool_key", "new1"}, {"reason", "already exists"}},
                                                  {{"tool_key", "crm"}, {"reason", "already exists"}}}));
  ASSERT_EQ(result.body["errors"].size(), 1u);
  EXPECT_EQ(result.body["errors"][0]["tool_key"], "bad");
  const std::string before = stored_text();
  // With every key taken there is nothing to save. A save would renew the time stamp, so the byte
  // comparison at the end of the test shows that none took place.
  EXPECT_EQ(call("POST", "/api/api-tools/bulk-create", R"({"operations": [{"tool_key": "crm"}]})").body["created"],
            ordered_json::array());
  for (const auto& body : {"{}", R"({"operations": null})", R"({"operations": []})", R"({"operations": "x"})",
                           R"({"operations": [1]})"})
    EXPECT_EQ(call("POST", "/api/api-tools/bulk-create", body).status / 100, 4) << body;
  EXPECT_EQ(stored_text(), before);
}

TEST_F(RegistryRoutes, DeletionRefusesDiscoveredToolsAndToolsThatPlansCall) {
  EXPECT_EQ(call("DELETE", "/api/api-tools/nope").body["detail"], "Tool 'nope' not found");
  EXPECT_EQ(call("DELETE", "/api/api-tools/found").body["detail"],
            "Auto-discovered tools cannot be deleted. Disable them instead.");
  // In p1 the plan is inactive and names the tool twice, yet it counts and is listed once. In p2
  // the name stands under "uses", or differs in case under "tool", and neither counts as a call.
  cwd_dir_.write("deterministic_plan_registry.json",
                 R"({"p1": {"status": "Inactive", "nodes": {"a": {"tool": "mine/with/slash"}, "b": {"tool": "mine/with/slash"}}},
                     "p2": {"nodes": {"a": {"uses": "mine/with/slash"}, "b": {"tool": "MINE/with/slash"}}}})");
  const std::string before = stored_text();
  auto conflict = call("DELETE", "/api/api-tools/mine/with/slash");
  EXPECT_EQ(conflict.status, 409);
  EXPECT_EQ(conflict.body["detail"],
            ordered_json({{"message", "Cannot delete: tool used by deterministic plans."}, {"used_by", {"p1"}}}));
  EXPECT_EQ(stored_text(), before);
  // A host plan file that cannot be read leaves the packaged sample to decide.
  cwd_dir_.write("deterministic_plan_registry.json", "{not json");
  std::filesystem::create_directories(home_dir_.path() / "src" / "modules" / "nlp" / "nlp_agentic_logic");
  home_dir_.write("src/modules/nlp/config/deterministic_plan_registry.json",
                  R"({"sample": {"nodes": {"n": {"tool": "bare"}}}})");
  // The sample names "bare", so the usage check and the deletion below must both have fallen back
  // to the same file.
  EXPECT_EQ(call("GET", "/api/api-tools/check-usage/bare").body["used_by"], ordered_json({"sample"}));
  EXPECT_EQ(call("DELETE", "/api/api-tools/bare").status, 409);
  // The deletion refused above now succeeds: p1 stood in the host plan file, which is no longer
  // readable, and the sample does not name this tool.
  auto deleted = call("DELETE", "/api/api-tools/mine/with/slash");
  EXPECT_EQ(deleted.body, ordered_json({{"deleted", "mine/with/slash"}}));
  EXPECT_FALSE(read_host_copy()["tools"].contains("mine/with/slash"));
}

TEST_F(RegistryRoutes, BulkChangesRefuseBadRequestsAndReportGatedTools) {
  struct Case {
    std::string body;
    int status;
    std::string detail;
  };
  const std::string before = stored_text();
  // A missing or empty value is answered with 400, a value of the wrong type with 422. The action
  // is matched exactly, so "Enable" is refused.
  for (const auto& c : std::vector<Case>{{R"({"action": "Enable", "keys": ["crm"]})", 400, "action must be 'enable' or 'disable'"},
                                         {"{}", 400, "action must be 'enable' or 'disable'"},
                                         {R"({"action": "enable"})", 400, "keys list is required"},
                                         {R"({"action": "enable", "keys": []})", 400, "keys list is required"},
                                         {R"({"action": "enable", "keys": "crm"})", 422, "'keys' must be a list of texts"},
                                         {R"({"action": "enable", "keys": [1]})", 422, "'keys' must be a list of texts"}}) {
    auto refused = call("POST", "/api/api-tools/bulk", c.body);
    EXPECT_EQ(refused.status, c.status) << c.body;
    EXPECT_EQ(refused.body["detail"], c.detail) << c.body;
  }
  EXPECT_EQ(stored_text(), before);
  // The request succeeds in part: "crm" is held back by the gate and listed as blocked, the
  // unknown key appears in no list, and the repeated "bare" is counted twice, giving a count of 2.
  auto enabled = call("POST", "/api/api-tools/bulk", R"({"action": "enable", "keys": ["crm", "bare", "nope", "bare"]})");
  EXPECT_EQ(enabled.body, ordered_json({{"action", "enable"}, {"affected", {"bare", "bare"}}, {"blocked", {"crm"}}, {"count", 2}}));
  EXPECT_EQ(stored_tool("bare")["enabled"], true);
  // Disabling does not go through the gate, so the tool that was blocked above is accepted here.
  auto disabled = call("POST", "/api/api-tools/bulk", R"({"action": "disable", "keys": ["crm"]})");
  EXPECT_EQ(disabled.body["affected"], ordered_json({"crm"}));
}

TEST_F(RegistryRoutes, AnUnreadableRegistryIsRefusedByNameAndLeftAsItIs) {
  // JSON cut off in the middle. Treating it as an empty registry would let the next save replace
  // whatever the user could still recover from the file.
  write_host_copy("{\"tools\": {\"crm\": ");
  const std::string before = stored_text();
  for (const auto& [method, path, body] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"GET", "/api/api-tools", ""},
           {"GET", "/api/api-tools/crm", ""},
           {"PATCH", "/api/api-tools/crm", R"({"enabled": false})"},
           {"PUT", "/api/api-tools/crm", R"({"summary": "x"})"},
           {"POST", "/api/api-tools", "{}"},
           {"POST", "/api/api-tools/bulk-create", R"({"operations": [{}]})"},
           {"DELETE", "/api/api-tools/crm", ""},
           {"POST", "/api/api-tools/bulk", R"({"action": "disable", "keys": ["crm"]})"},
           {"POST", "/api/api-tools/refresh", ""}}) {
    auto refused = call(method, path, body);
    EXPECT_EQ(refused.status, 500) << method << " " << path << ": " << refused.text;
    // The answer has to name the file, so that whoever runs the host knows which one to repair.
    EXPECT_NE(refused.text.find("api_tools_registry.json"), std::string::npos) << method << " " << path;
  }
  EXPECT_EQ(stored_text(), before);
}

TEST_F(RegistryRoutes, EveryRegistryWriteDropsTheAgentsToolCache) {
  // The rows run in order against one registry. "found" is already disabled when the bulk change
  // disables it again, and the cache must be dropped even so, because the route saved.
  for (const auto& [method, path, body] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"PATCH", "/api/api-tools/crm", R"({"enabled": false})"},
           {"PUT", "/api/api-tools/found", R"({"enabled": false})"},
           {"POST", "/api/api-tools", "{}"},
           {"POST", "/api/api-tools/bulk", R"({"action": "disable", "keys": ["found"]})"},
           {"DELETE", "/api/api-tools/mine/with/slash", ""}}) {
    const auto generation = zembrota::tool_scanner::cache_generation();
    EXPECT_EQ(call(method, path, body).status, 200) << method << " " << path;
    // Compared for being different and not for being one higher, since a request may drop the
    // cache more than once.
    EXPECT_NE(zembrota::tool_scanner::cache_generation(), generation) << method << " " << path;
  }
}

TEST_F(RegistryRoutes, ReadsThatWriteNothingKeepTheAgentsToolCache) {
  // This prefix differs from that of the other late module test, which registers its module and
  // does not take it back, so the two stay apart within one process.
  const testsupport::ScopedEnv prefixes("ZEMBROTA_EXTRA_MODULE_PREFIXES", "apitest_cache.modules");
  ASSERT_EQ(call("GET", "/api/api-tools").status, 200);  // merges the routes in and saves
  const auto generation = zembrota::tool_scanner::cache_generation();
  // Includes a key that does not exist: a read that ends in 404 must leave the cache alone as
  // well.
  for (const std::string path : {"/api/api-tools", "/api/api-tools?search=crm", "/api/api-tools/crm", "/api/api-tools/found",
                                 "/api/api-tools/nope", "/api/api-tools/check-usage/crm"})
    call("GET", path);
  EXPECT_EQ(zembrota::tool_scanner::cache_generation(), generation) << "nothing was written";
  // Being static, the router can be named in the lambda below without a capture, and the reference
  // that lambda returns outlives this test.
  static const hostkit::http::Router router = [] {
    hostkit::http::Router r;
    r.get("/cache-arrival", [](hostkit::http::Request&) { return hostkit::http::Response::json_text("{}"); });
    return r;
  }();
  hostkit::register_module({.name = "apitest_cache.modules.late.api", .router = []() -> const hostkit::http::Router& { return router; }});
  // Reading a single, unrelated record also runs discovery. The new route gets saved, and with the
  // save the cache is dropped.
  ASSERT_EQ(call("GET", "/api/api-tools/crm").status, 200);
  EXPECT_NE(zembrota::tool_scanner::cache_generation(), generation) << "the read saved a newly discovered route";
}

TEST_F(RegistryRoutes, BadInputOnEveryRouteIsRefusedWithADetailAndTheFileUnchanged) {
  write_catalogue(R"({"candidates": [{"tool_key": "rates", "category": "Finance"}]})");
  ASSERT_EQ(call("GET", "/api/api-tools").status, 200);  // the discovered routes merged in
  const std::string before = stored_text();
  // The first two lengths are one above their limits of 1000 and 10000. The address has 9 + 8200 =
  // 8209 characters, above the limit of 8192.
  const std::string long_text(1001, 'x'), long_description(10001, 'd'), long_address = "http://h/" + std::string(8200, 'a');
  // Builds a body with one member. A value given in braces, such as {long_text}, becomes a JSON
  // list with that one item.
  const auto with = [](const char* key, const ordered_json& value) { return ordered_json({{key, value}}).dump(); };
  struct Case {
    std::string method, path, body;
    int status;
    std::string detail;
  };
  // The details are parts of the expected answer, not the whole of it. An empty one matches any
  // text, so those rows check the status and that a "detail" member exists.
  const std::vector<Case> cases = {
      {"POST", "/api/api-tools", "{not json", 422, ""},
      {"PATCH", "/api/api-tools/crm", "{\"enabled\": ", 422, ""},
      {"PUT", "/api/api-tools/crm", "[1]", 422, ""},
      {"POST", "/api/api-tools/bulk", "\"keys\"", 422, ""},
      {"POST", "/api/api-tools", with("tool_key", long_text), 422, "'tool_key' must be at most 1000 characters"},
      {"POST", "/api/api-tools", with("summary", long_text), 422, "'summary' must be at most 1000 characters"},
      {"POST", "/api/api-tools", with("path", "/" + long_text), 422, "'path' must be at most 1000 characters"},
      {"POST", "/api/api-tools", with("description", long_description), 422,
       "'description' must be at most 10000 characters"},
      {"POST", "/api/api-tools", with("allowed_roles", {long_text}), 422, "'allowed_roles' must be at most 1000 characters"},
      {"POST", "/api/api-tools", with("allowed_roles", "Admin"), 422, "'allowed_roles'"},
      {"POST", "/api/api-tools", with("tool_key", 5), 422, "'tool_key' must be a text"},
      {"POST", "/api/api-tools", with("tool_key", "crm"), 409, "Tool 'crm' already exists"},
      {"PUT", "/api/api-tools/crm", with("module", long_text), 422, "'module' must be at most 1000 characters"},
      {"PUT", "/api/api-tools/crm", with("base_url", "https://" + long_text), 422, "'base_url' must be at most"},
      {"PUT", "/api/api-tools/nope", "{}", 404, "Tool 'nope' not found"},
      {"PUT", "/api/api-tools/..%2F..%2Fconfig", "{}", 404, "not found"},
      {"PATCH", "/api/api-tools/crm", with("allowed_roles", {long_text}), 422, "'allowed_roles' must be at most"},
      {"PATCH", "/api/api-tools/nope", R"({"enabled": false})", 404, "Tool 'nope' not found"},
      {"PATCH", "/api/api-tools/../crm", R"({"enabled": false})", 404, ""},
      {"GET", "/api/api-tools/" + long_text, "", 422, "'tool_key' must be at most 1000 characters"},
      {"GET", "/api/api-tools?search=" + long_text, "", 422, "'search' must be at most 1000 characters"},
      {"GET", "/api/api-tools?_end=many", "", 422, ""},
      {"DELETE", "/api/api-tools/" + long_text, "", 422, "'tool_key' must be at most"},
      {"DELETE", "/api/api-tools/..%2Fcrm", "", 404, "not found"},
      {"DELETE", "/api/api-tools/nope", "", 404, "Tool 'nope' not found"},
      {"GET", "/api/api-tools/check-usage/" + long_text, "", 422, "'tool_key' must be at most"},
      {"POST", "/api/api-tools/bulk", R"({"action": "disable", "keys": [")" + long_text + "\"]}", 422,
       "'keys' must be at most 1000 characters"},
      {"POST", "/api/api-tools/bulk", R"({"action": "disable", "keys": {"crm": 1}})", 422, "'keys' must be a list"},
      {"POST", "/api/api-tools/bulk-create", R"({"operations": {"a": 1}})", 422, "'operations'"},
      {"POST", "/api/api-tools-candidates/promote", R"({"tool_keys": [")" + long_text + "\"]}", 422,
       "'tool_keys' must be at most 1000 characters"},
      {"POST", "/api/api-tools-candidates/promote", R"({"tool_keys": "rates"})", 422, "'tool_keys' must be a list"},
      {"GET", "/api/api-tools-candidates/nope", "", 404, "Candidate 'nope' not found"},
      {"POST", "/api/api-tools/test", with("path", "/" + long_text), 422, "'path' must be at most 1000 characters"},
      {"POST", "/api/api-tools/test", R"({"path": "/x", "base_url": 7})", 422, "'base_url' must be a text"},
      {"POST", "/api/api-tools/test", "{oops", 422, ""},
      {"POST", "/api/api-tools/discover", with("url", long_address), 422, "'url' must be at most 8192 characters"},
      {"POST", "/api/api-tools/discover", with("url", 12), 422, "'url' must be a text"},
      {"POST", "/api/api-tools/discover", "[]", 422, ""},
  };
  for (const auto& c : cases) {
    auto refused = call(c.method, c.path, c.body);
    EXPECT_EQ(refused.status, c.status) << c.method << " " << c.path.substr(0, 60) << " " << c.body.substr(0, 80) << ": "
                                        << refused.text.substr(0, 200);
    EXPECT_TRUE(refused.body.is_object() && refused.body.contains("detail")) << c.method << " " << c.path.substr(0, 60);
    EXPECT_NE(refused.text.find(c.detail), std::string::npos) << refused.text.substr(0, 200);
    // Compared after every case, with the save stamp included, so even a save that changes no
    // record fails here and names the request that caused it.
    EXPECT_TRUE(stored_text() == before) << c.method << " " << c.path.substr(0, 60) << " " << c.body.substr(0, 80)
                                         << " changed the registry file";
  }
  // One over-long operation of a bulk creation is reported and nothing else is made.
  auto bulk = call("POST", "/api/api-tools/bulk-create", ordered_json({{"operations", {{{"tool_key", long_text}}}}}).dump());
  // The same over-long key is answered with 422 by the single creation. The bulk route answers 200
  // and reports the failure under "errors", so callers have to look there.
  ASSERT_EQ(bulk.status, 200) << bulk.text.substr(0, 200);
  EXPECT_EQ(bulk.body["created"], ordered_json::array());
  EXPECT_EQ(bulk.body["errors"][0]["detail"], "'tool_key' must be at most 1000 characters");
  auto import_long = import({{"spec_url", long_address}});
  EXPECT_EQ(import_long.status, 422);
  EXPECT_EQ(import_long.body["detail"], "'spec_url' must be at most 8192 characters");
  EXPECT_TRUE(stored_text() == before) << "the registry file changed";
}

// A deliverable the routes bind when a request needs it, made unloadable
// for one scope (it names a module that was never built), then put back.
class UnloadableModule {
 public:
  explicit UnloadableModule(std::string name) : name_(std::move(name)), original_(hostkit::load_module(name_)) {
    // Registers a replacement under the same name. Its single load cannot be resolved and
    // requires_every_load makes that count as a failure, so loading the module by name fails until
    // the original is registered again.
    hostkit::register_module({.name = name_, .loads = {"zembrota.test.never_built"}, .requires_every_load = true});
  }
  // Runs at the end of the scope and also when a failed ASSERT leaves the test early, so the
  // replacement does not leak into later tests.
  ~UnloadableModule() { hostkit::register_module(original_); }
  // A copy would register the original a second time when destroyed, possibly while another object
  // still needs the module to be unloadable.
  UnloadableModule(const UnloadableModule&) = delete;
  UnloadableModule& operator=(const UnloadableModule&) = delete;

 private:
  // Members are initialised in the order they are declared, and loading the original uses name_.
  // It has to stay above original_, or the constructor would read a string that does not exist
  // yet.
  std::string name_;
  hostkit::ModuleInfo original_;
};

TEST_F(RegistryRoutes, RoutesWhoseDeliverableCannotBeLoadedSaySoAndTouchNothing) {
  write_catalogue(R"({"candidates": [{"tool_key": "rates", "category": "Finance"}]})");
  const std::string before = stored_text();
  struct Case {
    std::string method, path, body;
    int status;
    std::string detail;
  };
  {
    // Each block limits the replacement to its own scope, so one deliverable is missing at a time.
    // Without the scanner the list still answers, with an empty page; the single read, the narrow
    // edit, the bulk change and the refresh say 404; the remaining writes fail with 500.
    const UnloadableModule scanner("zembrota.modules.nlp.nlp_agentic_logic.tool_scanner");
    for (const auto& c : std::vector<Case>{
             {"GET", "/api/api-tools", "", 200, R"({"data":[],"total":0})"},
             {"GET", "/api/api-tools/crm", "", 404, "API tools not available"},
             {"PATCH", "/api/api-tools/crm", R"({"enabled": false})", 404, "API tools not available"},
             {"POST", "/api/api-tools/bulk", R"({"action": "disable", "keys": ["crm"]})", 404, "API tools not available"},
             {"POST", "/api/api-tools/refresh", "", 404, "API tools discovery not available"},
             {"PUT", "/api/api-tools/crm", R"({"summary": "x"})", 500, ""},
             {"POST", "/api/api-tools", "{}", 500, ""},
             {"POST", "/api/api-tools/bulk-create", R"({"operations": [{}]})", 500, ""},
             {"DELETE", "/api/api-tools/crm", "", 500, ""}}) {
      auto answered = call(c.method, c.path, c.body);
      EXPECT_EQ(answered.status, c.status) << c.method << " " << c.path << ": " << answered.text.substr(0, 200);
      // Matched against the raw text, so the empty page must be written without spaces, just as it
      // stands in the table.
      EXPECT_NE(answered.text.find(c.detail), std::string::npos) << c.method << " " << c.path << ": " << answered.text;
    }
  }
  {
    const UnloadableModule candidates("zembrota.modules.nlp.nlp_agentic_logic.tool_candidates");
    for (const auto& c : std::vector<Case>{
             {"GET", "/api/api-tools-candidates", "", 500, "Candidate API tools module not available"},
             {"GET", "/api/api-tools-candidates/categories", "", 500, "Candidate API tools module not available"},
             {"GET", "/api/api-tools-candidates/rates", "", 500, "Candidate API tools module not available"},
             {"POST", "/api/api-tools-candidates/promote", R"({"tool_keys": ["rates"]})", 500,
              "Candidate API tools module not available"}}) {
      auto answered = call(c.method, c.path, c.body);
      EXPECT_EQ(answered.status, c.status) << c.method << " " << c.path << ": " << answered.text.substr(0, 200);
      EXPECT_NE(answered.text.find(c.detail), std::string::npos) << c.method << " " << c.path << ": " << answered.text;
    }
  }
  {
    const UnloadableModule reader("zembrota.modules.nlp.nlp_agentic_logic.openapi_reader");
    EXPECT_EQ(import({{"spec_url", "http://127.0.0.1:1/spec"}}).status, 500);
  }
  // Has to come before the read below. No list ran first in this test, so that read may merge the
  // discovered routes in and save, which would change the file for a good reason.
  EXPECT_TRUE(stored_text() == before) << "the registry file changed";
  // Put back, every route answers again.
  EXPECT_EQ(call("GET", "/api/api-tools/crm").status, 200);
  EXPECT_EQ(call("GET", "/api/api-tools-candidates/rates").status, 200);
}

TEST_F(RegistryRoutes, TheCandidateRoutesListReadAndPromote) {
  // "rates" has its term in the key and in the summary and must still count once, "crm" is already
  // in the registry, and "with/slash" needs a route that takes slashes.
  write_catalogue(R"({"candidates": [
    {"tool_key": "rates", "category": "Finance", "summary": "Exchange RATES", "path": "/latest"},
    {"tool_key": "crm", "category": "Sales", "summary": "the CRM"},
    {"tool_key": "with/slash", "category": "Finance"}]})");
  EXPECT_EQ(call("GET", "/api/api-tools-candidates?search=rates").body["total"], 1);
  // The category is compared with its case, so "finance" does not find "Finance", whereas the
  // search ignores case.
  EXPECT_EQ(call("GET", "/api/api-tools-candidates?category=finance").body["total"], 0);
  EXPECT_EQ(call("GET", "/api/api-tools-candidates/with/slash").body["tool_key"], "with/slash");
  EXPECT_EQ(call("GET", "/api/api-tools-candidates/nope").body["detail"], "Candidate 'nope' not found");
  const std::string before = stored_text();
  EXPECT_EQ(call("POST", "/api/api-tools-candidates/promote", "{}").body["detail"], "tool_keys list is required");
  // A single item that is no text refuses the whole request. "rates" is not promoted on the way,
  // which the last promotion relies on.
  EXPECT_EQ(call("POST", "/api/api-tools-candidates/promote", R"({"tool_keys": ["rates", 3]})").status, 422);
  // A candidate already in the registry is skipped and an unknown key is listed as not found. With
  // nothing promoted, the file is not saved, as the next check shows.
  EXPECT_EQ(call("POST", "/api/api-tools-candidates/promote", R"({"tool_keys": ["crm", "nope"]})").body,
            ordered_json({{"promoted", ordered_json::array()}, {"skipped", {"crm"}}, {"not_found", {"nope"}}}));
  EXPECT_EQ(stored_text(), before);
  EXPECT_EQ(call("POST", "/api/api-tools-candidates/promote", R"({"tool_keys": ["rates"]})").body["promoted"],
            ordered_json({"rates"}));
  // A promoted tool is stored with this source, the same one "crm" has in the fixture.
  EXPECT_EQ(stored_tool("rates")["source"], "pre_configured_promoted");
}

}  // namespace
