// The small text operations that plan routing and parameter binding stand on:
// the intent text a sentence is matched with, names made comparable, and the
// test that a value states a whole calendar date (year, month and day), not a
// fragment a lenient reader would complete ("14", "april").
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zembrota::plan_runner {

// The asked action's "intent_text" when present and not empty, else the
// query; lower-cased when it holds a non-blank character. Otherwise the
// asked action's "action_specifics" (a list's elements in their text form,
// joined by blanks), lower-cased. Throws std::invalid_argument when
// `asked_action` is not a mapping.
std::string extract_intent_text(const std::string& user_query, const nlohmann::ordered_json& asked_action);

// The text form with "_" as blanks, lower-cased, trimmed (inner blanks kept).
std::string _normalize_param_text(const nlohmann::ordered_json& param_text);

// Whether the text reads as the same calendar date from two reference moments
// that differ in year, month and day (1900-01-01 and 1901-02-02): calendar
// forms only, no relative expressions, no word left unread.
bool _is_complete_date(const std::string& text);

// The longest run of consecutive words of the value's text form that states a
// whole date (the leftmost of equal length), joined by single blanks; none
// when no run does. Runs longer than any written date are not tried.
std::optional<std::string> _complete_date_text(const nlohmann::ordered_json& value_text);

}  // namespace zembrota::plan_runner
