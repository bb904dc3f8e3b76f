// The fetcher's download step and the test seam of its packaged-model lookup.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zembrota::pipeline_fetcher {

// Downloads the archive at `url` into a private temporary file of the
// system's temporary folder, checks its SHA-256 against `sha256` (64 hex
// digits, any case), unpacks it into a private folder of the cache root and
// renames that folder to <cache root>/<model_name>; returns the loadable
// model folder found there. Logs the YELLOW line before and the GREEN line
// after; the temporary file and folder are removed whatever happens, and a
// failure leaves the cache as it was. Throws DownloadError, ChecksumMismatch,
// ArchiveError, std::runtime_error ("Downloaded '<name>' from <url> but
// couldn't find a loadable pipeline (meta.json + model files) after
// extracting it.") and std::filesystem::filesystem_error.
std::filesystem::path _download_and_extract(const std::string& model_name, const std::string& url,
                                            const std::string& sha256);

// ---- test seam
// Replaces how the packaged model folder of a language is found (default:
// langpipe::find_model_dir; an empty path means "not packaged"). An empty
// function restores the default.
using InstalledModelFinder = std::function<std::filesystem::path(std::string_view lang)>;
void set_installed_model_finder_for_testing(InstalledModelFinder finder);

}  // namespace zembrota::pipeline_fetcher
