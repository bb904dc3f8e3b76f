// Vague date and time phrases ("next Tuesday at EOD", "in 3 business days")
// as one ISO 8601 date and time in a reference time zone.
#include <date/date.h>
#include <date/tz.h>

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <map>

#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/builtin_tools/builtin_detail.h"
#include "modules/nlp/nlp_agentic_logic/builtin_tools/builtin_tools.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::builtin_tools {
namespace {

// Days count from Monday as 0, whereas the date library's ISO encoding counts from 1;
// apply_relative_forms subtracts 1 before comparing the two.
const std::map<std::string, int, std::less<>>& _DAY_NAMES() {
  static const std::map<std::string, int, std::less<>> names = {
      {"monday", 0},   {"mon", 0},  {"tuesday", 1}, {"tue", 1},  {"tues", 1},  {"wednesday", 2},
      {"wed", 2},      {"thursday", 3}, {"thu", 3}, {"thur", 3}, {"thurs", 3}, {"friday", 4},
      {"fri", 4},      {"saturday", 5}, {"sat", 5}, {"sunday", 6}, {"sun", 6}};
  return names;
}

const std::map<std::string, unsigned, std::less<>>& _MONTH_NAMES() {
  static const std::map<std::string, unsigned, std::less<>> names = {
      {"january", 1}, {"jan", 1},   {"february", 2}, {"feb", 2},  {"march", 3},     {"mar", 3},
      {"april", 4},   {"apr", 4},   {"may", 5},      {"june", 6}, {"jun", 6},       {"july", 7},
      {"jul", 7},     {"august", 8}, {"aug", 8},     {"september", 9}, {"sep", 9},  {"sept", 9},
      {"october", 10}, {"oct", 10}, {"november", 11}, {"nov", 11}, {"december", 12}, {"dec", 12}};
  return names;
}

// Named times in the order they are tried.
const std::vector<std::pair<std::string, int>>& _TIME_EXPRESSIONS() {
  // The order matters because _parse_time looks for these as substrings and takes the first hit.
  // "afternoon" contains "noon" and "midnight" contains "night", so each longer word must come
  // first; otherwise "afternoon" would give 12 instead of 14.
  static const std::vector<std::pair<std::string, int>> names = {
      {"midnight", 0},         {"afternoon", 14}, {"noon", 12},   {"eod", 17},     {"end of day", 17},
      {"close of business", 17}, {"cob", 17},     {"morning", 9}, {"evening", 18}, {"night", 20}};
  return names;
}

const Regex& iso_date_re() {
  static const Regex r(R"((\d{4})-(\d{2})-(\d{2}))");
  return r;
}
const Regex& month_date_re() {
  // Case is ignored here because this pattern runs on the phrase as written, while the relative
  // and clock patterns run on the lower-cased one. The first group accepts any word; absolute_date
  // then checks that it is a month.
  static const Regex r(R"((\w+)\s+(\d{1,2})(?:st|nd|rd|th)?,?\s*(\d{4})?)", {.ignore_case = true});
  return r;
}
const Regex& next_weekday_re() {
  static const Regex r(R"(next\s+(\w+))");
  return r;
}
const Regex& day_count_re() {
  // The second group takes part only when "business" is present, and that alone decides how the
  // days are counted.
  static const Regex r(R"(in\s+(\d+)\s*(business\s+)?days?)");
  return r;
}
const Regex& end_of_month_re() {
  static const Regex r(R"(end\s+of\s+(this\s+)?month)");
  return r;
}
const Regex& clock_time_re() {
  // The closing word boundary keeps the leading digits of a longer number, such as the 20 of 2024,
  // from being read as an hour.
  static const Regex r(R"((?:^|\s|at\s)(\d{1,2})(?::(\d{2}))?\s*(am|pm|o'clock)?\b)");
  return r;
}

// The number decimal digits of any script spell; none past 18 digits.
std::optional<long long> digits_value(std::string_view digits) {
  const auto* s = reinterpret_cast<const uint8_t*>(digits.data());
  const auto length = static_cast<int32_t>(digits.size());
  long long value = 0;
  int count = 0;
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    const int32_t d = c < 0 ? -1 : u_charDigitValue(c);
    // Eighteen digits reach at most 10^18 - 1, which fits a long long, so the multiplication below
    // cannot overflow. A malformed byte sequence or a character that is not a digit also gives no
    // value.
    if (d < 0 || ++count > 18) return std::nullopt;
    value = value * 10 + d;
  }
  return count ? std::optional<long long>(value) : std::nullopt;
}

