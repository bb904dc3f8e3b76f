/*
 * Checks how Value compares, orders and prints. Equality and order go by numeric value across
 * kinds, while null and text stay apart from numbers. The layout of dates and times is tested
 * through to_text and then, at its edges, through format_date and format_datetime.
 */
#include <gtest/gtest.h>

#include "hostkit/value.h"

using hostkit::Value;

TEST(Value, EqualityFollowsPythonNumbers) {
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_EQ(Value(true), Value(1));
  EXPECT_FALSE(Value("1") == Value(1));
  EXPECT_FALSE(Value() == Value(0));
}

TEST(Value, TextForms) {
  using namespace std::chrono;
  // A whole double keeps its ".0", so its text differs from that of the integer 3.
  EXPECT_EQ(Value(3.0).to_text(), "3.0");
  EXPECT_EQ(Value(0.1).to_text(), "0.1");
  EXPECT_EQ(Value(42).to_text(), "42");
  EXPECT_EQ(Value(hostkit::Date{year{2024} / 5 / 7}).to_text(), "2024-05-07");
  hostkit::DateTime t = local_days{year{2024} / 5 / 7} + hours{13} + minutes{4} + seconds{5};
  EXPECT_EQ(Value(t).to_text(), "2024-05-07 13:04:05");
}

TEST(Value, DateAndTimeTextsPadEachField) {
  using namespace std::chrono;
  struct Case {
    hostkit::Date date;
    const char* text;
  };
  // The sign counts towards the four-character year, so -44 gives "-044". The impossible 30
  // February is printed field by field, not moved into March.
  const Case dates[] = {{year{1} / 1 / 1, "0001-01-01"},      {year{999} / 12 / 31, "0999-12-31"},
                        {year{9999} / 12 / 31, "9999-12-31"}, {year{12345} / 6 / 7, "12345-06-07"},
                        {year{-44} / 3 / 15, "-044-03-15"},   {year{2023} / 2 / 30, "2023-02-30"}};
  for (const auto& c : dates) EXPECT_EQ(hostkit::format_date(c.date), c.text) << c.text;
  struct TimeCase {
    hostkit::DateTime time;
    const char* text;
  };
  const local_days day = local_days{year{2024} / 1 / 2};
  // A fraction appears only when non-zero, with six digits. The 1969 time is six hours before the
  // epoch, so the day must be rounded down.
  const TimeCase times[] = {{day, "2024-01-02 00:00:00"},
                            {day + hours{23} + minutes{59} + seconds{59}, "2024-01-02 23:59:59"},
                            {day + hours{7} + microseconds{1}, "2024-01-02 07:00:00.000001"},
                            {day + seconds{3} + microseconds{250000}, "2024-01-02 00:00:03.250000"},
                            {local_days{year{1969} / 12 / 31} + hours{18}, "1969-12-31 18:00:00"}};
  for (const auto& c : times) EXPECT_EQ(hostkit::format_datetime(c.time), c.text) << c.text;
}

TEST(Value, OrderPutsNullFirstAndComparesNumbersAcrossKinds) {
  EXPECT_LT(Value(), Value(-5));
  EXPECT_LT(Value(1), Value(1.5));
  EXPECT_LT(Value(2.5), Value(3));
  EXPECT_LT(Value(9), Value("a"));
}
