/*
 * Finds a language pipeline by name and loads it, downloading it when no local copy serves.
 * load_spacy_model tries the packaged folder, then the cache, then the configured archive, and
 * goes on to the next only when the one before gave nothing. The download works inside two scoped
 * owners, a temporary file and a staging folder, so an exception on the way cleans up both. The
 * replaceable finder is the only state changed in memory, and finder_lock guards it.
 */
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "hostkit/log.h"
#include "langpipe/model_io.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/pipeline_fetcher/archive.h"
#include "modules/nlp/platform/pipeline_fetcher/cache.h"
#include "modules/nlp/platform/pipeline_fetcher/download.h"
#include "modules/nlp/platform/pipeline_fetcher/fetch.h"
#include "modules/nlp/platform/pipeline_fetcher/pipeline_fetcher.h"

namespace zembrota::pipeline_fetcher {
namespace {

namespace fs = std::filesystem;

std::mutex finder_lock;
InstalledModelFinder custom_finder;

// Copies the finder under the lock and calls it after the lock is released, so a finder that is
// slow or that sets another one cannot hold up or deadlock on finder_lock.
fs::path find_installed_model(std::string_view lang) {
  InstalledModelFinder finder;
  {
    std::lock_guard lock(finder_lock);
    finder = custom_finder;
  }
  return finder ? finder(lang) : langpipe::find_model_dir(lang);
}

// The packaged model folder a pipeline name stands for, when there is one.
std::optional<fs::path> installed_model_dir(const std::string& model_name) {
  const PipelinePackage* package = find_pipeline_package(model_name);
  if (!package) return std::nullopt;
  fs::path dir = find_installed_model(package->lang);
  if (dir.empty()) return std::nullopt;
  return dir;
}

std::string trimmed(const std::string& text) {
  auto first = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
  auto last = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
  // For text that is all whitespace the forward search stops at the end and the backward one at
  // the beginning, so first lies past last and the result is empty. ' ab ' gives positions 1 and
  // 3, hence 'ab'.
  return first < last ? std::string(first, last) : std::string();
}

struct ArchiveSource {
  std::string url;
  std::string sha256;
};

// The configured archive of a fetchable pipeline; no value when the name
// cannot be fetched or no address is set. An address without a usable
// checksum is refused: an archive that cannot be verified is never unpacked.
std::optional<ArchiveSource> configured_archive(const std::string& model_name) {
  const PipelinePackage* package = find_pipeline_package(model_name);
  if (!package) return std::nullopt;
  auto config = data_substrate::pn_obtain_config();
  std::string url = trimmed(config->get("nlp", package->url_key, ""));
  if (url.empty()) return std::nullopt;
  std::string sha256 = ascii_lower(trimmed(config->get("nlp", package->sha256_key, "")));
  if (!detail::is_sha256_hex(sha256))
    throw PipelinePackageError("Model '" + model_name + "' has a download URL but the setting '" +
                          std::string(package->sha256_key) +
                          "' holds no SHA-256 checksum (64 hexadecimal digits), so it is not downloaded.");
  return ArchiveSource{url, sha256};
}

// A new file of the system's temporary folder, created exclusively and
// readable by its owner only; removed at scope end.
class TemporaryFile {
 public:
  TemporaryFile() {
    std::string pattern = (fs::temp_directory_path() / "zembrota-pipeline-XXXXXX.download").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // The second argument is the length of the suffix, 9 for '.download'. mkstemps expects the six
    // X's right before it, so the pattern and this literal must change together.
    int fd = mkstemps(buffer.data(), static_cast<int>(std::string_view(".download").size()));
    if (fd < 0)
      throw fs::filesystem_error("cannot create a temporary file", fs::path(pattern),
                                 std::error_code(errno, std::generic_category()));
    ::close(fd);
    path_ = buffer.data();
  }
  ~TemporaryFile() {
    std::error_code ec;
    fs::remove(path_, ec);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string no_pipeline_message(const std::string& model_name, const std::string& url) {
  return "Downloaded '" + model_name + "' from " + url +
         " but couldn't find a loadable pipeline (meta.json + model files) after extracting it.";
}

}  // namespace

// The match is exact and case-sensitive. The pointer leads into the constant table, so it stays
// valid for the whole run and nobody frees it.
const PipelinePackage* find_pipeline_package(std::string_view model_name) {
  for (const PipelinePackage& package : SPACY_MODEL_URLS)
    if (package.name == model_name) return &package;
  return nullptr;
}

void set_installed_model_finder_for_testing(InstalledModelFinder finder) {
  std::lock_guard lock(finder_lock);
  custom_finder = std::move(finder);
}

fs::path _download_and_extract(const std::string& model_name, const std::string& url, const std::string& sha256) {
  hostkit::pn_log(1, "Downloading language model '" + model_name + "' (first use only, this can take several minutes)...",
                  "YELLOW");
  fs::path root = _cache_root();
  fs::create_directories(root);
  {
    TemporaryFile archive;
    std::string digest = detail::download_to_file(url, archive.path());
    // The digest is already lower case; the given checksum is lowered here because this function
    // accepts either case. A mismatch is thrown before a staging folder exists.
    if (digest != ascii_lower(sha256))
      throw ChecksumMismatch("The archive downloaded for '" + model_name + "' from " + url + " has the SHA-256 " +
                             digest + ", not the configured " + ascii_lower(sha256) + "; it was not unpacked.");
    // Placed in the cache root because a rename cannot cross file systems, and the system's
    // temporary folder may lie on another one.
    detail::StagingDir staging(root, model_name);
    detail::extract_archive(archive.path(), staging.path());
    // Checked before the move, so an archive without a pipeline never displaces what the cache
    // holds.
    if (!detail::find_loadable_dir(staging.path())) throw std::runtime_error(no_pipeline_message(model_name, url));
    detail::install_pipeline_dir(staging, root / model_name);
  }
  // Searched again under the final name: the staging path is gone after the rename, the model may
  // lie in a sub-folder, and the copy kept may be another process's.
  auto dir = _extracted_model_dir(model_name);
  if (!dir) throw std::runtime_error(no_pipeline_message(model_name, url));
  hostkit::pn_log(1, "Language model '" + model_name + "' ready.", "GREEN");
  return *dir;
}

langpipe::Pipeline load_spacy_model(const std::string& model_name) {
  if (auto dir = installed_model_dir(model_name)) {
    try {
      return langpipe::Pipeline::load(*dir);
    } catch (const langpipe::ModelError&) {
      // A packaged model that cannot be read counts as not packaged.
    }
  }
  // Unlike a packaged model, a cached one that fails to load is not passed over: its ModelError
  // reaches the caller and no download is tried.
  if (auto dir = _extracted_model_dir(model_name)) return langpipe::Pipeline::load(*dir);
  auto source = configured_archive(model_name);
  if (!source)
    throw PipelinePackageError("Model '" + model_name + "' isn't installed and there's no known download URL for it.");
  return langpipe::Pipeline::load(_download_and_extract(model_name, source->url, source->sha256));
}

bool is_spacy_model_available(const std::string& model_name) {
  // The cache is walked only when no packaged folder is found.
  return installed_model_dir(model_name).has_value() || _extracted_model_dir(model_name).has_value();
}

}  // namespace zembrota::pipeline_fetcher
