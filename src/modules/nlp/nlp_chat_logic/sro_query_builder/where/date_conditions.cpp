// One-day date conditions as half-open spans of the column itself.
#include "modules/nlp/nlp_chat_logic/sro_query_builder/where/date_conditions.h"

#include <chrono>
#include <cstdio>

namespace zembrota::sro_query_builder::where_detail {

namespace {

// The ISO date `days` after `iso_day` (a checked "YYYY-MM-DD").
std::string iso_day_after(const std::string& iso_day, int days) {
  static_cast<void>(date_literal(SqlDialect::Sqlite, iso_day));  // checks the form, throws when malformed
  using namespace std::chrono;
  const year_month_day given{year{std::stoi(iso_day.substr(0, 4))},
                             month{static_cast<unsigned>(std::stoi(iso_day.substr(5, 2)))},
                             day{static_cast<unsigned>(std::stoi(iso_day.substr(8, 2)))}};
  const year_month_day shifted{sys_days{given} + std::chrono::days{days}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(shifted.year()),
                static_cast<unsigned>(shifted.month()), static_cast<unsigned>(shifted.day()));
  return text;
}

}  // namespace

std::string single_day_condition(SqlDialect dialect, const std::string& column, const std::string& op,
                                 const std::optional<std::string>& iso_day, int days_from_today) {
  // The start of the day, or of a day `shift` days later.
  const auto bound = [&](int shift) {
    return iso_day ? date_literal(dialect, iso_day_after(*iso_day, shift))
                   : current_date_expression(dialect, days_from_today + shift);
  };
  if (op == " > ") return column + " >= " + bound(1);
  if (op == " >= ") return column + " >= " + bound(0);
  if (op == " < ") return column + " < " + bound(0);
  if (op == " <= ") return column + " < " + bound(1);
  return column + " >= " + bound(0) + " AND " + column + " < " + bound(1);
}

}  // namespace zembrota::sro_query_builder::where_detail
