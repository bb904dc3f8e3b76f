// The OpenAPI import: an OpenAPI 3.x or Swagger 2 document, JSON or YAML,
// fetched from a URL or uploaded, flattened into one operation per path and
// method in the field shape of an API tools registry entry (plus
// "operation_id" and "tags"). What the import cannot use becomes a warning
// text; a document that cannot be had at all is an OpenapiReaderError.
//
// Fetching reaches only the origins of api_origins::origin_reachable (the
// application's own base URL and [nlp] api_tool_allowed_base_urls), sends
// one GET and follows no redirect (a 3xx answer is a fetch failure naming
// it), waits 20 seconds at most per phase and refuses bodies over 5 MiB.
//
// YAML is read with YAML 1.1's plain-scalar typing (yes/no, 0x1F, 1_000,
// ~ ...), member order kept, anchors and merge keys honoured, every mapping
// key as its text (an unquoted 200 is the key "200").
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace zembrota::openapi_reader {

using nlohmann::ordered_json;
using Warnings = std::vector<std::string>;

// Raised when a spec cannot be fetched or does not look like OpenAPI/Swagger.
// Carries the parser's warnings (why a YAML text was not read, for instance).
class OpenapiReaderError : public std::runtime_error {
 public:
  explicit OpenapiReaderError(const std::string& message, Warnings warnings = {})
      : std::runtime_error(message), warnings_(std::move(warnings)) {}
  const Warnings& warnings() const { return warnings_; }

 private:
  Warnings warnings_;
};

// (document, warnings) of the document at `url` (used as passed).
std::pair<ordered_json, Warnings> fetch_spec_from_url(const std::string& url);
// (document, warnings) of an uploaded file; `filename` serves in messages only.
std::pair<ordered_json, Warnings> parse_spec_upload(const std::string& content, const std::string& filename);
// The document a text holds (JSON first, then YAML), or none, with why in
// `warnings`.
std::optional<ordered_json> _parse_spec_text(const std::string& text, Warnings& warnings);

// (operations, warnings) of an accepted document, in document order of
// paths and in the order get, post, put, patch, delete within a path.
std::pair<ordered_json, Warnings> parse_openapi_operations(const ordered_json& spec, const std::string& base_url_hint = {});
// The one base URL every operation of the document calls.
std::string _resolve_base_url(const ordered_json& spec, const std::string& base_url_hint);
// One operation; appends its warnings; throws for shapes it cannot read.
ordered_json _build_operation(const std::string& path, const std::string& method, const ordered_json& op,
                              const ordered_json& shared_params, const ordered_json& base_url, Warnings& warnings);

// ---- YAML ---------------------------------------------------------------------

class YamlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The plain data of one YAML document (safe loading); throws YamlError.
ordered_json yaml_to_json(const std::string& text);
// The reading is this entry of the markup library (platform/markup_library.h),
// loaded the first time a process reads YAML: it sets `data`.
inline constexpr const char* kYamlToJsonEntry = "zembrota_yaml_to_json";
using YamlToJsonEntry = void(const std::string& text, ordered_json& data);

}  // namespace zembrota::openapi_reader
