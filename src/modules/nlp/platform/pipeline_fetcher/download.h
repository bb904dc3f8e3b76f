// One streamed HTTP(S) download into a file, hashed on the way.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace zembrota::pipeline_fetcher::detail {

struct DownloadOptions {
  // Applies to connecting and to each wait for more data, not to the whole transfer.
  std::chrono::seconds timeout{60};
};

// GETs `url` (http or https; redirects followed; no extra headers, no content
// decoding) and writes the body block by block to `file`, which must exist
// and is truncated first. Returns the lower-case hex SHA-256 of the bytes
// written. Throws DownloadError for an unusable address, a connection failure
// or time-out (status 0) and for a status of 400 or above (that status,
// message "<status> Client Error: <reason> for url: <url>", or "Server Error");
// std::filesystem::filesystem_error when the file cannot be written.
std::string download_to_file(const std::string& url, const std::filesystem::path& file,
                             const DownloadOptions& options = {});

// Whether `text` is 64 hexadecimal digits.
bool is_sha256_hex(std::string_view text);

}  // namespace zembrota::pipeline_fetcher::detail
