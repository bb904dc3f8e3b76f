/*
 * Reads a model's reply in two passes. The first strips a code fence, parses the JSON and keeps
 * the elements shaped like a suggestion; the second filters those by patterns and word lists, with
 * rules that depend on the category. Bad elements are dropped one by one, while a reply that does
 * not parse yields an empty list and a log entry.
 */
#include "modules/nlp/nlp_agentic_logic/ask_suggester/replies.h"

#include <array>

#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::ask_suggester {
namespace {

using nlohmann::ordered_json;
namespace text = similarity_core::text;

// Both lists are lower case because they are searched for in lower-cased text. They match as
// substrings, so "flag" also accepts "flagged".
constexpr std::array<const char*, 5> kAlertActionDeadEndMarkers = {"no existing", "no candidate", "none exist", "not found",
                                                                   "no specific candidate"};
constexpr std::array<const char*, 11> kAlertActionProposalVerbs = {
    "propose", "create", "define", "set up", "raise", "flag", "trigger", "alert when", "notify", "escalate", "activate"};

template <std::size_t N>
bool contains_any(const std::string& haystack, const std::array<const char*, N>& needles) {
  for (const char* needle : needles)
    if (haystack.find(needle) != std::string::npos) return true;
  return false;
}


const Regex& opening_fence() {
  static const Regex pattern(R"(^```(?:json)?\s*)");
  return pattern;
}

const Regex& closing_fence() {
  static const Regex pattern(R"(\s*```$)");
  return pattern;
}

// One array element as a record, or none: objects with a non-empty text
// "text" and a "category" that is text (missing or null: "").
std::optional<SuggestionItem> record_of(const ordered_json& element) {
  if (!element.is_object()) return std::nullopt;
  const auto text_it = element.find("text");
  // The type is tested before get<std::string>(), which would throw on a number or object, and
  // record_of runs outside the parser's try block.
  if (text_it == element.end() || !compat::truthy(*text_it) || !text_it->is_string()) return std::nullopt;
  SuggestionItem item{.category = "", .text = text_it->get<std::string>()};
  if (const auto category = element.find("category"); category != element.end() && !category->is_null()) {
    // A category of the wrong type drops the whole record, unlike a missing or null one.
    if (!category->is_string()) return std::nullopt;
    item.category = category->get<std::string>();
  }
  return item;
}

}  // namespace

const Regex& _TOOL_NAME_LEAK_PATTERN() {
  // The "__" branch has no leading \b, so it also matches inside a word, as in "list__orders".
  static const Regex pattern(R"(\b(?:GET|POST|PUT|PATCH|DELETE)\s+/\S+|__[a-z][a-z0-9-]*\b)", {.ignore_case = true});
  return pattern;
}

const Regex& _UNRESOLVABLE_PAGE_CONTEXT_PATTERN() {
  // One optional word may stand between: "this open alert" matches, "this very old record" does
  // not.
  static const Regex pattern(
      R"(\bthis\s+(?:\w+\s+)?(?:record|alert)\b|\bthe\s+current\s+(?:record|alert)\b|\bthat\s+record\b|\bthe\s+affected\s+record\b)",
      {.ignore_case = true});
  return pattern;
}

Suggestions _parse_json_suggestions(const std::optional<std::string>& raw) {
  // Stripped first because the fence patterns are anchored to the start and end of the text.
  std::string cleaned = text::strip(raw.value_or(""));
  cleaned = opening_fence().replace(cleaned, "", 1);
  cleaned = closing_fence().replace(cleaned, "");
  ordered_json parsed;
  try {
    parsed = compat::json_loads(cleaned);
  } catch (const std::exception&) {
    hostkit::pn_log(1, "ask_suggester: could not parse LLM JSON response: " + first_characters(raw.value_or(""), 300));
    return {};
  }
  Suggestions out;
  if (!parsed.is_array()) return out;
  for (const auto& element : parsed)
    if (auto item = record_of(element)) out.push_back(std::move(*item));
  return out;
}

Suggestions _sanitize_suggestions(const Suggestions& suggestions, bool has_alert_candidates) {
  Suggestions out;
  for (const auto& s : suggestions) {
    const std::string category = text::lower(s.category);
    // The leak rule covers only categories starting with "tool_on_"; the same text under another
    // category is kept.
    if (category.rfind("tool_on_", 0) == 0 && _TOOL_NAME_LEAK_PATTERN().search(s.text)) continue;
    if (_UNRESOLVABLE_PAGE_CONTEXT_PATTERN().search(s.text)) continue;
    if (category == "exception_alert_action" && !has_alert_candidates) {
      const std::string lowered = text::lower(s.text);
      // A dead-end marker outweighs a verb: "No existing alert, create one" is dropped, "Propose
      // an alert for low stock" passes.
      if (contains_any(lowered, kAlertActionDeadEndMarkers) || !contains_any(lowered, kAlertActionProposalVerbs)) continue;
    }
    out.push_back(s);
  }
  return out;
}

Suggestions read_suggestion_reply(const std::string& raw, bool has_alert_candidates) {
  return _sanitize_suggestions(_parse_json_suggestions(raw), has_alert_candidates);
}

}  // namespace zembrota::ask_suggester
