// Chat scope: the stored scope columns read into optional sets (a value that
// is no list never fails the chat), module ids, labels and the module list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/scope_resolver/schema_filter.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

namespace scope = zembrota::scope_resolver;
using hostkit::Value;

// Three outcomes are told apart. A list of plain values is returned as it stands, duplicates
// included. Empty or false-like values and text that does not parse give no list and no flag.
// Other valid JSON, such as 5 or a list holding a list or an object, gives no list but sets the
// flag.
TEST(ScopeJson, WhatAColumnReadsAs) {
  struct Case {
    Value raw;
    std::optional<std::string> list;  // the decoded list as JSON text
    bool not_a_list;
  };
  const std::vector<Case> cases = {
      {Value(), std::nullopt, false},          {Value(""), std::nullopt, false},
      {Value("[]"), std::nullopt, false},      {Value("{}"), std::nullopt, false},
      {Value("\"\""), std::nullopt, false},    {Value("0"), std::nullopt, false},
      {Value("false"), std::nullopt, false},   {Value("null"), std::nullopt, false},
      {Value("not json"), std::nullopt, false}, {Value("[3, 7, 7]"), "[3,7,7]", false},
      {Value("[\"a.modules.b\"]"), "[\"a.modules.b\"]", false},
      {Value("5"), std::nullopt, true},        {Value("\"x\""), std::nullopt, true},
      {Value("true"), std::nullopt, true},     {Value("{\"a\": 1}"), std::nullopt, true},
      {Value("[[1]]"), std::nullopt, true},    {Value("[1, {\"a\": 2}]"), std::nullopt, true},
  };
  for (const auto& c : cases) {
    // Reset for every case, so a flag set by one case cannot carry over into the next.
    bool flagged = false;
    auto got = scope::_load_scope_json(c.raw, &flagged);
    // Comparing the dumped text keeps the number 3 distinct from the string "3" and gives a
    // readable failure message.
    EXPECT_EQ(got ? std::optional<std::string>(got->dump()) : std::nullopt, c.list) << c.raw.to_text();
    EXPECT_EQ(flagged, c.not_a_list) << c.raw.to_text();
  }
}

// A null argument leaves its column unset on the record, which is a different input from an empty
// string.
hostkit::Record chat(long long eid, const char* modules, const char* eids, const char* urls) {
  hostkit::Record r(hostkit::host_models().NLChat);
  r.set("eid", Value(eid));
  if (modules) r.set("scope_modules", Value(modules));
  if (eids) r.set("scope_db_connector_eids", Value(eids));
  if (urls) r.set("scope_document_urls", Value(urls));
  return r;
}

TEST(ChatScope, ResolvedFromTheChatColumns) {
  using Ids = std::set<std::int64_t>;
  using Texts = std::set<std::string>;
  EXPECT_TRUE(scope::resolve_chat_scope(chat(1, nullptr, nullptr, nullptr)).is_empty());
  // Repeated values collapse into one: the two equal module names give a single entry, and 7.0 and
  // 7 both become eid 7, so [3, 7.0, 7] reads as {3, 7}.
  const auto full = scope::resolve_chat_scope(chat(2, "[\"app.modules.sales\", \"app.modules.sales\"]", "[3, 7.0, 7]",
                                                   "[\"https://docs.example/a\"]"));
  EXPECT_EQ(full.modules, Texts{"app.modules.sales"});
  EXPECT_EQ(full.db_connector_eids, (Ids{3, 7}));
  EXPECT_EQ(full.document_urls, Texts{"https://docs.example/a"});
  // The text of an eid never equals a connector's eid: present, allowing none.
  EXPECT_EQ(scope::resolve_chat_scope(chat(3, nullptr, "[\"7\"]", nullptr)).db_connector_eids, Ids{});
  // One column with a value is enough to make the scope non-empty, while the other columns remain
  // unset.
  const auto urls_only = scope::resolve_chat_scope(chat(4, nullptr, nullptr, "[\"u\"]"));
  EXPECT_FALSE(urls_only.is_empty());
  EXPECT_EQ(urls_only.modules, std::nullopt);
  // A set that is present but has no members still counts as a scope, unlike a set that is absent.
  // Treating the two alike would turn "allow none" into "no restriction".
  EXPECT_FALSE(scope::ChatScope{.modules = Texts{}}.is_empty());
  EXPECT_TRUE(scope::ChatScope{}.is_empty());
  hostkit::Model other;
  other.class_name = "NLChat";  // a chat model without scope columns
  EXPECT_TRUE(scope::resolve_chat_scope(hostkit::Record(other)).is_empty());
}

