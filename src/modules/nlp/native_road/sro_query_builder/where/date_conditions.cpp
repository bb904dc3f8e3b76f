// One-day date conditions as half-open ranges of days.
#include "modules/nlp/native_road/sro_query_builder/where/date_conditions.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "modules/nlp/platform/data_substrate/dates.h"

namespace zembrota::sro_query_builder::where_detail {

namespace {

// The ISO date `days` after `iso_day` (a checked "YYYY-MM-DD").
std::string iso_day_after(const std::string& iso_day, int days) {
  static_cast<void>(date_literal(SqlDialect::Sqlite, iso_day));  // checks the form, throws when malformed
  using namespace std::chrono;
  const auto given = data_substrate::read_iso_day(iso_day);
  if (!given || given->with_time) throw std::invalid_argument("not a calendar day: '" + iso_day + "'");
  const year_month_day shifted{sys_days{given->day} + std::chrono::days{days}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(shifted.year()),
                static_cast<unsigned>(shifted.month()), static_cast<unsigned>(shifted.day()));
  return text;
}

}  // namespace

query::DateRange single_day_range(const std::string& op, const std::optional<std::string>& iso_day,
                                  int days_from_today) {
  // The start of the day, or of a day `shift` days later.
  const auto bound = [&](int shift) {
    return iso_day ? query::Day{.iso = iso_day_after(*iso_day, shift)}
                   : query::Day{.days_from_today = days_from_today + shift};
  };
  query::DateRange range;
  if (op == " > ") range.from = bound(1);
  else if (op == " >= ") range.from = bound(0);
  else if (op == " < ") range.before = bound(0);
  else if (op == " <= ") range.before = bound(1);
  else range = {.from = bound(0), .before = bound(1)};
  return range;
}

std::string single_day_condition(SqlDialect dialect, const std::string& column, const std::string& op,
                                 const std::optional<std::string>& iso_day, int days_from_today) {
  return query::date_range_text(single_day_range(op, iso_day, days_from_today), column, dialect);
}

}  // namespace zembrota::sro_query_builder::where_detail