// Python's str.strip(): white space removed at both ends.
std::string unicode_strip(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t begin = 0, end = length;
  while (begin < end) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(s, next, length, c);
    // Malformed UTF-8 ends the stripping and is kept in the result.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = next;
  }
  while (end > begin) {
    int32_t prev = end;
    UChar32 c;
    U8_PREV(s, begin, prev, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = prev;
  }
  return std::string(text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

// The reference zone; nullptr stands for UTC (also when the zone database
// has no such name or is missing).
const date::time_zone* reference_zone(const ordered_json& name) {
  if (!name.is_string() || name.get<std::string>().empty()) return nullptr;
  try {
    return date::locate_zone(name.get<std::string>());
  } catch (const std::exception&) {
    return nullptr;
  }
}

date::local_seconds local_now(const date::time_zone* zone) {
  const auto now = date::floor<std::chrono::seconds>(detail::now());
  if (zone) return zone->to_local(now);
  // UTC needs no conversion, so the same count of seconds is relabelled as local time.
  return date::local_seconds(now.time_since_epoch());
}

// A date of the proleptic Gregorian calendar within the years 1 to 9999.
std::optional<date::local_days> valid_day(long long y, long long m, long long d) {
  // The ranges are tested on the wide integers before the casts below narrow them; ok() then
  // refuses days the month lacks, such as 30 February.
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  const date::year_month_day ymd{date::year(static_cast<int>(y)), date::month(static_cast<unsigned>(m)),
                                 date::day(static_cast<unsigned>(d))};
  if (!ymd.ok()) return std::nullopt;
  return date::local_days(ymd);
}

date::local_days checked(date::local_days day) {
  const date::year_month_day ymd(day);
  if (ymd.year() < date::year(1) || ymd.year() > date::year(9999)) throw std::out_of_range("date value out of range");
  return day;
}

date::local_days plus_days(date::local_days day, long long n) {
  // Tested before the addition because date::days has a narrower count than long long. The years 1
  // to 9999 span about 3,652,000 days, so a larger step would end past year 9999 from any valid
  // day.
  if (n > 3'700'000) throw std::out_of_range("date value out of range");
  return checked(day + date::days(n));
}

// Counts forward over Monday to Friday only, with no knowledge of holidays: 3 from a Friday passes
// Saturday and Sunday and ends on Wednesday. A count of 0 returns the start day, even on a
// weekend. A huge count ends when checked() throws past year 9999.
date::local_days nth_business_day(date::local_days day, long long n) {
  for (long long tally = 0; tally < n;) {
    day = checked(day + date::days(1));
    const unsigned weekday = date::weekday(day).iso_encoding();  // 1 Monday .. 7 Sunday
    if (weekday <= 5) ++tally;
  }
  return day;
}

// The confidence is a fixed score for the kind of phrase recognised, from 0.95 for an ISO date
// down to 0.5 when no date was found.
struct Outcome {
  date::local_days day;
  double confidence;
};

std::optional<date::local_days> absolute_date(const std::string& expr, const std::string& expr_lower, date::year this_year) {
  if (auto iso = iso_date_re().match(expr)) {
    auto y = digits_value(iso->group(1)), m = digits_value(iso->group(2)), d = digits_value(iso->group(3));
    if (y && m && d) return valid_day(*y, *m, *d);
    // An ISO match is final: if its date is impossible, the month pattern is not tried.
    return std::nullopt;
  }
  (void)expr_lower;
  if (auto named = month_date_re().match(expr)) {
    const auto month = _MONTH_NAMES().find(compat::py_lower(named->group(1)));
    // Phrases such as "in 3 days" fit the pattern with "in" as the word; giving no date here
    // leaves them to the later forms.
    if (month == _MONTH_NAMES().end()) return std::nullopt;
    auto d = digits_value(named->group(2));
    // Without a written year the current year of the reference zone is taken, even if that day has
    // already passed.
    auto y = named->matched(3) ? digits_value(named->group(3)) : std::optional<long long>(static_cast<int>(this_year));
    if (!d || !y) return std::nullopt;
    return valid_day(*y, month->second, *d);
  }
  return std::nullopt;
}

// Tells dated_outcome which pattern gave the day. That is reliable because absolute_date never
// goes on to the month pattern after an ISO match.
bool iso_matches(const std::string& expr) { return iso_date_re().match(expr).has_value(); }

Outcome dated_outcome(const std::string& expr, const std::string& expr_lower, date::local_days today) {
  const date::year this_year = date::year_month_day(today).year();
  if (auto day = absolute_date(expr, expr_lower, this_year))
    return {*day, iso_matches(expr) ? 0.95 : 0.9};
  if (expr_lower.find("today") != std::string::npos) return {today, 0.85};
  if (expr_lower.find("tomorrow") != std::string::npos) return {plus_days(today, 1), 0.85};
  if (expr_lower.find("yesterday") != std::string::npos) return {checked(today - date::days(1)), 0.85};
  // The fallback for phrases that name no day, such as "at 5pm"; apply_relative_forms may still
  // replace it.
  return {today, 0.5};
}

// The three forms are tried in turn and each match replaces the outcome before it, so the end of
// the month wins over a day count, and a day count over a weekday. Each is reckoned from today,
// not from the day found earlier.
Outcome apply_relative_forms(Outcome outcome, const std::string& expr_lower, date::local_days today) {
  if (auto next = next_weekday_re().match(expr_lower)) {
    auto day = _DAY_NAMES().find(next->group(1));
    // "next" followed by another word, as in "next week", leaves the outcome unchanged.
    if (day != _DAY_NAMES().end()) {
      int ahead = day->second - static_cast<int>(date::weekday(today).iso_encoding() - 1);
      // Keeps the day strictly in the future: on a Wednesday (2), "next tuesday" (1) gives -1,
      // hence 6 days ahead, and "next wednesday" gives 0, hence 7. "next friday" is 2 days ahead,
      // in the same week.
      if (ahead <= 0) ahead += 7;
      outcome = {plus_days(today, ahead), 0.8};
    }
  }
  if (auto count = day_count_re().match(expr_lower)) {
    auto n = digits_value(count->group(1));
    // A count of more than 18 digits is treated like any other date beyond the calendar's range.
    if (!n) throw std::out_of_range("date value out of range");
    outcome = {count->matched(2) ? nth_business_day(today, *n) : plus_days(today, *n), 0.8};
  }
  if (end_of_month_re().search(expr_lower)) {
    const date::year_month_day ymd(today);
    outcome = {date::local_days(ymd.year() / ymd.month() / date::last), 0.75};
  }
  return outcome;
}

std::string offset_text(std::chrono::seconds offset) {
  // The sign is taken first and the rest worked out on the absolute value; an offset of -1800
  // seconds has zero whole hours and would otherwise lose its minus. It gives "-00:30".
  const char sign = offset.count() < 0 ? '-' : '+';
  long long s = offset.count() < 0 ? -offset.count() : offset.count();
  std::string text = fmt::format("{}{:02d}:{:02d}", sign, s / 3600, (s % 3600) / 60);
  // Seconds are written only when the offset has them, as some zones' historical local mean times
  // do.
  if (s % 60) text += fmt::format(":{:02d}", s % 60);
  return text;
}

std::string iso8601(date::local_days day, TimeOfDay time, const date::time_zone* zone) {
  const date::local_seconds local = day + std::chrono::hours(time.hour) + std::chrono::minutes(time.minute);
  std::chrono::seconds offset{0};
  // When clocks change, a local time may occur twice or not at all. In both cases first describes
  // the offset in force before the change, so a repeated 01:30 in New York gets -04:00.
  if (zone) offset = zone->get_info(local).first.offset;
  const date::year_month_day ymd(day);
  return fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:00{}", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), time.hour, time.minute,
                     offset_text(offset));
}

}  // namespace

