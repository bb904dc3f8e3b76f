// load_spacy_model: packaged model first, then the cache, then a download.
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fetcher_fixture.h"
#include "hostkit/modules.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/pipeline_fetcher/cache.h"
#include "modules/nlp/platform/pipeline_fetcher/fetch.h"
#include "modules/nlp/platform/pipeline_fetcher/pipeline_fetcher.h"

namespace fetcher_test {
namespace {

namespace fs = std::filesystem;
namespace pf = zembrota::pipeline_fetcher;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using PipelineLoad = FetcherTest;

// Other exception types pass through and fail the test. If nothing is thrown, the fallback text
// makes the caller's comparison fail with a readable message.
std::string message_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const pf::PipelinePackageError& e) {
    return e.what();
  }
  return "(no PipelinePackageError)";
}

TEST_F(PipelineLoad, PackagedModelLoadsWithoutTouchingTheCache) {
  // An empty finder brings back the real lookup, which SetUp had replaced with one that finds
  // nothing.
  pf::set_installed_model_finder_for_testing({});
  langpipe::Pipeline nlp = pf::load_spacy_model("es_core_news_lg");
  EXPECT_EQ(nlp.lang(), "es");
  EXPECT_TRUE(nlp.has_parser());
  // Even an empty cache folder would fail this: a packaged model must be used without creating
  // anything there.
  EXPECT_FALSE(fs::exists(cache_root()));
  EXPECT_EQ(server_.total_requests(), 0);
  EXPECT_THAT(logs(), IsEmpty());
}

TEST_F(PipelineLoad, NameWithoutADownloadIsAnIoErrorAndSendsNothing) {
  // Both addresses point at the local server, so a loader that fell back to another language for
  // "fr" would show up in the request count.
  configure({{"language_pipeline_archive_url_es", server_.url("/es")},
             {"language_pipeline_archive_url_en", server_.url("/en")}});
  EXPECT_EQ(message_of([] { pf::load_spacy_model("fr_core_news_lg"); }),
            "Model 'fr_core_news_lg' isn't installed and there's no known download URL for it.");
  configure({});  // a known name whose address is not set
  EXPECT_EQ(message_of([] { pf::load_spacy_model("es_core_news_lg"); }),
            "Model 'es_core_news_lg' isn't installed and there's no known download URL for it.");
  EXPECT_EQ(server_.total_requests(), 0);
  EXPECT_FALSE(fs::exists(cache_root()));
  EXPECT_THAT(logs(), IsEmpty());
}

TEST_F(PipelineLoad, AddressWithoutAUsableChecksumIsNeverFetched) {
  // In turn: empty, too short, the right length but with a letter that is no hex digit, and hex
  // digits but one short of 64.
  const std::string checksums[] = {"", "abc", std::string(64, 'g'), std::string(63, 'a')};
  for (const std::string& checksum : checksums) {
    configure({{"language_pipeline_archive_url_es", server_.url("/es")}, {"language_pipeline_archive_sha256_es", checksum}});
    // The message has to name the setting to correct, and it is checked for each checksum.
    EXPECT_THAT(message_of([] { pf::load_spacy_model("es_dep_news_trf"); }),
                HasSubstr("language_pipeline_archive_sha256_es"))
        << checksum;
  }
  EXPECT_EQ(server_.total_requests(), 0);
}

TEST_F(PipelineLoad, MissingModelIsDownloadedOnceThenLoadedFromTheCache) {
  // The real model is packed one folder deep, so the test also covers finding it below the top of
  // the archive.
  std::string archive = make_archive(packaged_model_members("es", "es_core_news_lg-1.0.0/"), ArchiveFormat::Tar);
  server_.serve("/es.tar", {.body = archive});
  configure_spanish(server_.url("/es.tar"), archive);
  EXPECT_FALSE(pf::is_spacy_model_available("es_core_news_lg"));

  langpipe::Pipeline nlp = pf::load_spacy_model("es_core_news_lg");
  EXPECT_EQ(nlp.lang(), "es");
  EXPECT_GT(nlp("Muéstrame los pedidos de hoy").size(), 3u);
  // The download accounts for both lines; the count is checked again below to show that a cached
  // load adds none.
  EXPECT_EQ(logs().size(), 2u);
  EXPECT_TRUE(pf::is_spacy_model_available("es_core_news_lg"));
  EXPECT_FALSE(pf::is_spacy_model_available("es_dep_news_trf"));  // cached per name

  // The archive is still on offer, so a request count of 1 shows that this load came from the
  // cache.
  pf::load_spacy_model("es_core_news_lg");
  EXPECT_EQ(server_.requests("/es.tar"), 1);
  EXPECT_EQ(logs().size(), 2u);  // the second load logs nothing
}

