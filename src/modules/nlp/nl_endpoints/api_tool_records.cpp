// Registry entries as the API tools routes answer and build them: the
// twenty-key record, hidden authentication values, the configuration gate,
// new entries of the creation routes, the plans that call a tool, and the
// addresses outbound requests may reach.
#include <fstream>
#include <sstream>

#include "hostkit/http.h"
#include "modules/nlp/nl_endpoints/api_tools.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/plan_files.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/discovery.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/platform/api_origins.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/http_address.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::nl_endpoints {

using hostkit::http::HttpError;

namespace {

bool hidden(const ordered_json& value) { return value.is_string() && value.get<std::string>() == kHiddenSecret; }

ordered_json value_or(const ordered_json& entry, const char* key, const ordered_json& fallback) {
  auto it = entry.find(key);
  return it == entry.end() ? fallback : *it;
}

std::string text_form(const ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : compat::py_str(value);
}

}  // namespace

ordered_json hidden_auth(const ordered_json& auth) {
  if (!compat::truthy(auth)) return auth;
  if (!auth.is_object()) return kHiddenSecret;
  ordered_json shown = ordered_json::object();
  for (const auto& [key, value] : auth.items())
    shown[key] = key == "type" || !compat::truthy(value) ? value : ordered_json(kHiddenSecret);
  return shown;
}

ordered_json auth_to_store(const ordered_json& sent, const ordered_json& stored) {
  if (hidden(sent)) return stored;
  if (!sent.is_object()) return sent;
  ordered_json kept = ordered_json::object();
  for (const auto& [key, value] : sent.items()) {
    if (!hidden(value)) {
      kept[key] = value;
      continue;
    }
    // A hidden value the stored settings do not hold has nothing to keep.
    if (stored.is_object() && stored.contains(key)) kept[key] = stored[key];
  }
  return kept;
}

ordered_json api_tool_record(const std::string& tool_key, const ordered_json& entry) {
  static const ordered_json empty_object = ordered_json::object(), empty_list = ordered_json::array();
  ordered_json record = ordered_json::object();
  record["tool_key"] = tool_key;
  for (const char* key : {"http_method", "path", "base_url", "summary", "description", "module", "source_file"})
    record[key] = value_or(entry, key, "");
  record["source"] = value_or(entry, "source", "auto-discovered");
  record["enabled"] = value_or(entry, "enabled", false);
  record["allowed_roles"] = value_or(entry, "allowed_roles", empty_list);
  record["status"] = value_or(entry, "status", "active");
  record["parameters"] = value_or(entry, "parameters", empty_object);
  record["request_body"] = value_or(entry, "request_body", nullptr);
  record["response_type"] = value_or(entry, "response_type", "object");
  record["output_fields"] = value_or(entry, "output_fields", empty_list);
  record["first_discovered"] = value_or(entry, "first_discovered", "");
  record["auth"] = hidden_auth(value_or(entry, "auth", nullptr));
  record["requires_configuration"] = value_or(entry, "requires_configuration", nullptr);
  record["base_url_placeholder"] = value_or(entry, "base_url_placeholder", nullptr);
  return record;
}

std::optional<std::string> _configuration_gate_error(const ordered_json& existing, const std::string& effective_base_url) {
  auto requires_it = existing.find("requires_configuration");
  if (requires_it == existing.end() || !compat::truthy(*requires_it)) return std::nullopt;
  auto placeholder = existing.find("base_url_placeholder");
  if (placeholder == existing.end() || !compat::truthy(*placeholder)) return std::nullopt;
  if (!placeholder->is_string() || placeholder->get<std::string>() != effective_base_url) return std::nullopt;
  return "This tool requires configuration before it can be enabled. Update 'base_url' away from its placeholder "
         "value ('" + text_form(*placeholder) + "') first.";
}

ordered_json role_list(const ordered_json& roles) {
  ordered_json out = ordered_json::array();
  for (const auto& role : roles) out.push_back(text_form(role));
  return out;
}

