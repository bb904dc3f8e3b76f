// Periods named in asks, in English and Spanish, read against a fixed
// reference moment: a reading's calendar span, or a span opened or closed by
// a period word.
#include <gtest/gtest.h>

#include "modules/nlp/platform/data_substrate/dates.h"
#include "where_fixtures.h"

namespace ds = zembrota::data_substrate;

namespace {

struct PeriodCase {
  const char* text;
  const char* begin;  // ISO day or "open"
  const char* end;
};

void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.text; }

std::string day_or_open(const std::optional<hostkit::DateTime>& t) {
  return t ? hostkit::format_datetime(*t).substr(0, 10) : "open";
}

class Periods : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(Periods, SpanFromTheFixedToday) {
  const PeriodCase& c = GetParam();
  const auto range = ds::read_period(c.text, {.now = wheretest::reference_now()});
  ASSERT_TRUE(range.has_value()) << c.text;
  EXPECT_EQ(day_or_open(range->begin), c.begin) << c.text;
  EXPECT_EQ(day_or_open(range->end), c.end) << c.text;
}

// Reference: Wednesday 16 December 2026.
INSTANTIATE_TEST_SUITE_P(
    English, Periods,
    ::testing::Values(PeriodCase{"today", "2026-12-16", "2026-12-17"}, PeriodCase{"yesterday", "2026-12-15", "2026-12-16"},
                      PeriodCase{"tomorrow", "2026-12-17", "2026-12-18"},
                      PeriodCase{"last year", "2025-01-01", "2026-01-01"},
                      PeriodCase{"this month", "2026-12-01", "2027-01-01"},
                      PeriodCase{"last month", "2026-11-01", "2026-12-01"},
                      PeriodCase{"in 2024", "2024-01-01", "2025-01-01"}, PeriodCase{"2024", "2024-01-01", "2025-01-01"},
                      PeriodCase{"since March", "2026-03-01", "open"}, PeriodCase{"before 2023", "open", "2023-01-01"},
                      PeriodCase{"after 2023", "2024-01-01", "open"}, PeriodCase{"until March", "open", "2026-04-01"},
                      PeriodCase{"between January and March", "2026-01-01", "2026-04-01"},
                      PeriodCase{"from May 2024 to June 2024", "2024-05-01", "2024-07-01"},
                      PeriodCase{"between January March", "2026-01-01", "2026-04-01"},
                      PeriodCase{"during last week", "2026-12-07", "2026-12-14"},
                      PeriodCase{"17 May 2024", "2024-05-17", "2024-05-18"}));

INSTANTIATE_TEST_SUITE_P(
    Spanish, Periods,
    ::testing::Values(PeriodCase{"hoy", "2026-12-16", "2026-12-17"}, PeriodCase{"ayer", "2026-12-15", "2026-12-16"},
                      PeriodCase{"mañana", "2026-12-17", "2026-12-18"},
                      PeriodCase{"el mes pasado", "2026-11-01", "2026-12-01"},
                      PeriodCase{"el año pasado", "2025-01-01", "2026-01-01"},
                      PeriodCase{"este año", "2026-01-01", "2027-01-01"}, PeriodCase{"en 2024", "2024-01-01", "2025-01-01"},
                      PeriodCase{"desde marzo", "2026-03-01", "open"}, PeriodCase{"antes de 2023", "open", "2023-01-01"},
                      PeriodCase{"antes de ayer", "2026-12-14", "2026-12-15"},
                      PeriodCase{"hasta marzo", "open", "2026-04-01"},
                      PeriodCase{"entre enero y marzo", "2026-01-01", "2026-04-01"},
                      PeriodCase{"de enero a marzo de 2025", "2025-01-01", "2025-04-01"},
                      PeriodCase{"between 5 and 10 March 2024", "2024-03-05", "2024-03-11"}));

TEST(ReadPeriod, NoPeriodInOtherText) {
  for (const char* text : {"", "banana", "since banana", "between March", "entre marzo y banana", "before"}) {
    EXPECT_FALSE(ds::read_period(text, {.now = wheretest::reference_now()}).has_value()) << text;
  }
}

TEST(ReadPeriod, ReversedSpanIsNoPeriod) {
  EXPECT_FALSE(ds::read_period("between March 2025 and January 2025", {.now = wheretest::reference_now()}).has_value());
}

TEST(ReadPeriod, RelativeFlagAndGrain) {
  const auto last_year = ds::read_period("last year", {.now = wheretest::reference_now()});
  ASSERT_TRUE(last_year);
  EXPECT_TRUE(last_year->relative);
  EXPECT_EQ(last_year->grain, ds::DateGrain::year);
  const auto may = ds::read_period("since May 2024", {.now = wheretest::reference_now()});
  ASSERT_TRUE(may);
  EXPECT_FALSE(may->relative);
  EXPECT_EQ(may->grain, ds::DateGrain::month);
}

}  // namespace
