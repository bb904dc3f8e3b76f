// An accepted document flattened into operations in the registry's shape.
#include <algorithm>

#include "modules/nlp/nlp_agentic_logic/openapi_reader/openapi_reader.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::openapi_reader {
namespace {

// A shape the builder cannot read: the listing turns it into a warning.
struct ShapeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Serves the messages of ShapeError, which reach the user inside the "Skipped ..." warnings. Both
// integer kinds of the JSON library share one name.
const char* python_type_name(const ordered_json& v) {
  switch (v.type()) {
    case ordered_json::value_t::null: return "NoneType";
    case ordered_json::value_t::boolean: return "bool";
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned: return "int";
    case ordered_json::value_t::number_float: return "float";
    case ordered_json::value_t::string: return "str";
    case ordered_json::value_t::array: return "list";
    case ordered_json::value_t::object: return "dict";
    default: return "object";
  }
}

std::string upper(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A member of a mapping, or `fallback` when the key is absent.
ordered_json get(const ordered_json& mapping, const char* key, ordered_json fallback = nullptr) {
  // The fallback stands in for an absent key only: a key that is present with null yields null.
  // Callers that want null or empty values replaced too wrap the call in or_else. On a value that
  // is no mapping, find returns end(), so the fallback is returned there as well.
  auto it = mapping.find(key);
  return it == mapping.end() ? std::move(fallback) : *it;
}

// `value or fallback`: the value when it counts as true.
ordered_json or_else(const ordered_json& value, ordered_json fallback) {
  return compat::truthy(value) ? value : std::move(fallback);
}

// A mapping the builder needs, or the error reading a non-mapping raises.
void require_mapping(const ordered_json& value, const char* what) {
  if (!value.is_object())
    throw ShapeError(std::string("'") + python_type_name(value) + "' object has no attribute 'get' (" + what + ")");
}

// What iterating a value yields: a list's items, a mapping's keys, a text's
// characters; anything else cannot be iterated.
ordered_json iterated(const ordered_json& value) {
  if (value.is_array()) return value;
  ordered_json items = ordered_json::array();
  if (value.is_object()) {
    for (const auto& [k, v] : value.items()) items.push_back(k);
  } else if (value.is_string()) {
    for (char c : value.get<std::string>()) items.push_back(std::string(1, c));
  } else {
    throw ShapeError(std::string("'") + python_type_name(value) + "' object is not iterable");
  }
  return items;
}

// Sorting makes the result independent of the document's order. The comparison is by bytes, so
// "Zip" comes before "age".
ordered_json sorted_keys(const ordered_json& mapping) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : mapping.items()) keys.push_back(k);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Yields the names of the top level only, without their types or nested fields. Absent or null
// properties give an empty list; a non-empty list in their place throws, which costs the whole
// operation.
ordered_json properties_of(const ordered_json& schema) {
  const ordered_json props = or_else(get(schema, "properties"), ordered_json::object());
  require_mapping(props, "properties");
  return sorted_keys(props);
}

// For "get" and "/users" this is "GET /users". It opens the warnings and is also the last resort
// for an operation's summary and description.
std::string where(const std::string& method, const std::string& path) { return upper(method) + " " + path; }

ordered_json parameter_item(const ordered_json& p, const ordered_json& location) {
  const ordered_json schema = or_else(get(p, "schema"), ordered_json::object());
  require_mapping(schema, "parameter schema");
  // The type is sought in three places: in the schema, as OpenAPI 3 writes it, then on the
  // parameter itself, as Swagger 2 does, and finally "string" is assumed.
  ordered_json type = get(schema, "type");
  if (!compat::truthy(type)) type = get(p, "type");
  if (!compat::truthy(type)) type = "string";
  ordered_json item = ordered_json::object();
  // Reading a missing key of a const mapping is undefined in the JSON library, so the caller must
  // have made sure that the name exists.
  item["name"] = p["name"];
  item["type"] = type;
  // Without an own "required" the default depends on the location: true for a path parameter,
  // false for a query parameter.
  item["required"] = compat::truthy(get(p, "required", location == "path"));
  item["description"] = get(p, "description", "");
  return item;
}

ordered_json parameters(const std::string& path, const std::string& method, const ordered_json& op,
                        const ordered_json& shared_params, Warnings& warnings) {
  ordered_json result = {{"path", ordered_json::array()}, {"query", ordered_json::array()}};
  // The parameters shared by the whole path come first, followed by the operation's own, each in
  // document order.
  ordered_json candidates = iterated(shared_params);
  for (auto& p : iterated(or_else(get(op, "parameters"), ordered_json::array()))) candidates.push_back(p);
  for (const auto& p : candidates) {
    // This filter has to stay ahead of parameter_item, which relies on a mapping with a name. It
    // also disposes of the keys or characters that iterated yields when the section is no list.
    if (!p.is_object() || !compat::truthy(get(p, "name"))) continue;
    const ordered_json location = get(p, "in");
    if (location == "path") {
      ordered_json item = parameter_item(p, location);
      // A path parameter fills a part of the address, so it is required even when the document
      // says otherwise.
      item["required"] = true;
      result["path"].push_back(std::move(item));
    } else if (location == "query") {
      result["query"].push_back(parameter_item(p, location));
    } else if (location == "header" || location == "cookie") {
      // py_str is used because the name may be something other than text, such as a number; the
      // location is known to be text after the comparison.
      warnings.push_back(where(method, path) + ": '" + compat::py_str(p["name"]) + "' is a " +
                         location.get<std::string>() + " parameter — unsupported section, add it manually if needed.");
    }
  }
  return result;
}

ordered_json request_body(const std::string& path, const std::string& method, const ordered_json& op,
                          Warnings& warnings) {
  const ordered_json body = get(op, "requestBody");
  // Null stands for an operation without a request body.
  if (!body.is_object()) return nullptr;
  const ordered_json content = get(body, "content", ordered_json::object());
  require_mapping(content, "request body content");
  ordered_json media = get(content, "application/json");
  // Without a JSON entry the first media type in document order is taken. The emptiness test
  // guards begin(), which has no value to give in an empty mapping.
  if (!compat::truthy(media)) media = content.empty() ? ordered_json(nullptr) : content.begin().value();
  if (compat::truthy(media) && media.is_object() && media.contains("schema"))
    return {{"description", get(body, "description", "")}, {"schema", media["schema"]}};
  // Reached when the chosen entry holds no schema. An empty content mapping has nothing to skip
  // and so gives no warning.
  if (!content.empty()) warnings.push_back(where(method, path) + ": request body content-type is not JSON — schema skipped.");
  return nullptr;
}

// The initial values are also the result for a response that cannot be described: an object
// without known fields. The early returns in response_shape depend on them.
struct ResponseShape {
  ordered_json response_type = "object";
  ordered_json output_fields = ordered_json::array();
};

ResponseShape response_shape(const std::string& path, const std::string& method, const ordered_json& op,
                             Warnings& warnings) {
  ResponseShape shape;
  const ordered_json responses = or_else(get(op, "responses"), ordered_json::object());
  require_mapping(responses, "responses");
  // The first of 200, 201 and default that is not empty wins. An operation that lists only 204
  // finds none of them and keeps the initial shape.
  ordered_json success = get(responses, "200");
  if (!compat::truthy(success)) success = get(responses, "201");
  if (!compat::truthy(success)) success = get(responses, "default");
  if (!success.is_object() || !success.contains("content")) return shape;
  const ordered_json& content = success["content"];
  require_mapping(content, "response content");
  const ordered_json media = get(content, "application/json");
  if (!compat::truthy(media) || !media.is_object() || !media.contains("schema")) return shape;
  const ordered_json& schema = media["schema"];
  require_mapping(schema, "response schema");
  const ordered_json declared = get(schema, "type", "object");
  // For a list the output fields are those of one element: items with the properties name and id
  // give the fields ["id", "name"].
  if (declared == "array") {
    shape.response_type = "array";
    const ordered_json items = or_else(get(schema, "items"), ordered_json::object());
    require_mapping(items, "items");
    shape.output_fields = properties_of(items);
  } else if (schema.contains("$ref")) {
    // A schema that is only a reference has no type, so it was taken for "object" above. Without
    // this branch it would pass as an object without fields, and nobody would be told.
    warnings.push_back(where(method, path) +
                       ": response schema uses an unresolved $ref — output fields skipped, add them manually if needed.");
  } else {
    shape.response_type = declared;
    shape.output_fields = properties_of(schema);
  }
  return shape;
}

// Registry paths are kept with their leading slash, so a base URL that ended in one would double
// it when the two are joined.
std::string without_trailing_slashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

// The operation must be a mapping, which parse_openapi_operations checks. A ShapeError from one of
// the helpers leaves through here, and the operation is then not listed at all.
ordered_json _build_operation(const std::string& path, const std::string& method, const ordered_json& op,
                              const ordered_json& shared_params, const ordered_json& base_url, Warnings& warnings) {
  const std::string fallback = where(method, path);
  const ordered_json summary = or_else(get(op, "summary"), "");
  // The description borrows the summary when it has none of its own; if both are empty, each
  // becomes the "GET /users" text further down.
  const ordered_json description = or_else(get(op, "description"), summary);
  // These three steps append to the caller's list as they go, so warnings added before one of them
  // throws remain next to the "Skipped" warning.
  ordered_json params = parameters(path, method, op, shared_params, warnings);
  ordered_json body = request_body(path, method, op, warnings);
  ResponseShape shape = response_shape(path, method, op, warnings);
  ordered_json operation = ordered_json::object();
  const ordered_json operation_id = get(op, "operationId");
  // Without an id of its own, "get" on "/users" becomes "get_/users"; method and path together are
  // unique within a document.
  operation["operation_id"] = compat::truthy(operation_id) ? operation_id : ordered_json(method + "_" + path);
  operation["tags"] = get(op, "tags", ordered_json::array());
  operation["http_method"] = upper(method);
  operation["path"] = path;
  operation["base_url"] = base_url;
  operation["summary"] = or_else(summary, fallback);
  operation["description"] = or_else(description, fallback);
  operation["parameters"] = std::move(params);
  operation["request_body"] = std::move(body);
  operation["response_type"] = std::move(shape.response_type);
  operation["output_fields"] = std::move(shape.output_fields);
  return operation;
}

std::string _resolve_base_url(const ordered_json& spec, const std::string& base_url_hint) {
  const std::string hint = without_trailing_slashes(base_url_hint);
  const ordered_json servers = or_else(get(spec, "servers"), ordered_json::array());
  // Only the first server counts. A document without servers, as in Swagger 2, falls through to
  // the hint.
  if (servers.is_array() && !servers.empty() && servers[0].is_object()) {
    const ordered_json url = or_else(get(servers[0], "url"), "");
    // Not caught in parse_openapi_operations, where the address is resolved ahead of the loop, so
    // it ends the whole import and not just one operation.
    if (!url.is_string()) throw std::invalid_argument("the first server's 'url' is no text");
    const std::string text = url.get<std::string>();
    if (!text.empty()) {
      // A full address in the document wins over the hint.
      if (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0) return without_trailing_slashes(text);
      if (!hint.empty()) {
        // A relative server address is put behind the hint: with a hint H, "/api/v1/" becomes
        // H/api/v1. Its leading slashes are cut because one is added in between.
        std::size_t lead = text.find_first_not_of('/');
        return hint + "/" + without_trailing_slashes(lead == std::string::npos ? std::string() : text.substr(lead));
      }
      // With no hint to complete it, the relative address is returned as it stands.
      return without_trailing_slashes(text);
    }
  }
  return hint;
}

std::pair<ordered_json, Warnings> parse_openapi_operations(const ordered_json& spec, const std::string& base_url_hint) {
  Warnings warnings;
  ordered_json paths = get(spec, "paths");
  // An absent, null or empty section is replaced by an empty mapping, so the caller gets an empty
  // list and this warning instead of an exception.
  if (!compat::truthy(paths)) {
    paths = ordered_json::object();
    warnings.push_back("Spec has no 'paths' section — nothing to import.");
  }
  const std::string base_url = _resolve_base_url(spec, base_url_hint);
  // Empty values were replaced above, so this meets only a section with content of the wrong kind,
  // such as a list of paths.
  if (!paths.is_object()) throw std::invalid_argument("the 'paths' section is no mapping");
  ordered_json operations = ordered_json::array();
  for (const auto& [path, item] : paths.items()) {
    if (!item.is_object()) continue;
    const ordered_json shared = or_else(get(item, "parameters"), ordered_json::array());
    // The fixed list sets the order within a path, whatever the document's own order, and leaves
    // other keys such as "parameters", "head" or "options" out of the operations.
    for (const std::string method : {"get", "post", "put", "patch", "delete"}) {
      const ordered_json op = get(item, method.c_str());
      if (!op.is_object()) continue;
      try {
        operations.push_back(_build_operation(path, method, op, shared, base_url, warnings));
      } catch (const std::exception& e) {
        // Caught for each operation separately, so one unreadable shape costs only that operation
        // and the rest of the document is still imported.
        warnings.push_back("Skipped " + upper(method) + " " + path + ": " + e.what());
      }
    }
  }
  return {std::move(operations), std::move(warnings)};
}

}  // namespace zembrota::openapi_reader
