// The packaged, read-only catalogue of pre-configured tool candidates
// (modules/nlp/config/pre_configured_tool_candidates.json): ready-made API
// tools registry entries for outside services and the built-in utilities,
// which an administrator browses and promotes into the registry.
//
// Every call reads the file afresh; nothing is cached. A missing file or one
// that is not JSON is an empty catalogue (with a log line); a file that is
// not UTF-8 or whose top level is not an object throws.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zembrota::tool_candidates {

using nlohmann::ordered_json;

// The catalogue file's absolute path.
std::string _shipped_catalog_path();
// Its "candidates", in catalogue order (freshly parsed each call).
ordered_json load_shipped_candidates();

struct CandidateFilters {
  std::optional<std::string> search = std::nullopt;       // in tool key, summary or description, any case
  std::optional<std::string> category = std::nullopt;     // exact
  std::optional<std::string> source_type = std::nullopt;  // exact
};
ordered_json load_candidates(const CandidateFilters& filters = {});
// The first entry whose "tool_key" equals `tool_key`, or none.
std::optional<ordered_json> get_candidate(const std::string& tool_key);
// The categories in use, once each, in code-point order.
std::vector<std::string> get_candidate_categories();

// ---- promotion ---------------------------------------------------------------------

// Copies the candidates of `tool_keys` (a list of texts) into the registry:
// {"promoted": [...], "skipped": [...], "not_found": [...]}, keys in request
// order. A key the registry holds is never overwritten; a candidate that
// requires configuration arrives disabled with "base_url_placeholder". The
// registry is written at most once, under _CANDIDATES_LOCK then the
// registry's lock; the tool cache is dropped after a write. Throws
// compat::TypeError for a key that is neither text nor null (nothing
// written), tool_scanner::RegistryUnreadable for a registry file that exists
// and cannot be read (left as it is), and what saving throws.
ordered_json promote_candidates(const ordered_json& tool_keys);

// The registry, through the registry services (refusing an unusable file).
ordered_json _load_active_registry();
void _save_active_registry(ordered_json& registry);

// Promotions one at a time; taken before the registry's lock, never after.
std::mutex& _CANDIDATES_LOCK();

}  // namespace zembrota::tool_candidates
