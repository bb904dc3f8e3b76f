// Downloading, checking and unpacking an archive into the cache, served by a
// local HTTP server.
#include <fstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fetcher_fixture.h"
#include "modules/nlp/platform/pipeline_fetcher/cache.h"
#include "modules/nlp/platform/pipeline_fetcher/download.h"
#include "modules/nlp/platform/pipeline_fetcher/fetch.h"
#include "modules/nlp/platform/pipeline_fetcher/pipeline_fetcher.h"

namespace fetcher_test {
namespace {

namespace fs = std::filesystem;
namespace pf = zembrota::pipeline_fetcher;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::string kName = "es_core_news_lg";

// Adds to the shared fixture a download whose checksum fits, and the check that a failed one
// leaves no trace.
class PipelineDownload : public FetcherTest {
 protected:
  // Serves `archive` at `path` and downloads it with its own checksum.
  fs::path fetch(const std::string& path, const std::string& archive) {
    // The checksum is taken from the served bytes themselves, so a failure in a test that uses
    // this helper comes from unpacking and not from the comparison.
    server_.serve(path, {.body = archive});
    return pf::_download_and_extract(kName, server_.url(path), sha256_hex(archive));
  }
  // After any failure: nothing installed, nothing left behind.
  void expect_cache_untouched() {
    EXPECT_FALSE(pf::_extracted_model_dir(kName).has_value());
    // Also catches a forgotten staging folder, which is made in the cache root. This holds only
    // for tests that start from an empty cache.
    EXPECT_THAT(cache_root_entries(), IsEmpty());
    EXPECT_THAT(temp_entries(), IsEmpty());
  }
  // The colors in log order tell how far a fetch got: YELLOW is logged at the start, GREEN once
  // the pipeline is ready.
  std::vector<std::string> colors() const {
    std::vector<std::string> out;
    for (const LogLine& line : logs()) out.push_back(line.color);
    return out;
  }
};

TEST_F(PipelineDownload, GoodArchiveIsUnpackedIntoThePipelineFolder) {
  std::string archive = make_archive(fake_model_members("es_core_news_lg-1.0.0/"));
  fs::path found = fetch("/es.tar.gz", archive);
  // The result is the folder inside the archive that holds the model, not the pipeline folder
  // around it.
  EXPECT_EQ(found, cache_root() / kName / "es_core_news_lg-1.0.0");
  EXPECT_EQ(testsupport::read_file(found / "parser.bin"), "placeholder parser.bin");
  EXPECT_THAT(cache_root_entries(), ElementsAre(kName));  // no staging folder left
  EXPECT_THAT(temp_entries(), IsEmpty());                 // the downloaded file is gone
  auto lines = logs();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Downloading language model 'es_core_news_lg' (first use only, this can take several minutes)...");
  EXPECT_EQ(lines[0].color, "YELLOW");
  EXPECT_EQ(lines[1].text, "Language model 'es_core_news_lg' ready.");
  EXPECT_EQ(lines[1].color, "GREEN");
}

TEST_F(PipelineDownload, EveryArchiveKindUnpacks) {
  const ArchiveFormat formats[] = {ArchiveFormat::TarGz, ArchiveFormat::TarXz, ArchiveFormat::Tar, ArchiveFormat::Zip};
  for (ArchiveFormat format : formats) {
    // Needed for each round: a loadable folder from the round before would be kept, and the new
    // archive's format would not be tested.
    fs::remove_all(cache_root());
    auto members = fake_model_members("model/");
    // A member without content must still become a file, in each of the formats.
    members.push_back({"model/empty.txt", ""});
    // All four kinds are served under one path without an extension, so the format has to be told
    // from something other than the address.
    fs::path found = fetch("/model", make_archive(members, format));
    EXPECT_EQ(found, cache_root() / kName / "model") << static_cast<int>(format);
    EXPECT_EQ(testsupport::read_file(found / "meta.json"), "placeholder meta.json");
    EXPECT_TRUE(fs::exists(found / "empty.txt"));
  }
}

TEST_F(PipelineDownload, ChecksumSettingIsReadInAnyCase) {
  // With an empty prefix the model files lie at the top of the archive, so the pipeline folder
  // itself is the model folder.
  std::string archive = make_archive(fake_model_members(""));
  server_.serve("/es", {.body = archive});
  std::string upper = sha256_hex(archive);
  // std::toupper is undefined for negative values, hence the cast to unsigned char first.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(pf::_download_and_extract(kName, server_.url("/es"), upper), cache_root() / kName);
}

TEST_F(PipelineDownload, RedirectsAreFollowed) {
  std::string archive = make_archive(fake_model_members(""));
  server_.serve("/real.tar.gz", {.body = archive});
  // The redirect carries a body of its own. The checksum passes only if the bytes of the final
  // answer alone are hashed.
  server_.serve("/latest", {.status = 302, .body = "moved", .redirect_to = server_.url("/real.tar.gz")});
  EXPECT_EQ(pf::_download_and_extract(kName, server_.url("/latest"), sha256_hex(archive)), cache_root() / kName);
  EXPECT_EQ(server_.requests("/real.tar.gz"), 1);
}

TEST_F(PipelineDownload, NotFoundFailsWithTheStatusAndLeavesNothing) {
  try {
    // The checksum is a mere filler: the status must end the fetch before anything is compared.
    pf::_download_and_extract(kName, server_.url("/missing.tar.gz"), sha256_hex("x"));
    FAIL() << "no error";
  } catch (const pf::DownloadError& e) {
    EXPECT_EQ(e.status(), 404);
    EXPECT_EQ(std::string(e.what()), "404 Client Error: Not Found for url: " + server_.url("/missing.tar.gz"));
  }
  expect_cache_untouched();
  EXPECT_THAT(colors(), ElementsAre("YELLOW"));  // no GREEN line
}

TEST_F(PipelineDownload, ServerErrorIsReportedAsSuch) {
  server_.serve("/broken", {.status = 503, .body = "busy"});
  try {
    // Here the checksum does match the body of the error page, so nothing but the status can
    // reject it.
    pf::_download_and_extract(kName, server_.url("/broken"), sha256_hex("busy"));
    FAIL() << "no error";
  } catch (const pf::DownloadError& e) {
    EXPECT_EQ(e.status(), 503);
    EXPECT_THAT(e.what(), HasSubstr("503 Server Error"));
  }
  expect_cache_untouched();
}

TEST_F(PipelineDownload, RefusedConnectionIsADownloadError) {
  std::string url = "http://127.0.0.1:" + std::to_string(closed_port()) + "/es.tar.gz";
  try {
    pf::_download_and_extract(kName, url, sha256_hex("x"));
    FAIL() << "no error";
  } catch (const pf::DownloadError& e) {
    // Status 0 means that no HTTP answer arrived at all; the address in the message then tells
    // which download failed.
    EXPECT_EQ(e.status(), 0);
    EXPECT_THAT(e.what(), HasSubstr(url));
  }
  expect_cache_untouched();
}

TEST_F(PipelineDownload, SilentServerTimesOutInsteadOfHanging) {
  server_.serve("/slow", {.body = "late"});
  // The one request waits, silent, for a second one that never comes.
  server_.hold_until_concurrent("/slow", 2, std::chrono::milliseconds(2500));
  fs::path file = work_.path() / "download";
  std::ofstream(file).close();
  try {
    // The one-second limit lies below the 2.5 seconds for which the server holds the request, so
    // the client has to give up first.
    pf::detail::download_to_file(server_.url("/slow"), file, {.timeout = std::chrono::seconds(1)});
    FAIL() << "no error";
  } catch (const pf::DownloadError& e) {
    EXPECT_EQ(e.status(), 0);
  }
}

TEST_F(PipelineDownload, WrongChecksumIsRefusedBeforeUnpacking) {
  std::string archive = make_archive(fake_model_members(""));
  server_.serve("/es.tar.gz", {.body = archive});
  // A well-formed checksum of other bytes: the archive itself is good, and only the comparison can
  // refuse it.
  std::string configured = sha256_hex("another archive");
  try {
    pf::_download_and_extract(kName, server_.url("/es.tar.gz"), configured);
    FAIL() << "no error";
  } catch (const pf::ChecksumMismatch& e) {
    // The message must name both values, the one computed from the download and the one
    // configured, so that the setting can be corrected from it.
    EXPECT_THAT(e.what(), HasSubstr(sha256_hex(archive)));
    EXPECT_THAT(e.what(), HasSubstr(configured));
  }
  expect_cache_untouched();
  // It is the kind of error callers catch for a model that cannot be had.
  EXPECT_THROW(pf::_download_and_extract(kName, server_.url("/es.tar.gz"), configured), pf::PipelinePackageError);
}

TEST_F(PipelineDownload, CorruptArchiveIsAnArchiveError) {
  const std::string bodies[] = {
      "this is not an archive at all",
      make_archive(fake_model_members("m/")).substr(0, 200),  // cut short
  };
  // The second body starts like a real archive and breaks off after 200 bytes. Its checksum is
  // that of the cut bytes, so the fault shows up during unpacking.
  for (const std::string& body : bodies) {
    EXPECT_THROW(fetch("/corrupt", body), pf::ArchiveError);
    expect_cache_untouched();
  }
}

TEST_F(PipelineDownload, ArchiveWithoutAModelIsRefusedAndNotInstalled) {
  // Unpacks without trouble, and pkg even has a meta.json, but no folder holds the model files as
  // well.
  std::string archive = make_archive({{"readme.txt", "hello"}, {"pkg/meta.json", "{}"}});
  server_.serve("/empty", {.body = archive});
  try {
    pf::_download_and_extract(kName, server_.url("/empty"), sha256_hex(archive));
    FAIL() << "no error";
  } catch (const pf::ArchiveError&) {
    // This handler stands before the broader runtime_error one, which could otherwise take an
    // ArchiveError and hide that the wrong kind was thrown.
    FAIL() << "wrong error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Downloaded 'es_core_news_lg' from " + server_.url("/empty") +
                                         " but couldn't find a loadable pipeline (meta.json + model files) after "
                                         "extracting it.");
  }
  expect_cache_untouched();
}

struct UnsafeCase {
  const char* label;
  Member member;
};

TEST_F(PipelineDownload, ArchivesWithUnsafeMembersAreRefusedWhole) {
  fs::path outside = work_.path() / "outside";
  // The target folder has to exist, or a write outside the cache could fail for want of a folder
  // and the test would prove nothing.
  fs::create_directories(outside);
  const UnsafeCase cases[] = {
      {"climbs out", {"../escaped.txt", "evil"}},
      {"climbs out from inside", {"model/../../escaped.txt", "evil"}},
      {"climbs far", {"../../../../../../" + (outside / "escaped.txt").relative_path().string(), "evil"}},
      {"absolute", {(outside / "escaped.txt").string(), "evil"}},
      {"symbolic link", {"model/link", outside.string(), MemberKind::Symlink}},
      {"hard link", {"model/hard", "/etc/hostname", MemberKind::Hardlink}},
  };
  for (const UnsafeCase& c : cases) {
    // A complete model comes first in the archive, so accepting the good members and dropping the
    // bad one would leave a loadable pipeline behind and fail the test.
    auto members = fake_model_members("model/");
    members.push_back(c.member);
    // In the symbolic link case this name leads through the link into outside. In the other cases
    // it is an ordinary nested file.
    members.push_back({"model/link/escaped.txt", "through the link"});
    EXPECT_THROW(fetch("/unsafe", make_archive(members)), pf::ArchiveError) << c.label;
    EXPECT_FALSE(fs::exists(outside / "escaped.txt")) << c.label;
    // The short climbs, "../" and "model/../../", both end one level above the unpacking folder,
    // so the places around and inside the cache root are checked as well as the outside folder.
    EXPECT_FALSE(fs::exists(cache_root().parent_path() / "escaped.txt")) << c.label;
    EXPECT_FALSE(fs::exists(cache_root() / "escaped.txt")) << c.label;
    expect_cache_untouched();
  }
}

TEST_F(PipelineDownload, DotSlashNamesAreFine) {
  auto members = fake_model_members("./model/");
  fs::path found = fetch("/dots", make_archive(members));
  // Compared in canonical form because the returned path may still contain the "." from the member
  // names.
  EXPECT_EQ(fs::weakly_canonical(found), fs::weakly_canonical(cache_root() / kName / "model"));
}

TEST_F(PipelineDownload, UnusableLeftoverIsReplaced) {
  // A folder left by an older fetch: meta.json only, so not loadable.
  fs::create_directories(cache_root() / kName);
  std::ofstream(cache_root() / kName / "meta.json") << "{}";
  fs::path found = fetch("/es", make_archive(fake_model_members("fresh/")));
  EXPECT_EQ(found, cache_root() / kName / "fresh");
  // The old folder is replaced as a whole. Had the new files been merged into it, this meta.json
  // would remain.
  EXPECT_FALSE(fs::exists(cache_root() / kName / "meta.json"));
  EXPECT_THAT(cache_root_entries(), ElementsAre(kName));
}

TEST_F(PipelineDownload, PlainFileInThePipelinesPlaceIsReplaced) {
  fs::create_directories(cache_root());
  std::ofstream(cache_root() / kName) << "stray file";
  // A folder cannot simply be renamed over a plain file, so the stray file has to make way first.
  EXPECT_EQ(fetch("/es", make_archive(fake_model_members(""))), cache_root() / kName);
  EXPECT_THAT(cache_root_entries(), ElementsAre(kName));
}

TEST_F(PipelineDownload, ConcurrentFetchesOfOnePipelineLeaveOneCompleteFolder) {
  std::string archive = make_archive(fake_model_members("model/"));
  server_.serve("/es", {.body = archive});
  // Neither download is answered until both requests have arrived, so neither thread can find the
  // other's finished pipeline and return early.
  server_.hold_until_concurrent("/es", 2);
  fs::path results[2];
  std::string errors[2];
  auto fetch_one = [&](int i) {
    // An exception that left a thread's function would end the whole test program, so it is kept
    // as text and checked after the joins.
    try {
      results[i] = pf::_download_and_extract(kName, server_.url("/es"), sha256_hex(archive));
    } catch (const std::exception& e) {
      errors[i] = e.what();
    }
  };
  std::thread first(fetch_one, 0), second(fetch_one, 1);
  first.join();
  second.join();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(errors[i], "");
    EXPECT_EQ(results[i], cache_root() / kName / "model");
  }
  // Both threads download in full; what they share is the final place, where one folder stands in
  // the end and both results point to it.
  EXPECT_EQ(server_.requests("/es"), 2);
  EXPECT_THAT(cache_root_entries(), ElementsAre(kName));
  EXPECT_TRUE(pf::detail::is_loadable_model_dir(cache_root() / kName / "model"));
  EXPECT_THAT(temp_entries(), IsEmpty());
}

