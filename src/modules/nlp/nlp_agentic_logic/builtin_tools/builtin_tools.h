// Small utilities an agent calls as tools that run inside the process: the
// e-mail, domain and tracking-number extractors and the date and time
// normaliser. A registry entry whose "executor" is "builtin" runs the
// function this table holds under its tool key.
//
// An executor takes the tool call's arguments by name (a JSON object; names
// it does not know are ignored, missing ones take their defaults) and returns
// its result object as JSON text in Python's json.dumps form (", " and ": ",
// non-ASCII as \u escapes). Executors keep no state and run on any thread.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace zembrota::builtin_tools {

using nlohmann::ordered_json;

using BuiltinExecutor = std::function<std::string(const ordered_json& arguments)>;

// Tool key -> executor, in registration order.
class ExecutorTable {
 public:
  // Stores `executor` under `key`, replacing one stored there before (at its
  // place), and hands the executor back.
  const BuiltinExecutor& _register(const std::string& key, BuiltinExecutor executor);
  // The executor of `key`, or nullptr.
  const BuiltinExecutor* find(std::string_view key) const;
  std::vector<std::string> keys() const;

 private:
  std::vector<std::pair<std::string, BuiltinExecutor>> entries_;
};

// The four utilities: "regex_extract_emails", "regex_extract_domains",
// "regex_extract_tracking_numbers", "datetime_normalize_iso8601". Built once,
// read without a lock afterwards.
const ExecutorTable& BUILTIN_EXECUTORS();

// "text" -> {"emails", "count"}: the distinct addresses, first places kept.
std::string builtin_extract_emails(const ordered_json& arguments);
// "text" -> {"domains", "count"}: the distinct host names.
std::string builtin_extract_domains(const ordered_json& arguments);
// "text" -> {"tracking_numbers", "carriers", "count"}: UPS numbers first,
// then FedEx, then USPS, each in text order.
std::string builtin_extract_tracking_numbers(const ordered_json& arguments);

// "expression", "reference_tz" (IANA name, default "UTC"; unknown: UTC) ->
// {"iso8601", "original", "confidence"}, or for an empty expression
// {"iso8601": "", "original", "confidence": 0.0, "error": "Empty expression"}.
std::string builtin_normalize_datetime(const ordered_json& arguments);

// The clock time a lower-cased phrase names: the first pattern match that is
// a clock time ("at " just before its hour, or minutes, or "am", "pm",
// "o'clock"), minutes kept; an hour over 23 or minutes over 59 name none.
// Without one, the first named time ("midnight", "afternoon", "noon", "eod",
// "end of day", "close of business", "cob", "morning", "evening", "night"),
// else 09:00.
struct TimeOfDay {
  int hour = 9;
  int minute = 0;
};
TimeOfDay _parse_time(std::string_view expr_lower);

// The clock the normaliser reads "now" from; an empty one restores the
// system clock. For tests.
void set_clock(std::function<std::chrono::system_clock::time_point()> clock);

}  // namespace zembrota::builtin_tools
