/*
 * Streams one HTTP(S) response into a file and hashes it in the same pass. download_to_file opens
 * the file, then hands exchange a request whose two callbacks share its local variables: one notes
 * the status and turns down error pages, the other writes and hashes each block. Once exchange
 * returns, the possible failures are tested in a fixed order, and the digest is returned only when
 * none applies.
 */
#include "modules/nlp/platform/pipeline_fetcher/download.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <system_error>

#include "hostkit/crypto.h"
#include "hostkit/http_client.h"
#include "modules/nlp/platform/http_address.h"
#include "modules/nlp/platform/pipeline_fetcher/pipeline_fetcher.h"

namespace zembrota::pipeline_fetcher::detail {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void bad_address(const std::string& url, const std::string& why) {
  throw DownloadError("Cannot download from '" + url + "': " + why + ".");
}

// Turns the address parser's own exception into DownloadError, so callers of the download have one
// error type to catch for a bad address.
http_address::HttpAddress split_url(const std::string& url) {
  try {
    return http_address::split_http_address(url);
  } catch (const http_address::UnusableAddress& e) {
    bad_address(url, e.what());
  }
}

// The digest as lower-case hexadecimal.
std::string hex(const hostkit::crypto::Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    // The high four bits come first: 0xA7 gives 'a' (index 10) and then '7'.
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0f];
  }
  return out;
}

std::string status_message(int status, const std::string& reason, const std::string& url) {
  std::string kind = status < 500 ? "Client Error" : "Server Error";
  return std::to_string(status) + " " + kind + ": " + reason + " for url: " + url;
}

}  // namespace

std::string download_to_file(const std::string& url, const fs::path& file, const DownloadOptions& options) {
  http_address::HttpAddress parts = split_url(url);
  hostkit::http_client::Request request{.origin = parts.origin, .target = parts.target};
  request.connect_timeout = std::chrono::duration_cast<std::chrono::microseconds>(options.timeout);
  request.read_timeout = std::chrono::duration_cast<std::chrono::microseconds>(options.timeout);
  request.follow_redirects = true;
  request.decompress = false;  // the checksum is of the archive as published

  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw fs::filesystem_error("cannot write the download", file, std::make_error_code(std::errc::io_error));
  hostkit::crypto::Sha256Stream sha;
  int status = 0;
  std::string reason;
  bool write_failed = false;

  request.on_head = [&](const hostkit::http_client::Reply& head) {
    status = head.status;
    reason = head.reason;
    return status < 400;  // an error page is not read
  };
  request.on_body = [&](const char* data, std::size_t size) {
    out.write(data, static_cast<std::streamsize>(size));
    if (!out) {
      write_failed = true;
      return false;
    }
    // Reached only after the write went through, so the digest covers no block that the stream
    // refused.
    sha.update(data, size);
    return true;
  };
  const hostkit::http_client::Reply result = hostkit::http_client::exchange(request);
  // Closing flushes the last buffered bytes; a flush that fails sets the stream's error state,
  // which the write check below reads.
  out.close();
  if (!result.usable_origin) bad_address(url, "the address is not usable");
  if (write_failed || (result.answered() && !out))
    throw fs::filesystem_error("cannot write the download", file, std::make_error_code(std::errc::io_error));
  // The status noted by the head callback is tested before answered(), so an HTTP error is
  // reported with its number even if exchange treats the refused head as a failure.
  if (status >= 400) throw DownloadError(status_message(status, reason, url), status);
  if (!result.answered()) throw DownloadError(result.failure_text + " error while downloading " + url + ".");
  if (result.status >= 400) throw DownloadError(status_message(result.status, result.reason, url), result.status);
  return hex(sha.finish());
}

bool is_sha256_hex(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

}  // namespace zembrota::pipeline_fetcher::detail
