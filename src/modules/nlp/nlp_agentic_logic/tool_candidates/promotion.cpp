// Copying chosen candidates into the API tools registry.
#include <map>
#include <set>

#include <fmt/format.h>

#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/tool_candidates/tool_candidates.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::tool_candidates {
namespace {

// The candidate's member when present (whatever it holds), else `fallback`.
ordered_json member_or(const ordered_json& candidate, const char* key, ordered_json fallback) {
  // Only absence selects the fallback. A member that is present but null is copied as null, so
  // "path": null does not become "/".
  auto it = candidate.find(key);
  return it == candidate.end() ? std::move(fallback) : *it;
}

bool requires_configuration(const ordered_json& candidate) {
  return compat::truthy(member_or(candidate, "requires_configuration", nullptr));
}

// `key` is the text the catalogue index uses, so the entry's "tool_key" agrees with the name it is
// stored under even when the catalogue holds the key as another type.
ordered_json promoted_entry(const std::string& key, const ordered_json& candidate) {
  const bool configure = requires_configuration(candidate);
  ordered_json entry = ordered_json::object();
  entry["tool_key"] = key;
  entry["http_method"] = member_or(candidate, "http_method", "GET");
  entry["path"] = member_or(candidate, "path", "/");
  entry["base_url"] = member_or(candidate, "base_url", "");
  entry["summary"] = member_or(candidate, "summary", "");
  entry["description"] = member_or(candidate, "description", "");
  entry["module"] = member_or(candidate, "module", "");
  // The reverse of "requires_configuration" below; both come from one flag, so a new entry is
  // either enabled or waiting for configuration.
  entry["enabled"] = !configure;
  entry["allowed_roles"] = member_or(candidate, "allowed_roles", ordered_json::array({"*"}));
  entry["parameters"] = member_or(candidate, "parameters", ordered_json::object());
  entry["request_body"] = member_or(candidate, "request_body", nullptr);
  entry["response_type"] = member_or(candidate, "response_type", "object");
  entry["output_fields"] = member_or(candidate, "output_fields", ordered_json::array());
  // The source, status and discovery members are set here rather than read from the candidate, so
  // a catalogue entry cannot override them.
  entry["source"] = "pre_configured_promoted";
  entry["source_file"] = "pre_configured_tool_candidates.json";
  entry["source_type"] = member_or(candidate, "source_type", "external_api");
  entry["first_discovered"] = tool_scanner::utc_timestamp();
  entry["status"] = "active";
  entry["auth"] = member_or(candidate, "auth", nullptr);
  entry["requires_configuration"] = configure;
  // Left out when missing or falsy, whereas "return_direct" is copied whenever it is present, even
  // when it is false.
  if (compat::truthy(member_or(candidate, "executor", nullptr))) entry["executor"] = candidate["executor"];
  if (candidate.contains("return_direct")) entry["return_direct"] = candidate["return_direct"];
  if (configure) entry["base_url_placeholder"] = member_or(candidate, "base_url", "");
  return entry;
}

// The catalogue by tool key, a later entry replacing an earlier one; an entry
// without a key fails the promotion before anything is locked.
std::map<std::string, ordered_json> catalogue_index() {
  std::map<std::string, ordered_json> index;
  for (auto& candidate : load_shipped_candidates()) {
    // Stricter than load_candidates, which skips entries that are not objects: one such entry here
    // stops every promotion, including those of other keys.
    if (!candidate.is_object() || !candidate.contains("tool_key"))
      throw compat::ValueError("a tool candidate of the catalogue has no \"tool_key\"");
    // Taken before the next line moves the candidate away. A key stored as the number 7 is indexed
    // as "7", and a request for the text "7" finds it.
    std::string key = compat::py_str(candidate["tool_key"]);
    index[std::move(key)] = std::move(candidate);
  }
  return index;
}

}  // namespace

std::mutex& _CANDIDATES_LOCK() {
  // Created on first use, so the lock does not depend on the order in which static objects of
  // different source files are set up.
  static std::mutex lock;
  return lock;
}

// Hold the registry's lock from this load until the matching save; otherwise a change another
// writer saves in between would be overwritten.
ordered_json _load_active_registry() { return tool_scanner::load_registry_for_update(); }

void _save_active_registry(ordered_json& registry) { tool_scanner::_save_registry(registry); }

ordered_json promote_candidates(const ordered_json& tool_keys) {
  if (!tool_keys.is_array()) throw compat::TypeError("the tool keys must be a list");
  // Built before either lock is taken, so reading the catalogue, or failing to, holds up no other
  // promotion.
  const auto index = catalogue_index();
  std::lock_guard candidates_lock(_CANDIDATES_LOCK());
  ordered_json result = {{"promoted", ordered_json::array()}, {"skipped", ordered_json::array()},
                         {"not_found", ordered_json::array()}};
  bool saved = false;
  {
    std::lock_guard registry_lock(tool_scanner::_REGISTRY_LOCK());
    ordered_json registry = _load_active_registry();
    // Fills in what a new or partial registry lacks, since the code below indexes "tools"
    // directly. These additions reach the file only if something is promoted.
    for (const char* member : {"tools", "sources"})
      if (!registry.contains(member)) registry[member] = ordered_json::object();
    if (!registry.contains("schema_version")) registry["schema_version"] = "1.0";
    std::set<std::string> existing;
    // A snapshot from before the loop: a new key given twice in one request is listed twice under
    // "promoted", and its entry is built twice.
    for (const auto& [key, entry] : registry["tools"].items()) existing.insert(key);
    for (const auto& key : tool_keys) {
      // Throwing midway is harmless to the file, because earlier promotions have changed only the
      // local `registry`.
      if (!key.is_string() && !key.is_null())
        throw compat::TypeError("a tool key must be text, not " + std::string(key.type_name()));
      // A null key goes straight to "not_found". If the registry holds "a" and the catalogue holds
      // "a" and "b", the request ["b", "a", null] gives promoted ["b"], skipped ["a"] and
      // not_found [null].
      auto found = key.is_string() ? index.find(key.get<std::string>()) : index.end();
      if (found == index.end()) {
        result["not_found"].push_back(key);
      } else if (existing.count(found->first)) {
        result["skipped"].push_back(key);
      } else {
        registry["tools"][found->first] = promoted_entry(found->first, found->second);
        result["promoted"].push_back(key);
      }
    }
    if (!result["promoted"].empty()) {
      registry["updated_at"] = tool_scanner::utc_timestamp();
      _save_active_registry(registry);
      saved = true;
    }
  }
  // Comes after the save, because a cache dropped earlier could be refilled from the old file. The
  // registry's lock is already released here, while the promotion lock is still held.
  if (saved) tool_scanner::invalidate_api_tools_cache();
  hostkit::pn_log(0, fmt::format("tool_candidates: promoted={} skipped={} not_found={}", result["promoted"].size(),
                                 result["skipped"].size(), result["not_found"].size()));
  return result;
}

}  // namespace zembrota::tool_candidates