TEST_F(PipelineLoad, DownloadFailureReachesTheCaller) {
  // Nothing is served at this path, so the server answers 404. The checksum belongs to unrelated
  // bytes but is well formed, which is enough for the request to be sent.
  configure_spanish(server_.url("/gone.tar"), "whatever");
  try {
    pf::load_spacy_model("es_core_news_lg");
    FAIL() << "no error";
  } catch (const pf::DownloadError& e) {
    EXPECT_EQ(e.status(), 404);
  }
  // A failed download must not leave behind anything that the lookup takes for a model.
  EXPECT_FALSE(pf::is_spacy_model_available("es_core_news_lg"));
}

TEST_F(PipelineLoad, DamagedPackagedModelFallsBackToTheCache) {
  fs::path damaged = work_.path() / "packaged" / "es";
  fs::create_directories(damaged);
  std::ofstream(damaged / "meta.json") << "not json";
  // The finder returns this folder for any language, so the loader meets the broken meta.json
  // before it looks in the cache.
  pf::set_installed_model_finder_for_testing([&](std::string_view) { return damaged; });
  EXPECT_TRUE(pf::is_spacy_model_available("es_core_news_lg"));  // the lookup does not load

  fs::path cached = cache_root() / "es_core_news_lg";
  fs::create_directories(cached);
  // Without the recursive option, fs::copy takes just the files directly in the folder, which is
  // enough for a flat model folder.
  fs::copy(langpipe::find_model_dir("es"), cached);
  EXPECT_EQ(pf::load_spacy_model("es_core_news_lg").lang(), "es");
  EXPECT_EQ(server_.total_requests(), 0);
}

TEST_F(PipelineLoad, DamagedCachedModelFailsWithoutDownloading) {
  std::string archive = make_archive(packaged_model_members("es", ""));
  // A good archive is on offer, so the zero request count proves that the loader chose not to
  // repair the cache, not that it was unable to.
  server_.serve("/es.tar.gz", {.body = archive});
  configure_spanish(server_.url("/es.tar.gz"), archive);
  // The file names satisfy the cache lookup, so the error comes from loading the contents.
  write_fake_model(cache_root() / "es_core_news_lg");  // placeholder bytes, not a model
  EXPECT_THROW(pf::load_spacy_model("es_core_news_lg"), langpipe::ModelError);
  EXPECT_EQ(server_.total_requests(), 0);
}

TEST_F(PipelineLoad, EveryFetchableNameHasItsSettingsInThePackagedConfiguration) {
  // With the private settings file gone, the configuration read is the packaged one. The reset
  // drops whatever was memoized from the removed file.
  fs::remove(work_.path() / "pn_config.ini");
  zembrota::data_substrate::pn_reset_config_cache();
  auto config = zembrota::data_substrate::pn_obtain_config();
  // Walks the table itself, so a name added there without its two settings, or with a language
  // other than English or Spanish, fails here.
  for (const pf::PipelinePackage& package : pf::SPACY_MODEL_URLS) {
    EXPECT_TRUE(config->has_option("nlp", package.url_key)) << package.name;
    EXPECT_TRUE(config->has_option("nlp", package.sha256_key)) << package.name;
    EXPECT_TRUE(package.lang == "en" || package.lang == "es") << package.name;
  }
}

// Needs no fixture, since it reads just the list of registered modules.
TEST(PipelineFetcherModule, IsRegisteredUnderItsDottedName) {
  auto names = hostkit::registered_modules();
  EXPECT_NE(std::find(names.begin(), names.end(), "zembrota.modules.nlp.platform.pipeline_fetcher"), names.end());
}

}  // namespace
}  // namespace fetcher_test
