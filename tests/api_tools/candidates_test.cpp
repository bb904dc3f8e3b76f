// The catalogue of tool candidates and their promotion into the registry.
#include <gtest/gtest.h>

#include <thread>

#include "api_tools/api_tools_fixture.h"
#include "build_paths.h"
#include "modules/nlp/nlp_agentic_logic/builtin_tools/builtin_tools.h"
#include "modules/nlp/nlp_agentic_logic/tool_candidates/tool_candidates.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/platform/compat.h"

namespace {

using namespace apitools_test;
using namespace zembrota::tool_candidates;
using zembrota::tool_scanner::RegistryUnreadable;

// The entries cover the awkward shapes: a null summary beside a description, a key used twice, a
// category left out and one that is empty. The false, 0 and empty values show in the promotion's
// golden file how such fields are carried over.
const char* kCatalogue = R"({"candidates": [
  {"tool_key": "rates", "category": "Finance", "source_type": "external_api", "summary": "Exchange RATES",
   "requires_configuration": true, "base_url": "https://rates.example.com", "path": "/latest", "auth": {"type": "key"}},
  {"tool_key": "weather", "category": "weather", "source_type": "external_api", "summary": null, "description": "Forecasts",
   "return_direct": false, "executor": ""},
  {"tool_key": "emails", "category": "Text", "source_type": "builtin", "executor": "builtin", "requires_configuration": 0},
  {"tool_key": "nocat", "summary": "rates without a category"},
  {"tool_key": "weather", "category": "weather", "summary": "a second weather entry", "return_direct": true},
  {"tool_key": "blank", "category": ""}
]})";

class Candidates : public RegistryTest {};

TEST_F(Candidates, TheCatalogueIsSearchedAndFilteredInItsOrder) {
  write_catalogue(kCatalogue);
  auto keys = [](const ordered_json& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c["tool_key"]);
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(keys(load_candidates()), (V{"rates", "weather", "emails", "nocat", "weather", "blank"}));
  // Search ignores case, and an empty search filters nothing out. The category filter below is
  // exact, so "finance" does not find "Finance".
  EXPECT_EQ(keys(load_candidates({.search = "RATES"})), (V{"rates", "nocat"}));
  EXPECT_EQ(keys(load_candidates({.search = ""})).size(), 6u);
  EXPECT_EQ(keys(load_candidates({.category = "finance"})), V{});
  EXPECT_EQ(keys(load_candidates({.category = "Finance"})), V{"rates"});
  // Filters are combined. The first weather entry is found through its description, as its summary
  // is null; the second has neither that word nor a source type.
  EXPECT_EQ(keys(load_candidates({.search = "forecast", .source_type = "external_api"})), V{"weather"});
  // Only the first weather entry has a null summary, so this tells which of the two was returned.
  EXPECT_EQ((*get_candidate("weather"))["summary"], nullptr) << "the first of a repeated key";
  EXPECT_FALSE(get_candidate("RATES"));
  // Categories come sorted by character code, capitals before small letters, with the repeat and
  // the empty one dropped.
  EXPECT_EQ(get_candidate_categories(), (V{"Finance", "Text", "weather"}));
  EXPECT_TRUE(log_.contains("tool_candidates: loaded 6 candidates from shipped catalog"));
}

TEST_F(Candidates, AMissingOrBrokenCatalogueIsEmptyAndLoggedEachTime) {
  EXPECT_TRUE(load_candidates().empty());
  EXPECT_FALSE(get_candidate("rates"));
  EXPECT_TRUE(get_candidate_categories().empty());
  // Three calls give three log lines, so the file is looked for on each call and its absence is
  // not remembered.
  EXPECT_EQ(log_.count("tool_candidates: shipped catalog not found at " + _shipped_catalog_path()), 3u);
  write_catalogue("{broken");
  EXPECT_TRUE(load_candidates().empty());
  EXPECT_TRUE(log_.contains("tool_candidates: failed to parse shipped catalog: Expecting property name enclosed in double quotes"));
  write_catalogue("{}");
  EXPECT_TRUE(load_candidates().empty());
  EXPECT_TRUE(log_.contains("tool_candidates: loaded 0 candidates from shipped catalog"));
  // A valid document that is not an object raises an exception, while text that cannot be parsed
  // was only logged and gave an empty list.
  write_catalogue("[]");
  EXPECT_THROW(load_candidates(), std::exception);
}