TEST_F(PipelineDownload, InstallKeepsALoadableFolderThatGotThereFirst) {
  fs::create_directories(cache_root());
  write_fake_model(cache_root() / kName);
  std::ofstream(cache_root() / kName / "first.txt") << "first";
  {
    // The inner block ends the staging object's life before the checks, so its folder must be gone
    // from the cache root by then.
    pf::detail::StagingDir staged(cache_root(), kName);
    write_fake_model(staged.path());
    // The destination already holds a loadable model, marked by first.txt. The marker surviving
    // shows that the staged copy was not put in its place.
    pf::detail::install_pipeline_dir(staged, cache_root() / kName);
  }
  EXPECT_TRUE(fs::exists(cache_root() / kName / "first.txt"));
  EXPECT_THAT(cache_root_entries(), ElementsAre(kName));
}

struct AddressCase {
  const char* label;
  std::string url;
};

TEST_F(PipelineDownload, UnusableAddressesSendNoRequest) {
  const AddressCase cases[] = {
      {"other scheme", "ftp://127.0.0.1/es.tar.gz"},
      {"local file", "file:///etc/passwd"},
      {"no scheme", "127.0.0.1/es.tar.gz"},
      {"credentials", server_.url("/es").insert(7, "user:secret@")},
      {"blank inside", server_.url("/es es")},
      {"line break inside", server_.url("/es\r\nX-Injected: 1")},
      {"no host", "http:///es.tar.gz"},
  };
  for (const AddressCase& c : cases) {
    EXPECT_THROW(pf::_download_and_extract(kName, c.url, sha256_hex("x")), pf::DownloadError) << c.label;
  }
  // Each address is refused before a connection is made, not by the server's answer.
  EXPECT_EQ(server_.total_requests(), 0);
  EXPECT_THAT(temp_entries(), IsEmpty());
}

TEST_F(PipelineDownload, UnwritableCacheFailsBeforeAnyRequest) {
  fs::create_directories(cache_home_.path() / "zembrota");
  // With a file where the root folder belongs, no folder can be made below it. The cache is thus
  // prepared before the download, and the error is a filesystem_error, not a DownloadError.
  std::ofstream(cache_root()) << "a file where the cache root belongs";
  EXPECT_THROW(pf::_download_and_extract(kName, server_.url("/es"), sha256_hex("x")), fs::filesystem_error);
  EXPECT_EQ(server_.total_requests(), 0);
  EXPECT_THAT(colors(), ElementsAre("YELLOW"));
}

}  // namespace
}  // namespace fetcher_test
