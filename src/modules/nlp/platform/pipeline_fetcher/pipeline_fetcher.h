// Language pipelines by package name, fetched once into a per-user cache.
//
// The sentence parser asks for its pipelines by package name
// ("en_core_web_lg", ...). Each name stands for one of our packaged language
// models (English or Spanish). A pipeline is taken, in this order, from the
// packaged models, from a copy already unpacked in the per-user cache
// (<cache root>/zembrota/spacy_models/<name>/), or from an archive downloaded
// on first use from the address configured for its language, checked against
// the configured SHA-256, unpacked into a private folder and moved into place
// in one step, so no process ever sees a half-written pipeline.
//
// The fetcher keeps nothing in memory: every load reads the model anew and
// the only state is the cache folder. It takes no lock; callers that must not
// load twice at once hold their own.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "langpipe/pipeline.h"

namespace zembrota::pipeline_fetcher {

// One pipeline name the system may ask for, the packaged model it stands for
// and the [nlp] settings that tell where its archive is and what it must hash to.
struct PipelinePackage {
  std::string_view name;
  std::string_view lang;
  std::string_view url_key;
  std::string_view sha256_key;
};

// The pipeline names that can be fetched; any other name is only found when
// already cached.
inline constexpr std::array<PipelinePackage, 4> SPACY_MODEL_URLS{{
    {"en_core_web_trf", "en", "language_pipeline_archive_url_en", "language_pipeline_archive_sha256_en"},
    {"en_core_web_lg", "en", "language_pipeline_archive_url_en", "language_pipeline_archive_sha256_en"},
    {"es_dep_news_trf", "es", "language_pipeline_archive_url_es", "language_pipeline_archive_sha256_es"},
    {"es_core_news_lg", "es", "language_pipeline_archive_url_es", "language_pipeline_archive_sha256_es"},
}};

// The entry of SPACY_MODEL_URLS for a name, or nullptr.
const PipelinePackage* find_pipeline_package(std::string_view model_name);

// The (input/output) error of a pipeline that is not installed and cannot be
// fetched: no download address is configured, or the download failed. The one
// error callers catch to report that a language model is missing.
class PipelinePackageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The download failed: unusable address, connection failure or time-out
// (status 0), or an HTTP status of 400 or above.
class DownloadError : public PipelinePackageError {
 public:
  explicit DownloadError(const std::string& message, int status = 0) : PipelinePackageError(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// The downloaded bytes do not hash to the configured SHA-256.
class ChecksumMismatch : public DownloadError {
 public:
  using DownloadError::DownloadError;
};

// The download is no readable archive, or holds a member that would land
// outside the pipeline's folder (absolute name, "..", link, device).
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The loaded pipeline. Throws PipelinePackageError ("Model '<name>' isn't
// installed and there's no known download URL for it.", a refused checksum
// setting, or a DownloadError), ArchiveError, std::runtime_error when an
// unpacked archive holds no loadable model, langpipe::ModelError when a
// cached model is damaged, and std::filesystem::filesystem_error when the
// cache cannot be written.
langpipe::Pipeline load_spacy_model(const std::string& model_name);

// Whether load_spacy_model would find the pipeline without downloading: it
// is packaged, or a loadable copy is in the cache. Reads the file system
// only: no network, no model loading, no settings.
bool is_spacy_model_available(const std::string& model_name);

}  // namespace zembrota::pipeline_fetcher
