// A date column compared with one day is written as comparisons of the
// column itself with the starts of days, so that an index on the column can
// serve them and a stored timestamp counts for its day.
#include <gtest/gtest.h>

#include <stdexcept>

#include "modules/nlp/native_road/sro_query_builder/where/date_conditions.h"

namespace {

using zembrota::sro_query_builder::SqlDialect;
using zembrota::sro_query_builder::where_detail::single_day_condition;

// A case names the day in one of two ways: iso_day holds a written date, or it is empty and
// days_from_today counts from the current day, -1 being yesterday. The operator carries its
// surrounding spaces, in the form the condition writer is given it.
struct DayCase {
  const char* name;
  SqlDialect dialect;
  const char* op;
  std::optional<std::string> iso_day;
  int days_from_today;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows its name instead of
// a dump of the struct.
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class SingleDay : public ::testing::TestWithParam<DayCase> {};

// The whole text is compared, so spacing and the form of each dialect's date literal count as much
// as the bounds.
TEST_P(SingleDay, IsAHalfOpenSpanOfTheColumn) {
  const DayCase& c = GetParam();
  EXPECT_EQ(single_day_condition(c.dialect, "t.d", c.op, c.iso_day, c.days_from_today), c.expected);
}

// Bounds fall on starts of days: " <= " with 2023-02-28 becomes a strict "less than 2023-03-01",
// which keeps a row stamped 14:00 on the 28th. Month, leap day and year ends check the step to the
// next day.
INSTANTIATE_TEST_SUITE_P(
    Operators, SingleDay,
    ::testing::Values(
        DayCase{"equal", SqlDialect::Sqlite, " = ", "2024-03-05", 0, "t.d >= '2024-03-05' AND t.d < '2024-03-06'"},
        DayCase{"like_word_is_equality", SqlDialect::Sqlite, " ILIKE ", "2024-03-05", 0,
                "t.d >= '2024-03-05' AND t.d < '2024-03-06'"},
        DayCase{"later_starts_the_next_day", SqlDialect::Sqlite, " > ", "2024-03-05", 0, "t.d >= '2024-03-06'"},
        DayCase{"from_the_day", SqlDialect::Sqlite, " >= ", "2024-03-05", 0, "t.d >= '2024-03-05'"},
        DayCase{"earlier", SqlDialect::Sqlite, " < ", "2024-03-05", 0, "t.d < '2024-03-05'"},
        DayCase{"up_to_the_day_includes_it", SqlDialect::Sqlite, " <= ", "2024-03-05", 0, "t.d < '2024-03-06'"},
        DayCase{"leap_day", SqlDialect::Sqlite, " = ", "2024-02-28", 0, "t.d >= '2024-02-28' AND t.d < '2024-02-29'"},
        DayCase{"month_end", SqlDialect::Sqlite, " <= ", "2023-02-28", 0, "t.d < '2023-03-01'"},
        DayCase{"year_end", SqlDialect::Postgres, " = ", "2023-12-31", 0,
                "t.d >= DATE '2023-12-31' AND t.d < DATE '2024-01-01'"}));

// With no written date the database works out the day itself. Yesterday on Postgres starts at
// CURRENT_DATE + (-1) and ends at offset 0, which is written as plain CURRENT_DATE.
INSTANTIATE_TEST_SUITE_P(
    FromToday, SingleDay,
    ::testing::Values(
        DayCase{"today_sqlite", SqlDialect::Sqlite, " = ", std::nullopt, 0, "t.d >= DATE('now') AND t.d < DATE('now', '+1 days')"},
        DayCase{"yesterday_postgres", SqlDialect::Postgres, " = ", std::nullopt, -1,
                "t.d >= (CURRENT_DATE + (-1)) AND t.d < CURRENT_DATE"},
        DayCase{"after_yesterday_sqlite", SqlDialect::Sqlite, " > ", std::nullopt, -1, "t.d >= DATE('now')"},
        DayCase{"before_tomorrow_postgres", SqlDialect::Postgres, " < ", std::nullopt, 1, "t.d < (CURRENT_DATE + (1))"}));

// The day is written into the SQL text, so only the zero-padded form passes.
TEST(SingleDay, MalformedDayIsRefused) {
  EXPECT_THROW(single_day_condition(SqlDialect::Sqlite, "t.d", " = ", std::string("2024-3-5"), 0), std::invalid_argument);
  // The first ten characters are a valid date here, so a check of the start alone would let the
  // rest through.
  EXPECT_THROW(single_day_condition(SqlDialect::Sqlite, "t.d", " = ", std::string("2024-03-05' OR 1=1 --"), 0),
               std::invalid_argument);
}

}  // namespace