std::pair<std::string, ordered_json> _create_tool_entry(const ordered_json& payload, ordered_json& tools_meta) {
  check_tool_texts(payload);
  const ordered_json method_value = value_or(payload, "http_method", "GET");
  const std::string method = py_text::upper(text_form(method_value));
  const ordered_json path = value_or(payload, "path", "/");
  const ordered_json given_key = value_or(payload, "tool_key", nullptr);
  const ordered_json roles = value_or(payload, "allowed_roles", ordered_json::array({"*"}));
  if (!roles.is_array()) throw HttpError(422, "'allowed_roles' must be a list of role names");
  std::string key;
  if (compat::truthy(given_key)) {
    if (!given_key.is_string()) throw HttpError(422, "'tool_key' must be a text");
    key = given_key.get<std::string>();
    if (tools_meta.contains(key)) throw HttpError(409, "Tool '" + key + "' already exists");
  } else {
    const std::string base = tool_scanner::_make_tool_key(method, text_form(path));
    key = base;
    for (int counter = 2; tools_meta.contains(key); ++counter) key = base + "_" + std::to_string(counter);
  }
  ordered_json entry = ordered_json::object();
  entry["tool_key"] = key;
  entry["http_method"] = method;
  entry["path"] = path;
  entry["base_url"] = value_or(payload, "base_url", "");
  entry["summary"] = value_or(payload, "summary", "");
  entry["description"] = value_or(payload, "description", "");
  entry["module"] = value_or(payload, "module", "");
  entry["enabled"] = compat::truthy(value_or(payload, "enabled", false));
  entry["allowed_roles"] = role_list(roles);
  entry["parameters"] = value_or(payload, "parameters", {{"path", ordered_json::array()}, {"query", ordered_json::array()}});
  entry["request_body"] = value_or(payload, "request_body", nullptr);
  entry["response_type"] = value_or(payload, "response_type", "object");
  entry["output_fields"] = value_or(payload, "output_fields", ordered_json::array());
  entry["auth"] = value_or(payload, "auth", nullptr);
  if (!compat::truthy(entry["base_url"])) entry.erase("base_url");
  entry["requires_configuration"] = false;
  entry["source"] = "manually_added";
  entry["source_file"] = "api_tools_registry.json";
  entry["source_type"] = "external_api";
  entry["first_discovered"] = tool_scanner::utc_timestamp();
  entry["status"] = "active";
  tools_meta[key] = entry;
  return {key, entry};
}

namespace {

// Appends the plans of one plan file that call `tool_key`; false when the
// file is missing, unreadable or not shaped as plans (the names found before
// the fault stay).
bool plans_of_file(const std::filesystem::path& path, const std::string& tool_key, std::vector<std::string>& names) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    const ordered_json plans = compat::json_loads(text.str());
    if (!plans.is_object()) return false;
    for (const auto& [name, plan] : plans.items()) {
      if (!plan.is_object()) return false;
      auto nodes = plan.find("nodes");
      if (nodes == plan.end()) continue;
      if (!nodes->is_object()) return false;
      for (const auto& [id, node] : nodes->items()) {
        if (!node.is_object()) return false;
        auto tool = node.find("tool");
        if (tool != node.end() && tool->is_string() && tool->get<std::string>() == tool_key) {
          names.push_back(name);
          break;
        }
      }
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::vector<std::string> _plans_using_tool(const std::string& tool_key) {
  std::vector<std::string> names;
  for (const auto& path : {plan_ledger::registry_path(), plan_ledger::sample_registry_path()})
    if (plans_of_file(path, tool_key, names)) break;
  return names;
}

void check_text_length(const std::string& text, const std::string& field, std::size_t limit) {
  if (compat::py_len(text) > limit)
    throw HttpError(422, "'" + field + "' must be at most " + std::to_string(limit) + " characters");
}

void check_tool_texts(const ordered_json& payload) {
  if (!payload.is_object()) return;
  for (const char* field : {"tool_key", "http_method", "path", "base_url", "summary", "module"}) {
    auto it = payload.find(field);
    if (it != payload.end() && it->is_string()) check_text_length(it->get<std::string>(), field, kMaxToolTextCharacters);
  }
  if (auto it = payload.find("description"); it != payload.end() && it->is_string())
    check_text_length(it->get<std::string>(), "description", kMaxToolDescriptionCharacters);
  if (auto roles = payload.find("allowed_roles"); roles != payload.end() && roles->is_array())
    for (const auto& role : *roles)
      if (role.is_string()) check_text_length(role.get<std::string>(), "allowed_roles", kMaxToolTextCharacters);
}

std::string own_base_url() { return api_origins::own_base_url(); }

void require_allowed_origin(const std::string& url) {
  if (http_address::carries_user_info(url)) throw HttpError(400, kCredentialsInAddress);
  http_address::HttpAddress address;
  try {
    address = http_address::split_http_address(url);
    (void)http_address::parse_http_url(url);
  } catch (const http_address::UnusableAddress&) {
    // An address of another scheme (file, gopher, ftp ...) is no allowed
    // origin: refused as one, before anything is tried. Others the client
    // cannot use are the test's own failure (InvalidURL).
    if (const auto scheme = explicit_scheme(url); scheme && *scheme != "http" && *scheme != "https") {
      const SplitUrl parts = split_url(url);
      throw HttpError(400, "Not an allowed base URL: " + *scheme + "://" + parts.netloc);
    }
    return;
  }
  if (api_origins::origin_reachable(url)) return;
  throw HttpError(400, "Not an allowed base URL: " + address.origin);
}

}  // namespace zembrota::nl_endpoints