// Each chat is resolved three times, yet each of the three bad columns is logged once. The last
// count matches the bare prefix, so it also shows that nothing else was logged. Chats 91 and 92
// appear in no other test here, so their once-only messages have not been used up.
TEST(ChatScope, AValueThatIsNoListIsLoggedOncePerChatAndColumn) {
  testsupport::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(scope::resolve_chat_scope(chat(91, "5", "\"x\"", nullptr)).is_empty());
    EXPECT_EQ(scope::resolve_chat_scope(chat(92, nullptr, "{\"3\": 1}", nullptr)).db_connector_eids, std::nullopt);
  }
  EXPECT_EQ(log.count("scope_resolver: scope_modules of chat 91 is not a list"), 1u);
  EXPECT_EQ(log.count("scope_resolver: scope_db_connector_eids of chat 91 is not a list"), 1u);
  EXPECT_EQ(log.count("scope_resolver: scope_db_connector_eids of chat 92 is not a list"), 1u);
  EXPECT_EQ(log.count("scope_resolver:"), 3u);
}

TEST(ModuleIds, CanonicalIdsAndLabels) {
  struct Case {
    std::string path, id;
  };
  // Keeps at most the first three dot-separated parts. Empty parts count: "a..b.c" splits into
  // "a", "", "b", "c" and gives "a..b", while the trailing dot of "a.b.c." only adds an empty
  // fourth part, which is dropped.
  for (const auto& c : std::vector<Case>{{"a.b.c.d.e", "a.b.c"},
                                         {"a.b.c.d", "a.b.c"},
                                         {"a.b.c", "a.b.c"},
                                         {"a.b", "a.b"},
                                         {"", ""},
                                         {"a..b.c", "a..b"},
                                         {"a.b.c.", "a.b.c"}})
    EXPECT_EQ(scope::canonical_module_id(c.path), c.id) << c.path;
  struct Label {
    std::string id, label;
  };
  // The label comes from the last part of the id, with underscores turned into spaces. Each run of
  // letters gets a capital and the rest in lower case, so "NLP" becomes "Nlp", and a digit starts
  // a new run, so "abc2def" becomes "Abc2Def". Letters beyond ASCII follow the same rule.
  for (const auto& c : std::vector<Label>{{"app.modules.exception_alert", "Exception Alert"},
                                          {"zembrota.modules.NLP", "Nlp"},
                                          {"x.modules.abc2def", "Abc2Def"},
                                          {"solo", "Solo"},
                                          {"app.modules.über_ñu", "Über Ñu"}})
    EXPECT_EQ(scope::_module_label(c.id), c.label) << c.id;
}

// Keeps order and duplicates, which the checks on sorting and on repeated ids depend on.
std::vector<std::string> ids_of(const std::vector<scope::ModuleEntry>& entries) {
  std::vector<std::string> ids;
  for (const auto& e : entries) ids.push_back(e.id);
  return ids;
}

