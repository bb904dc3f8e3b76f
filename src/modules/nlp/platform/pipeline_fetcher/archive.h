// Safe unpacking of a downloaded pipeline archive.
#pragma once

#include <filesystem>

namespace zembrota::pipeline_fetcher::detail {

// Unpacks `archive_file` (tar, plain or compressed with gzip, bzip2, xz or
// zstd, or zip) into the existing folder `dest`. Only regular files and
// folders with relative names that never climb ("..") are accepted: one
// absolute name, link, device or climbing name refuses the whole archive.
// Files get mode 0644 and folders 0755 (less the umask), whatever the archive
// says. Throws ArchiveError, leaving whatever was unpacked so far: callers
// unpack into a private folder that they discard on failure.
void extract_archive(const std::filesystem::path& archive_file, const std::filesystem::path& dest);

// extract_archive is the function kExtractArchiveEntry of the archive readers'
// library (platform/archive_library.h).
inline constexpr const char* kExtractArchiveEntry = "zembrota_extract_archive";
using ExtractArchiveEntry = void(const std::filesystem::path& archive_file, const std::filesystem::path& dest);

}  // namespace zembrota::pipeline_fetcher::detail