TimeOfDay _parse_time(std::string_view expr_lower) {
  for (const auto& m : clock_time_re().find_all(expr_lower)) {
    // The text the match took before the hour: nothing, one white space character, or "at" and a
    // white space character.
    const std::string_view prefix = expr_lower.substr(m.start(0), m.start(1) - m.start(0));
    const bool at_before = prefix.substr(0, 2) == "at";
    if (!m.matched(2) && !m.matched(3) && !at_before) continue;  // a bare number: "in 3 days"
    const auto hour = digits_value(m.group(1));
    const auto minute = m.matched(2) ? digits_value(m.group(2)) : std::optional<long long>(0);
    // An impossible time ends the search through clock matches, but the named times are still
    // tried: "at 25:00 noon" gives 12:00.
    if (!hour || !minute || *hour > 23 || *minute > 59) break;
    int h = static_cast<int>(*hour);
    // "5:30pm" gives 17:30, "12am" gives 0 and "12pm" stays 12. An hour already past 12 is left
    // alone, so "15pm" is 15.
    if (m.group(3) == "pm" && h < 12)
      h += 12;
    else if (m.group(3) == "am" && h == 12)
      h = 0;
    return {h, static_cast<int>(*minute)};
  }
  for (const auto& [name, hour] : _TIME_EXPRESSIONS())
    if (expr_lower.find(name) != std::string_view::npos) return {hour, 0};
  return {9, 0};
}

