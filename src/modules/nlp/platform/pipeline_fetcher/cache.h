// The per-user pipeline cache: where it is, which folder of a pipeline is
// loadable, and how a freshly unpacked pipeline is moved into place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zembrota::pipeline_fetcher {

// <base>/zembrota/spacy_models, where <base> is LOCALAPPDATA (else the home
// folder) on Windows, ~/Library/Caches on macOS and XDG_CACHE_HOME (else
// ~/.cache) elsewhere; environment values are taken as they stand. Computed
// afresh at every call; creates nothing.
std::filesystem::path _cache_root();

// The loadable model folder inside <cache root>/<model_name>: the first folder,
// walking depth first (a folder before its sub-folders, siblings in listing
// order, symbolic links not followed), that holds meta.json and every model
// file. No value when the pipeline's folder is missing, is no folder, or holds
// no such folder.
std::optional<std::filesystem::path> _extracted_model_dir(const std::string& model_name);

namespace detail {

// meta.json and the five component files side by side.
bool is_loadable_model_dir(const std::filesystem::path& folder);
// The walk of _extracted_model_dir from `folder` itself.
std::optional<std::filesystem::path> find_loadable_dir(const std::filesystem::path& folder);

// A new, private (0700) folder in `parent`, named after `model_name` and hidden
// from the cache lookup; removed with its contents unless released.
class StagingDir {
 public:
  StagingDir(const std::filesystem::path& parent, const std::string& model_name);
  ~StagingDir();
  StagingDir(const StagingDir&) = delete;
  StagingDir& operator=(const StagingDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Gives up ownership (after the folder was moved away).
  void release() { path_.clear(); }

 private:
  std::filesystem::path path_;
};

// Moves the staged pipeline folder to `target` in one rename. When `target`
// already holds a loadable pipeline (another process got there first), that
// one is kept and `staged` stays with its owner, who removes it; anything else
// at `target` (an unusable leftover) is moved aside and removed before the
// rename is tried again. Throws std::filesystem::filesystem_error.
void install_pipeline_dir(StagingDir& staged, const std::filesystem::path& target);

}  // namespace detail
}  // namespace zembrota::pipeline_fetcher
