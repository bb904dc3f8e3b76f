// Getting an OpenAPI document's text (fetched or uploaded) and accepting it.
#include <unicode/unistr.h>

#include "hostkit/http_client.h"

#include "modules/nlp/nlp_agentic_logic/openapi_reader/openapi_reader.h"
#include "modules/nlp/platform/api_origins.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/http_address.h"
#include "modules/nlp/platform/markup_library.h"
#include "modules/nlp/platform/module_libraries.h"

namespace zembrota::openapi_reader {
namespace {

// Set separately for connecting, reading and writing, so a whole fetch can last longer than 20
// seconds.
constexpr int kTimeoutSeconds = 20;
// 5,242,880 bytes. The message in fetch spells the limit out as 5 MiB, so the two must change
// together.
constexpr std::size_t kMaxBodyBytes = 5 * 1024 * 1024;

// Stays within this unit: fetch_spec_from_url catches it and throws an OpenapiReaderError that
// names the URL.
struct FetchFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The same origins every outbound request of the tool manager may reach:
// the host's own base URL and the allowed API tool addresses.
void require_allowed_host(const std::string& url) {
  if (api_origins::origin_reachable(url)) return;
  throw FetchFailure("'" + url +
                     "' is on neither the host's own base URL ([nlp] api_tool_local_base_url) nor an allowed API tool "
                     "address ([nlp] api_tool_allowed_base_urls)");
}

// The raw bytes together with the header that says how to read them; decoded needs both.
struct Fetched {
  std::string body;
  std::string content_type;
};

// A 404 with the reason "Not Found" gives "Client error '404 Not Found' for url '...'". fetch
// reports 3xx answers itself beforehand, so what remains below 400 is "Unexpected status".
std::string status_failure(const hostkit::http_client::Reply& response, const std::string& url) {
  const int status = response.status;
  const std::string kind = status >= 500 ? "Server error" : status >= 400 ? "Client error" : "Unexpected status";
  return kind + " '" + std::to_string(status) + (response.reason.empty() ? "" : " " + response.reason) + "' for url '" +
         url + "'";
}

// One GET, no redirect followed: a document that moved is fetched from where
// it now is only when that address is given (and allowed) itself.
Fetched fetch(const std::string& url) {
  http_address::HttpAddress address;
  try {
    // The split supplies the origin and target for the request. The parse after it is made only
    // for its checks: its result is dropped, and an address it refuses ends up in the same
    // handler.
    address = http_address::split_http_address(url);
    (void)http_address::parse_http_url(url);
  } catch (const http_address::UnusableAddress& e) {
    throw FetchFailure(e.what());
  }
  // Must come before the exchange, so that nothing is sent to an origin that is not allowed.
  require_allowed_host(url);
  hostkit::http_client::Request request{.origin = address.origin, .target = address.target};
  request.connect_timeout = std::chrono::seconds(kTimeoutSeconds);
  request.read_timeout = std::chrono::seconds(kTimeoutSeconds);
  request.write_timeout = std::chrono::seconds(kTimeoutSeconds);
  // A followed redirect would contact an address that require_allowed_host has not checked.
  request.follow_redirects = false;
  request.verify_server_certificate = true;
  request.keep_alive = false;
  // The target goes out as the URL spells it; encoding it again would turn an existing %20 into
  // %2520.
  request.url_encode = false;
  std::string body;
  bool too_large = false;
  request.on_head = [](const hostkit::http_client::Reply&) { return true; };
  request.on_body = [&](const char* data, std::size_t length) {
    // Tested before the append, so the buffer never grows past the limit; a body of exactly 5 MiB
    // still passes. Returning false stops the transfer, and the flag remembers why.
    if (body.size() + length > kMaxBodyBytes) {
      too_large = true;
      return false;
    }
    body.append(data, length);
    return true;
  };
  const hostkit::http_client::Reply result = hostkit::http_client::exchange(request);
  if (!result.usable_origin) throw FetchFailure("no client can be made for '" + url + "'");
  // Asked before answered(), because a transfer stopped by the body callback may count as
  // unanswered, and the size would then be missing from the message.
  if (too_large) throw FetchFailure("the document is larger than 5 MiB");
  if (!result.answered()) throw FetchFailure(result.failure_text);
  const int status = result.status;
  if (status >= 300 && status < 400)
    throw FetchFailure("Redirect '" + std::to_string(status) + "' for url '" + url +
                       "' (redirects are not followed; give the address it names)");
  if (status < 200 || status > 299) throw FetchFailure(status_failure(result, url));
  return {std::move(body), result.header("Content-Type")};
}

// The body as text by its declared character set (UTF-8 when none), bytes
// that do not decode replaced.
std::string decoded(const Fetched& fetched) {
  std::string charset = "utf-8";
  std::string type = fetched.content_type;
  for (auto& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The header was lowered to find the key in any case. With text/yaml; charset="ISO-8859-1" the
  // text after the 8 characters of "charset=" is cut at the next semicolon and stripped of quotes
  // and spaces, leaving iso-8859-1.
  if (auto at = type.find("charset="); at != std::string::npos) {
    std::string declared = type.substr(at + 8);
    declared = declared.substr(0, declared.find(';'));
    while (!declared.empty() && (declared.back() == ' ' || declared.back() == '"')) declared.pop_back();
    while (!declared.empty() && (declared.front() == ' ' || declared.front() == '"')) declared.erase(0, 1);
    if (!declared.empty()) charset = declared;
  }
  // ICU makes a bogus string when it has no converter for the named character set; the bytes are
  // then read as UTF-8. The cast to 32 bits fits because fetch caps the body at 5 MiB.
  icu::UnicodeString text(fetched.body.data(), static_cast<int32_t>(fetched.body.size()), charset.c_str());
  if (text.isBogus())
    text = icu::UnicodeString(fetched.body.data(), static_cast<int32_t>(fetched.body.size()), "utf-8");
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Only the presence of one of the two keys counts, not its value or version.
bool accepted(const ordered_json& document) {
  return document.is_object() && (document.contains("openapi") || document.contains("swagger"));
}

}  // namespace

ordered_json yaml_to_json(const std::string& text) {
  // Looked up once per process, at the first call. If the lookup throws, the static stays
  // uninitialised and the next call tries again.
  static YamlToJsonEntry* const read =
      platform::module_library_function<YamlToJsonEntry>(platform::kMarkupLibrary, kYamlToJsonEntry);
  ordered_json data;
  read(text, data);
  return data;
}

std::optional<ordered_json> _parse_spec_text(const std::string& text, Warnings& warnings) {
  ordered_json document;
  try {
    document = compat::json_loads(text);
  } catch (const compat::JSONDecodeError&) {
    // Only text that is no JSON gets here; valid JSON of the wrong shape is not tried as YAML.
    try {
      document = yaml_to_json(text);
    } catch (const YamlError& e) {
      warnings.push_back(std::string("Failed to parse as YAML: ") + e.what());
      return std::nullopt;
    }
  }
  // Text that parses but is no specification, such as [1, 2], gives none without a warning, so
  // callers word that error themselves.
  if (!accepted(document)) return std::nullopt;
  return document;
}

std::pair<ordered_json, Warnings> fetch_spec_from_url(const std::string& url) {
  Fetched fetched;
  try {
    fetched = fetch(url);
  } catch (const FetchFailure& e) {
    throw OpenapiReaderError("Could not fetch spec from '" + url + "': " + e.what());
  }
  Warnings warnings;
  auto document = _parse_spec_text(decoded(fetched), warnings);
  // The warnings travel inside the exception, since the caller gets no pair in this case.
  if (!document)
    throw OpenapiReaderError("Content at '" + url + "' is not a parseable JSON or YAML OpenAPI/Swagger document.",
                             std::move(warnings));
  return {std::move(*document), std::move(warnings)};
}

std::pair<ordered_json, Warnings> parse_spec_upload(const std::string& content, const std::string& filename) {
  // An upload declares no character set, so it must be valid UTF-8; unlike a fetched body, it is
  // refused instead of having bad bytes replaced.
  if (compat::utf8_error_offset(content)) throw OpenapiReaderError("'" + filename + "' is not valid UTF-8 text.");
  Warnings warnings;
  auto document = _parse_spec_text(content, warnings);
  if (!document)
    throw OpenapiReaderError("'" + filename + "' is not a parseable JSON or YAML OpenAPI/Swagger document.",
                             std::move(warnings));
  return {std::move(*document), std::move(warnings)};
}

}  // namespace zembrota::openapi_reader