TEST_F(Candidates, ThePackagedCatalogueOffersTheBuiltInsUnderTheirExecutorKeys) {
  testsupport::ScopedEnv home("ZEMBROTA_HOME", ZEMBROTA_SOURCE_TREE);
  const ordered_json builtins = load_candidates({.source_type = "builtin"});
  std::vector<std::string> keys;
  for (const auto& c : builtins) {
    keys.push_back(c["tool_key"]);
    EXPECT_EQ(c["executor"], "builtin");
  }
  // This compares order as well as names, so a built-in added to the table needs its catalogue
  // entry at the same place.
  EXPECT_EQ(keys, zembrota::builtin_tools::BUILTIN_EXECUTORS().keys());
  for (const auto& c : load_candidates({.source_type = "external_api"})) {
    EXPECT_EQ(c["requires_configuration"], true) << c["tool_key"];
    EXPECT_NE(c["base_url"].get<std::string>().find("example.com"), std::string::npos) << "a placeholder base";
  }
}

TEST_F(Candidates, PromotionCopiesCandidatesOnceAndSkipsWhatTheRegistryHolds) {
  write_catalogue(kCatalogue);
  // The registry already holds "emails" in an edited, switched-off form, which the promotion must
  // not overwrite.
  write_host_copy(R"({"tools": {"emails": {"enabled": false, "status": "orphaned", "description": "edited"}}})");
  const ordered_json result = promote_candidates({"rates", "emails", "missing", "weather", "rates", nullptr});
  // "rates" is asked for twice and reported twice as promoted: a key added earlier in the same
  // call does not count as already held. A null key is reported as not found.
  EXPECT_EQ(result.dump(), R"({"promoted":["rates","weather","rates"],"skipped":["emails"],"not_found":["missing",null]})");
  testsupport::expect_golden_file(golden("registry_after_promotion.json"), testsupport::read_file(host_copy()));
  EXPECT_TRUE(log_.contains("tool_candidates: promoted=3 skipped=1 not_found=2"));
}

TEST_F(Candidates, APromotionThatPromotesNothingWritesNothing) {
  write_catalogue(kCatalogue);
  write_host_copy(R"({"tools": {"rates": {}}})");
  // The text is compared before and after, so even rewriting the same content in another layout
  // would be noticed.
  const std::string before = testsupport::read_file(host_copy());
  EXPECT_EQ(promote_candidates(ordered_json::array()).dump(), R"({"promoted":[],"skipped":[],"not_found":[]})");
  EXPECT_EQ(promote_candidates({"rates", "nope"}).dump(), R"({"promoted":[],"skipped":["rates"],"not_found":["nope"]})");
  EXPECT_EQ(testsupport::read_file(host_copy()), before);
  EXPECT_TRUE(log_.contains("tool_candidates: promoted=0 skipped=0 not_found=0"));
  // A key that is neither text nor null fails the whole call. "weather" stands before it and could
  // be promoted, but the next check shows that nothing was written.
  EXPECT_THROW(promote_candidates({"weather", 5}), zembrota::compat::TypeError);
  EXPECT_EQ(testsupport::read_file(host_copy()), before);
  write_catalogue(R"({"candidates": [{"summary": "no key"}]})");
  EXPECT_THROW(promote_candidates({"weather"}), std::exception);
}

TEST_F(Candidates, AnUnreadableRegistryIsRefusedAndLeftAsItIs) {
  write_catalogue(kCatalogue);
  // The text breaks off in the middle. Treating it as an empty registry would overwrite whatever
  // the host had there, so the call must throw and leave the bytes alone.
  write_host_copy("{\"tools\": ");
  EXPECT_THROW(promote_candidates({"rates"}), RegistryUnreadable);
  EXPECT_EQ(testsupport::read_file(host_copy()), "{\"tools\": ");
}

TEST_F(Candidates, DisjointPromotionsAtOnceAllLand) {
  std::string catalogue = R"({"candidates": [)";
  for (int i = 0; i < 40; ++i) catalogue += (i ? "," : "") + std::string(R"({"tool_key": "t)") + std::to_string(i) + "\"}";
  write_catalogue(catalogue + "]}");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      // Each thread takes every fourth key, ten in all: thread 1 promotes t1, t5 and so on up to
      // t37. A promotion reads the registry, adds to it and writes it back, so two that overlapped
      // without a lock would lose keys and the total would fall below 40.
      for (int i = t; i < 40; i += 4) promote_candidates({"t" + std::to_string(i)});
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(read_host_copy()["tools"].size(), 40u);
  // The directory holds just the registry afterwards, so no working file of a write stays behind.
  EXPECT_EQ(config_files(), (std::vector<std::string>{"api_tools_registry.json"}));
}

}  // namespace
