#include "modules/nlp/base/provider_catalog/sigv4.h"
#include "modules/nlp/base/similarity_core/text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "hostkit/url_text.h"
#include "modules/nlp/base/provider_catalog/digests.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"

namespace zembrota::provider_catalog::detail {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Header values are trimmed and inner runs of blanks folded to one.
std::string canonical_header_value(std::string_view value) {
  std::string out;
  bool blank = false;
  for (char c : similarity_core::text::strip(value)) {
    if (c == ' ' || c == '\t') {
      blank = true;
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string canonical_uri(const std::string& path, bool double_encode) {
  if (path.empty()) return "/";
  if (!double_encode) return path;
  std::string out;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    out += percent_encode(segment);
    if (slash == std::string::npos) break;
    out += '/';
    start = slash + 1;
  }
  return out;
}

// Each name and value encoded, pairs sorted by name and then by value.
std::string canonical_query(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t start = 0;
  while (start < query.size()) {
    std::size_t amp = query.find('&', start);
    if (amp == std::string::npos) amp = query.size();
    const std::string item = query.substr(start, amp - start);
    if (!item.empty()) {
      const std::size_t eq = item.find('=');
      const std::string name = item.substr(0, eq);
      const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
      pairs.emplace_back(percent_encode(hostkit::percent_decode(name)), percent_encode(hostkit::percent_decode(value)));
    }
    start = amp + 1;
  }
  std::sort(pairs.begin(), pairs.end());
  std::string out;
  for (const auto& [name, value] : pairs) out += (out.empty() ? "" : "&") + name + "=" + value;
  return out;
}

}  // namespace

SigV4Signature sign_v4(const SigV4Request& request, const AwsCredentials& credentials) {
  std::map<std::string, std::string> headers;
  for (const auto& [name, value] : request.headers) {
    std::string& slot = headers[lower(name)];
    slot += (slot.empty() ? "" : ",") + canonical_header_value(value);
  }
  std::string canonical_headers, signed_headers;
  for (const auto& [name, value] : headers) {
    canonical_headers += name + ":" + value + "\n";
    signed_headers += (signed_headers.empty() ? "" : ";") + name;
  }
  SigV4Signature out;
  out.canonical_request = request.method + "\n" + canonical_uri(request.path, request.double_encode_path) + "\n" +
                          canonical_query(request.query) + "\n" + canonical_headers + "\n" + signed_headers + "\n" +
                          hex(sha256(request.payload));
  const std::string date = request.amz_date.substr(0, 8);
  const std::string scope = date + "/" + request.region + "/" + request.service + "/aws4_request";
  out.string_to_sign = "AWS4-HMAC-SHA256\n" + request.amz_date + "\n" + scope + "\n" + hex(sha256(out.canonical_request));
  std::string key = hmac_sha256("AWS4" + credentials.secret_access_key.reveal(), date);
  key = hmac_sha256(key, request.region);
  key = hmac_sha256(key, request.service);
  key = hmac_sha256(key, "aws4_request");
  out.signature = hex(hmac_sha256(key, out.string_to_sign));
  out.authorization = "AWS4-HMAC-SHA256 Credential=" + credentials.access_key_id + "/" + scope +
                      ", SignedHeaders=" + signed_headers + ", Signature=" + out.signature;
  return out;
}

std::string amz_date_now() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
  return buffer;
}

std::optional<AwsCredentials> resolve_aws_credentials() {
  auto env = [](const char* name) -> std::string {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  if (!env("AWS_ACCESS_KEY_ID").empty() && !env("AWS_SECRET_ACCESS_KEY").empty())
    return AwsCredentials{env("AWS_ACCESS_KEY_ID"), Secret(env("AWS_SECRET_ACCESS_KEY")), env("AWS_SESSION_TOKEN")};
  std::filesystem::path file = env("AWS_SHARED_CREDENTIALS_FILE");
  if (file.empty()) {
    if (env("HOME").empty()) return std::nullopt;
    file = std::filesystem::path(env("HOME")) / ".aws" / "credentials";
  }
  const std::string profile = env("AWS_PROFILE").empty() ? "default" : env("AWS_PROFILE");
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string line, section;
  std::map<std::string, std::string> values;
  while (std::getline(in, line)) {
    const std::string text = similarity_core::text::strip(line);
    if (text.empty() || text[0] == '#' || text[0] == ';') continue;
    if (text.front() == '[' && text.back() == ']') {
      section = similarity_core::text::strip(text.substr(1, text.size() - 2));
      continue;
    }
    if (section != profile) continue;
    const std::size_t eq = text.find('=');
    if (eq != std::string::npos) values[lower(similarity_core::text::strip(text.substr(0, eq)))] = similarity_core::text::strip(text.substr(eq + 1));
  }
  if (values["aws_access_key_id"].empty() || values["aws_secret_access_key"].empty()) return std::nullopt;
  return AwsCredentials{values["aws_access_key_id"], Secret(values["aws_secret_access_key"]),
                        values["aws_session_token"]};
}

}  // namespace zembrota::provider_catalog::detail