bool has(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(ModuleList, OwnModulesHostFoldersAndPrefixes) {
  // The demo models are registered from the start, but their module is listed only once a host
  // package folder exists under the working directory. The temporary directory starts empty so
  // that both states can be seen.
  hostkit::demo::register_demo_models();
  testsupport::TempDir dir;
  testsupport::ScopedCwd cwd(dir.path());
  {
    testsupport::ScopedEnv env("ZEMBROTA_EXTRA_MODULE_PREFIXES", std::nullopt);
    const auto ids = ids_of(scope::list_available_modules());
    EXPECT_TRUE(has(ids, "zembrota.modules.nlp"));
    EXPECT_FALSE(has(ids, "app.modules.sales"));  // no host package found
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  }
  // Only the folder's name matters. The content would raise an error if it were run, so the
  // listing must come from the directory alone.
  dir.write("backend/app/modules/billing/models.py", "raise SystemExit('never loaded')\n");
  dir.write("backend/app/modules/_private/x.py", "");
  dir.write("backend/app/modules/notes.txt", "");
  // An empty value, or one of only blanks and commas, names no prefix and so leaves the detection
  // of host folders on.
  for (const char* unset_or_blank : {"", " , ,"}) {
    testsupport::ScopedEnv env("ZEMBROTA_EXTRA_MODULE_PREFIXES", std::string(unset_or_blank));
    const auto entries = scope::list_available_modules();
    const auto ids = ids_of(entries);
    EXPECT_TRUE(has(ids, "app.modules.billing"));
    EXPECT_TRUE(has(ids, "app.modules.sales"));  // the demo models' own module
    EXPECT_FALSE(has(ids, "app.modules._private"));
    EXPECT_FALSE(has(ids, "app.modules.notes.txt"));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "app.modules.billing"), 1);
    // Compares positions in the list. A missing billing entry would take the position past the end
    // and fail here as well.
    EXPECT_LT(std::find(ids.begin(), ids.end(), "app.modules.billing") - ids.begin(),
              std::find(ids.begin(), ids.end(), "zembrota.modules.nlp") - ids.begin());
    const auto billing = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.id == "app.modules.billing"; });
    EXPECT_EQ(billing->label, "Billing");
  }
  {
    // The package's own prefix is named on purpose, so its modules are found twice in the raw scan
    // and the public list has to merge them. The billing folder still exists at this point, which
    // shows that named prefixes replace detection instead of adding to it.
    testsupport::ScopedEnv env("ZEMBROTA_EXTRA_MODULE_PREFIXES", "zembrota.modules, pkg_two.modules");
    const auto raw = scope::_iter_module_prefixes();
    EXPECT_EQ(std::count(raw.begin(), raw.end(), "zembrota.modules.nlp"), 2);  // scanned twice
    const auto ids = ids_of(scope::list_available_modules());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "zembrota.modules.nlp"), 1);
    EXPECT_FALSE(has(ids, "app.modules.billing"));  // no detection when the variable names prefixes
  }
}

TEST(ModuleModels, NamesAndTheModuleMap) {
  hostkit::demo::register_demo_models();
  // The module zembrota.modules.nlp checked below has its models registered by this call, so it
  // must come before the listing.
  hostkit::host_models();
  // Comparing the whole vector also fixes the order and rules out further names.
  EXPECT_EQ(scope::list_model_names_for_module("app.modules.sales"),
            (std::vector<std::string>{"Customer", "Order", "OrderLine"}));
  EXPECT_TRUE(scope::list_model_names_for_module("nobody.modules.none").empty());
  // Link tables (eid_from, eid_to) belong to no module listing.
  const auto nl = scope::list_model_names_for_module("zembrota.modules.nlp");
  EXPECT_TRUE(has(nl, "NLChat"));
  EXPECT_FALSE(has(nl, "has_nl_sentence"));
  auto map = scope::build_module_to_models_map(true);
  const auto& sales = map->at("app.modules.sales");
  // The map holds both spellings of the model, whereas the list of model names above has only
  // "Customer".
  EXPECT_TRUE(has(sales, "Customer"));
  EXPECT_TRUE(has(sales, "customer"));
  EXPECT_EQ(scope::build_module_to_models_map(), map);  // the same map within its minute
}

}  // namespace
