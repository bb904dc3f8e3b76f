// Reading and browsing the packaged catalogue.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>


#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/tool_candidates/tool_candidates.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::tool_candidates {
namespace {

// A missing member and one that is not text both read as empty text, so the search and the
// category list need no type checks of their own.
std::string text_field(const ordered_json& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// `wanted` must already be lower-cased, as load_candidates does; only the entry's side is lowered
// here. The fields are searched one at a time, so a phrase cannot match across the end of one and
// the start of the next.
bool matches_search(const ordered_json& entry, const std::string& wanted) {
  for (const char* key : {"tool_key", "summary", "description"})
    if (compat::py_lower(text_field(entry, key)).find(wanted) != std::string::npos) return true;
  return false;
}

// Exact and case-sensitive. Unlike text_field it keeps a missing member apart from an empty one:
// an entry without the member does not match even an empty `value`.
bool equals_field(const ordered_json& entry, const char* key, const std::string& value) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() && it->get<std::string>() == value;
}

}  // namespace

std::string _shipped_catalog_path() {
  const auto path = data_substrate::packaged_nlp_dir() / "config" / "pre_configured_tool_candidates.json";
  std::error_code error;
  // weakly_canonical accepts a path whose last parts do not exist, so a missing file still yields
  // a full path for the log line. If resolving fails, the unresolved absolute path is used.
  const auto resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
  return (error ? std::filesystem::absolute(path) : resolved).string();
}

ordered_json load_shipped_candidates() {
  const std::string path = _shipped_catalog_path();
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    hostkit::pn_log(1, "tool_candidates: shipped catalog not found at " + path);
    return ordered_json::array();
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Catches a file that exists but cannot be opened. An empty file sets the failure state of
  // `buffer`, not of `in`, and so goes on to the parser.
  if (!in || in.bad()) {
    hostkit::pn_log(1, "tool_candidates: failed to parse shipped catalog: cannot read " + path);
    return ordered_json::array();
  }
  const std::string text = buffer.str();
  // Outside the try block below, so bad encoding reaches the caller while bad JSON ends as an
  // empty list.
  if (auto bad = compat::utf8_error_offset(text))
    throw compat::ValueError("the tool catalogue " + path + " is not UTF-8 text (byte " + std::to_string(*bad) + ")");
  ordered_json catalogue;
  try {
    catalogue = compat::json_loads(text);
  } catch (const compat::JSONDecodeError& e) {
    hostkit::pn_log(1, std::string("tool_candidates: failed to parse shipped catalog: ") + e.what());
    return ordered_json::array();
  }
  if (!catalogue.is_object()) throw compat::TypeError("the tool catalogue " + path + " is not a JSON object");
  // An object without the member counts as holding no candidates; a member of another type, null
  // included, throws.
  ordered_json candidates = catalogue.contains("candidates") ? catalogue["candidates"] : ordered_json::array();
  if (!candidates.is_array()) throw compat::TypeError("the tool catalogue's \"candidates\" is not a list");
  hostkit::pn_log(0, "tool_candidates: loaded " + std::to_string(candidates.size()) + " candidates from shipped catalog");
  return candidates;
}

// The filters are joined by "and", and an unset or empty one lets every object entry through. With
// search "Mail" and category "email", an entry with summary "Send mail" and category "email" is
// kept, while the same entry under "Email" is dropped.
ordered_json load_candidates(const CandidateFilters& filters) {
  ordered_json kept = ordered_json::array();
  const std::string wanted = filters.search ? compat::py_lower(*filters.search) : std::string();
  for (auto& entry : load_shipped_candidates()) {
    if (!entry.is_object()) continue;
    if (!wanted.empty() && !matches_search(entry, wanted)) continue;
    if (filters.category && !filters.category->empty() && !equals_field(entry, "category", *filters.category)) continue;
    if (filters.source_type && !filters.source_type->empty() && !equals_field(entry, "source_type", *filters.source_type))
      continue;
    kept.push_back(std::move(entry));
  }
  return kept;
}

std::optional<ordered_json> get_candidate(const std::string& tool_key) {
  // The loop keeps the returned list alive until it ends, so the match can be moved out of it
  // instead of copied.
  for (auto& entry : load_shipped_candidates())
    if (entry.is_object() && equals_field(entry, "tool_key", tool_key)) return std::move(entry);
  return std::nullopt;
}

std::vector<std::string> get_candidate_categories() {
  std::set<std::string> categories;
  for (const auto& entry : load_shipped_candidates())
    if (entry.is_object())
      if (std::string category = text_field(entry, "category"); !category.empty()) categories.insert(category);
  return {categories.begin(), categories.end()};
}

}  // namespace zembrota::tool_candidates