std::string builtin_normalize_datetime(const ordered_json& arguments) {
  const ordered_json expression = arguments.contains("expression") ? arguments["expression"] : ordered_json("");
  const ordered_json tz_name = arguments.contains("reference_tz") ? arguments["reference_tz"] : ordered_json("UTC");
  const std::string as_given = detail::argument_text(expression);
  const std::string expr = unicode_strip(as_given);
  // Both tests are needed: a null has a text form yet counts as empty, while a string of spaces is
  // not empty until stripped. This result returns the text as given; the normal one returns it
  // stripped.
  if (!compat::truthy(expression) || expr.empty()) {
    ordered_json empty = {{"iso8601", ""}, {"original", as_given}, {"confidence", 0.0}, {"error", "Empty expression"}};
    return detail::result_text(empty);
  }
  const std::string expr_lower = compat::py_lower(expr);
  const date::time_zone* zone = reference_zone(tz_name);
  // The day is cut off in the reference zone's local time, so near midnight "today" can differ
  // from the UTC date.
  const date::local_days today = date::floor<date::days>(local_now(zone));
  // The day and the clock time are read from the same phrase independently and joined only in
  // iso8601. A date out of range throws from here and is not caught in this function.
  Outcome outcome = apply_relative_forms(dated_outcome(expr, expr_lower, today), expr_lower, today);
  const std::string iso = iso8601(outcome.day, _parse_time(expr_lower), zone);
  const double confidence = compat::round_half_even(outcome.confidence, 2);
  hostkit::pn_log(0, "builtin_tools: normalize_datetime '" + expr + "' -> " + iso +
                         " (confidence=" + compat::float_repr(confidence) + ")");
  return detail::result_text({{"iso8601", iso}, {"original", expr}, {"confidence", confidence}});
}

}  // namespace zembrota::builtin_tools
