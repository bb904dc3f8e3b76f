// An LLM's reply to a suggestion prompt turned into suggestion records, and
// the records dropped that break the prompt's rules in ways models are known
// to: a tool's internal name or route in a tool sentence, a reference to "this
// record" that a standalone ask cannot resolve, and, when no alert action
// exists yet, an alert-action text that is a dead end or no proposal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "modules/nlp/nlp_agentic_logic/ask_suggester/frame.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::ask_suggester {

// An HTTP method and a route path, or a "__name" internal tool key.
const Regex& _TOOL_NAME_LEAK_PATTERN();
// "this record", "this open alert", "the current record", "that record", ...
const Regex& _UNRESOLVABLE_PAGE_CONTEXT_PATTERN();

// The reply's JSON array (bare or inside a ``` / ```json fence) as records:
// objects with a non-empty text "text" and a text "category" (missing: "").
// Anything else is skipped; a reply that is no JSON is logged, and a JSON
// value that is no array gives none. Never throws.
Suggestions _parse_json_suggestions(const std::optional<std::string>& raw);

// The records that pass the three rules, in order.
Suggestions _sanitize_suggestions(const Suggestions& suggestions, bool has_alert_candidates = true);

// Parse, then sanitise.
Suggestions read_suggestion_reply(const std::string& raw, bool has_alert_candidates = true);

}  // namespace zembrota::ask_suggester
