/*
 * Turns loosely typed values into text that plans, parameter names and dates can be compared by.
 * Intent and name texts are lower-cased here, so both sides of a comparison must go through the
 * same function. The date search builds candidate word runs and accepts one only if two readings
 * with different reference moments agree on the day.
 */
#include "modules/nlp/nlp_agentic_logic/plan_runner/intent_text.h"

#include <stdexcept>
#include <vector>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/dates.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::plan_runner {
namespace {

using json = nlohmann::ordered_json;

// No date the reader takes is written in more words than this ("17 de mayo
// de 2024 a las 10:30" is seven): longer runs are never a whole date, and
// trying them all would cost the square of a long value's length.
constexpr std::size_t kMaxDateWords = 8;

std::string text_form(const json& value) { return value.is_string() ? value.get<std::string>() : compat::py_str(value); }

// Drops the time of day. Flooring matters for moments before 1970, which count negatively:
// truncation towards zero would move 1900-01-01 10:00 to the next day.
std::optional<hostkit::Date> calendar_date(const std::string& text, const hostkit::DateTime& reference) {
  const auto reading = data_substrate::read_date(
      text, {.languages = {"en", "es"}, .fuzzy = false, .relative_expressions = false, .now = reference});
  if (!reading) return std::nullopt;
  return hostkit::Date(std::chrono::floor<std::chrono::days>(reading->when));
}

hostkit::DateTime midnight(int year, unsigned month, unsigned day) {
  const std::chrono::local_days d{std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)};
  return hostkit::DateTime(d.time_since_epoch());
}

}  // namespace

std::string extract_intent_text(const std::string& user_query, const json& asked_action) {
  if (!asked_action.is_object()) throw std::invalid_argument("the asked action is not a mapping");
  json candidate = user_query;
  // Null and "" leave the query in place, but a blank text such as "  " replaces it and then fails
  // the test below, so the action's specifics are used instead.
  if (const auto intent = asked_action.find("intent_text");
      intent != asked_action.end() && !intent->is_null() && !(intent->is_string() && intent->get<std::string>().empty()))
    candidate = *intent;
  if (candidate.is_string() && !py_text::strip(candidate.get<std::string>()).empty())
    return py_text::lower(candidate.get<std::string>());
  const auto specifics = asked_action.find("action_specifics");
  if (specifics == asked_action.end()) return "";
  if (!specifics->is_array()) return py_text::lower(text_form(*specifics));
  std::string joined;
  for (std::size_t i = 0; i < specifics->size(); ++i) joined += (i ? " " : "") + text_form((*specifics)[i]);
  return py_text::lower(joined);
}

std::string _normalize_param_text(const json& param_text) {
  std::string text = text_form(param_text);
  for (char& c : text)
    if (c == '_') c = ' ';
  // Trimming comes after the underscores became blanks, so "_Start_Date_" gives "start date".
  return py_text::strip(py_text::lower(text));
}

bool _is_complete_date(const std::string& text) {
  // The references share no year, month or day, so a part filled in from them shows up as a
  // difference: "14 april" would read as 1900-04-14 and 1901-04-14.
  static const hostkit::DateTime first = midnight(1900, 1, 1), second = midnight(1901, 2, 2);
  const auto a = calendar_date(text, first);
  if (!a) return false;
  const auto b = calendar_date(text, second);
  return b && *a == *b;
}

std::optional<std::string> _complete_date_text(const json& value_text) {
  const std::vector<std::string> words = py_text::split(text_form(value_text));
  // Longest first: "paid 17 May 2024" fails as four words, then "paid 17 May" fails and "17 May
  // 2024" is returned. An empty text starts at length 0 and skips the loop.
  for (std::size_t length = std::min(words.size(), kMaxDateWords); length >= 1; --length)
    for (std::size_t start = 0; start + length <= words.size(); ++start) {
      std::string candidate;
      for (std::size_t k = start; k < start + length; ++k) candidate += (k > start ? " " : "") + words[k];
      if (_is_complete_date(candidate)) return candidate;
    }
  return std::nullopt;
}

}  // namespace zembrota::plan_runner
