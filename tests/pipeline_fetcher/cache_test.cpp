// Where the cache is and which folder of a cached pipeline counts as loadable.
#include <fstream>

#include <gtest/gtest.h>

#include "fetcher_fixture.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/pipeline_fetcher/cache.h"
#include "modules/nlp/platform/pipeline_fetcher/fetch.h"
#include "modules/nlp/platform/pipeline_fetcher/pipeline_fetcher.h"

namespace fetcher_test {
namespace {

namespace fs = std::filesystem;
namespace pf = zembrota::pipeline_fetcher;

struct RootCase {
  const char* label;
  // Empty optional means the variable is not set at all, which is a different case from one set to
  // an empty string, though both must lead to the HOME folder.
  std::optional<std::string> xdg_cache_home;
  std::string expected;  // "~" stands for HOME
};

TEST(PipelineCacheRoot, FollowsXdgCacheHomeElseTheHomeCacheFolder) {
  const RootCase cases[] = {
      {"set", std::string("/srv/cache"), "/srv/cache/zembrota/spacy_models"},
      {"relative value kept as it stands", std::string("rel/cache"), "rel/cache/zembrota/spacy_models"},
      {"empty", std::string(""), "~/.cache/zembrota/spacy_models"},
      {"unset", std::nullopt, "~/.cache/zembrota/spacy_models"},
  };
  // Fixes HOME so that the expected paths do not depend on the account running the test.
  testsupport::ScopedEnv home("HOME", "/home/someone");
  for (const RootCase& c : cases) {
    // Scoped to one round of the loop, so the value of one case does not reach the next.
    testsupport::ScopedEnv xdg("XDG_CACHE_HOME", c.xdg_cache_home);
    std::string expected = c.expected;
    // Cuts the tilde and keeps the slash after it: "~/.cache/zembrota/spacy_models" becomes
    // "/home/someone/.cache/zembrota/spacy_models".
    if (expected.front() == '~') expected = "/home/someone" + expected.substr(1);
    EXPECT_EQ(pf::_cache_root(), fs::path(expected)) << c.label;
  }
}

TEST(PipelineCacheRoot, CreatesNothing) {
  testsupport::TempDir dir;
  // The parent is a real, writable folder, so a stray attempt to create the cache would succeed
  // and be caught by the last check.
  testsupport::ScopedEnv xdg("XDG_CACHE_HOME", (dir.path() / "absent").string());
  pf::_cache_root();
  EXPECT_FALSE(pf::_extracted_model_dir("es_core_news_lg").has_value());
  EXPECT_FALSE(fs::exists(dir.path() / "absent"));
}

using PipelineCacheLookup = FetcherTest;

TEST_F(PipelineCacheLookup, MissingFolderOrPlainFileIsNoPipeline) {
  EXPECT_FALSE(pf::_extracted_model_dir("es_core_news_lg").has_value());
  fs::create_directories(cache_root());
  // A plain file under the very name the look-up goes to: existing is not enough, it has to be a
  // folder.
  std::ofstream(cache_root() / "es_core_news_lg") << "not a folder";
  EXPECT_FALSE(pf::_extracted_model_dir("es_core_news_lg").has_value());
  EXPECT_FALSE(pf::is_spacy_model_available("es_core_news_lg"));
}

TEST_F(PipelineCacheLookup, MetaJsonWithoutTheModelFilesIsNoPipeline) {
  fs::path folder = cache_root() / "es_core_news_lg" / "es_core_news_lg";
  fs::create_directories(folder);
  std::ofstream(folder / "meta.json") << "{}";
  std::ofstream(folder / "tokenizer.bin") << "x";  // four model files missing
  EXPECT_FALSE(pf::_extracted_model_dir("es_core_news_lg").has_value());
  EXPECT_FALSE(pf::is_spacy_model_available("es_core_news_lg"));
}

TEST_F(PipelineCacheLookup, PackageFolderWithMetaOnlyYieldsTheModelFolderBelowIt) {
  fs::path package = cache_root() / "es_core_news_lg" / "es_core_news_lg";
  fs::create_directories(package);
  std::ofstream(package / "meta.json") << "{}";
  // The package folder above has a meta.json but no model files, so the search must not stop there
  // and has to go one level down.
  write_fake_model(package / "es_core_news_lg-1.0.0");
  auto found = pf::_extracted_model_dir("es_core_news_lg");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, package / "es_core_news_lg-1.0.0");
  EXPECT_TRUE(pf::is_spacy_model_available("es_core_news_lg"));
}

TEST_F(PipelineCacheLookup, AFolderComesBeforeItsSubFoldersAndSiblingsInListingOrder) {
  fs::path base = cache_root() / "es_core_news_lg";
  write_fake_model(base / "a" / "deep");
  write_fake_model(base / "b");
  write_fake_model(base / "c");
  // Of the three, "b" and "c" sit one level up but "a" may be listed first:
  // the walk finishes each sub-folder before the next, in listing order.
  fs::path expected;
  // The order of directory_iterator is unspecified, so the expected folder is worked out from the
  // same listing. If "a" comes first the answer is a/deep, as "a" itself holds no model; otherwise
  // it is the first entry.
  for (const auto& entry : fs::directory_iterator(base)) {
    expected = entry.path().filename() == "a" ? entry.path() / "deep" : entry.path();
    break;
  }
  EXPECT_EQ(pf::_extracted_model_dir("es_core_news_lg"), expected);

  write_fake_model(base);  // the folder itself now passes: it wins
  EXPECT_EQ(pf::_extracted_model_dir("es_core_news_lg"), base);
}

TEST_F(PipelineCacheLookup, SymbolicLinksAreNotFollowed) {
  fs::path elsewhere = work_.path() / "elsewhere";
  write_fake_model(elsewhere);
  fs::create_directories(cache_root() / "es_core_news_lg");
  // The link's target is a complete model, so being a link is the one reason left to reject it.
  fs::create_directory_symlink(elsewhere, cache_root() / "es_core_news_lg" / "link");
  EXPECT_FALSE(pf::_extracted_model_dir("es_core_news_lg").has_value());
}

TEST_F(PipelineCacheLookup, PackagedModelCountsAsAvailableWithAnEmptyCache) {
  // Lifts the finder that the fixture puts in place, so that packaged models count in this test.
  pf::set_installed_model_finder_for_testing({});  // the real packaged models
  EXPECT_TRUE(pf::is_spacy_model_available("en_core_web_lg"));
  EXPECT_TRUE(pf::is_spacy_model_available("es_dep_news_trf"));
  // Neither packaged nor cached. It shows that the two answers above are not given for just any
  // name.
  EXPECT_FALSE(pf::is_spacy_model_available("fr_core_news_lg"));
  EXPECT_FALSE(fs::exists(cache_root()));
}

TEST_F(PipelineCacheLookup, AvailabilityReadsNoSettings) {
  // A broken setting would fail any read of the configuration.
  work_.write("pn_config.ini", "[nlp\nbroken");
  // Drops settings read earlier; otherwise a read could be answered from memory and not stumble
  // over the broken file.
  zembrota::data_substrate::pn_reset_config_cache();
  write_fake_model(cache_root() / "es_core_news_lg");
  EXPECT_TRUE(pf::is_spacy_model_available("es_core_news_lg"));
  // True in the test before, with the real finder. Here the cache holds another pipeline and the
  // packaged models are not consulted.
  EXPECT_FALSE(pf::is_spacy_model_available("en_core_web_lg"));
}

}  // namespace
}  // namespace fetcher_test
