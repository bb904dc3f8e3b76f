#include "modules/nlp/platform/pipeline_fetcher/download.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <system_error>

#include <httplib.h>

#include "modules/nlp/platform/http_address.h"
#include "modules/nlp/platform/pipeline_fetcher/pipeline_fetcher.h"

namespace zembrota::pipeline_fetcher::detail {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void bad_address(const std::string& url, const std::string& why) {
  throw DownloadError("Cannot download from '" + url + "': " + why + ".");
}

http_address::HttpAddress split_url(const std::string& url) {
  try {
    return http_address::split_http_address(url);
  } catch (const http_address::UnusableAddress& e) {
    bad_address(url, e.what());
  }
}

class Sha256 {
 public:
  Sha256() : ctx_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1) throw std::runtime_error("SHA-256 is unavailable");
  }
  void update(const char* data, std::size_t size) { EVP_DigestUpdate(ctx_.get(), data, size); }
  std::string hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx_.get(), digest, &size);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
      out += kDigits[digest[i] >> 4];
      out += kDigits[digest[i] & 0x0f];
    }
    return out;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx_;
};

std::string status_message(int status, const std::string& reason, const std::string& url) {
  std::string kind = status < 500 ? "Client Error" : "Server Error";
  return std::to_string(status) + " " + kind + ": " + reason + " for url: " + url;
}

}  // namespace

std::string download_to_file(const std::string& url, const fs::path& file, const DownloadOptions& options) {
  http_address::HttpAddress parts = split_url(url);
  httplib::Client client(parts.origin);
  if (!client.is_valid()) bad_address(url, "the address is not usable");
  client.set_connection_timeout(options.timeout);
  client.set_read_timeout(options.timeout);
  client.set_follow_location(true);
  client.set_decompress(false);  // the checksum is of the archive as published

  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw fs::filesystem_error("cannot write the download", file, std::make_error_code(std::errc::io_error));
  Sha256 sha;
  int status = 0;
  std::string reason;
  bool write_failed = false;

  auto result = client.Get(
      parts.target,
      [&](const httplib::Response& response) {
        status = response.status;
        reason = response.reason;
        return status < 400;  // an error page is not read
      },
      [&](const char* data, std::size_t size) {
        out.write(data, static_cast<std::streamsize>(size));
        if (!out) {
          write_failed = true;
          return false;
        }
        sha.update(data, size);
        return true;
      });
  out.close();
  if (write_failed || (result && !out))
    throw fs::filesystem_error("cannot write the download", file, std::make_error_code(std::errc::io_error));
  if (status >= 400) throw DownloadError(status_message(status, reason, url), status);
  if (!result) throw DownloadError(httplib::to_string(result.error()) + " error while downloading " + url + ".");
  if (result->status >= 400) throw DownloadError(status_message(result->status, result->reason, url), result->status);
  return sha.hex();
}

bool is_sha256_hex(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

}  // namespace zembrota::pipeline_fetcher::detail
