// The free-form date reader: calendar forms, relative expressions in English
// and Spanish, what parts left out are filled with, grains and periods, and
// the strptime-style format reader.
#include <gtest/gtest.h>

#include <chrono>

#include "modules/nlp/platform/data_substrate/dates.h"

namespace ds = zembrota::data_substrate;
using namespace std::chrono;

namespace {

// Builds a wall-clock time with no time zone conversion. The date is not validated, so callers
// must pass a day that exists in the month.
hostkit::DateTime at(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
  return hostkit::DateTime{local_days{year{y} / month{m} / day{d}}.time_since_epoch() + hours{hh} + minutes{mm} +
                           seconds{ss}};
}

// Wednesday 22 May 2024, 15:04.
const hostkit::DateTime kNow = at(2024, 5, 22, 15, 4);

// Turns a missing reading into "none", so that tables can hold success and failure in one string
// column. Grain, language and the relative flag are not shown and need checks of their own.
std::string show(const std::optional<ds::DateReading>& r) {
  return r ? hostkit::format_datetime(r->when) : "none";
}

// Reads against the fixed kNow, so results do not depend on the day the tests run. It overwrites
// any now that the caller set; a test that needs another moment calls ds::read_date directly, as
// the month-end test does.
std::optional<ds::DateReading> read(std::string_view text, ds::DateReadOptions options = {}) {
  options.now = kNow;
  return ds::read_date(text, options);
}

struct Case {
  const char* text;
  const char* expected;  // format_datetime or "none"
};

class ReadsNaturalLanguage : public ::testing::TestWithParam<Case> {};

// The suites below differ only in their rows. The text is added to the failure message because
// parameterised tests are otherwise told apart by index.
TEST_P(ReadsNaturalLanguage, InEnglishAndSpanish) {
  EXPECT_EQ(show(read(GetParam().text)), GetParam().expected) << GetParam().text;
}

// Parts left out come from kNow, except the time, which becomes midnight: "SEPTIEMBRE 2023" gives
// day 22, "2024" gives 22 May, and "10:30pm" gives today. A UTC offset is accepted but not
// applied, so 10:30:00+02:00 stays 10:30. In "17/05/2024" the 17 cannot be a month, so the
// day-first reading is taken even though English comes first.
INSTANTIATE_TEST_SUITE_P(
    Absolute, ReadsNaturalLanguage,
    ::testing::Values(Case{"17 de mayo de 2024", "2024-05-17 00:00:00"}, Case{"May 17, 2024", "2024-05-17 00:00:00"},
                      Case{"17 May 2024", "2024-05-17 00:00:00"}, Case{"el 17 de mayo", "2024-05-17 00:00:00"},
                      Case{"Miércoles, 5 de junio de 2024", "2024-06-05 00:00:00"},
                      Case{"SEPTIEMBRE 2023", "2023-09-22 00:00:00"}, Case{"2024-05-17", "2024-05-17 00:00:00"},
                      Case{"2024/05/17", "2024-05-17 00:00:00"}, Case{"20240517", "2024-05-17 00:00:00"},
                      Case{"2024-05-17T10:30:00", "2024-05-17 10:30:00"},
                      Case{"2024-05-17T10:30:00Z", "2024-05-17 10:30:00"},
                      Case{"2024-05-17 10:30:00+02:00", "2024-05-17 10:30:00"},
                      // The first language wins: English reads numbers month first.
                      Case{"3/4/2024", "2024-03-04 00:00:00"}, Case{"17/05/2024", "2024-05-17 00:00:00"},
                      Case{"05/2024", "2024-05-22 00:00:00"}, Case{"12-2024", "2024-12-22 00:00:00"},
                      Case{"July 4th, 2024 at 5pm", "2024-07-04 17:00:00"},
                      Case{"5 de junio a las 10:30 de la noche", "2024-06-05 22:30:00"},
                      Case{"10 de la mañana", "2024-05-22 10:00:00"}, Case{"10:30pm", "2024-05-22 22:30:00"},
                      Case{"12am", "2024-05-22 00:00:00"}, Case{"17", "2024-05-17 00:00:00"},
                      Case{"2024", "2024-05-22 00:00:00"}, Case{"may", "2024-05-22 00:00:00"},
                      Case{"February 2024", "2024-02-22 00:00:00"}, Case{"monday", "2024-05-20 00:00:00"},
                      Case{"wednesday", "2024-05-22 00:00:00"}, Case{"noon", "2024-05-22 12:00:00"}));

// Relative expressions move the date and keep the time of kNow, 15:04, unless a clock time is
// written: "yesterday at 5pm" gives 17:00. A weekday with "last" excludes today, so "last
// wednesday" goes back seven days to the 15th, while "last monday" is the 20th, two days ago.
// Hours and minutes shift the clock itself, as in 15:04 plus 30 minutes.
INSTANTIATE_TEST_SUITE_P(
    Relative, ReadsNaturalLanguage,
    ::testing::Values(Case{"now", "2024-05-22 15:04:00"}, Case{"today", "2024-05-22 15:04:00"},
                      Case{"yesterday", "2024-05-21 15:04:00"}, Case{"ayer", "2024-05-21 15:04:00"},
                      Case{"anteayer", "2024-05-20 15:04:00"}, Case{"the day before yesterday", "2024-05-20 15:04:00"},
                      Case{"mañana", "2024-05-23 15:04:00"}, Case{"pasado mañana", "2024-05-24 15:04:00"},
                      Case{"hace 3 días", "2024-05-19 15:04:00"}, Case{"hace un mes", "2024-04-22 15:04:00"},
                      Case{"hace 2 horas", "2024-05-22 13:04:00"}, Case{"3 days ago", "2024-05-19 15:04:00"},
                      Case{"a week ago", "2024-05-15 15:04:00"}, Case{"in 2 weeks", "2024-06-05 15:04:00"},
                      Case{"dentro de 30 minutos", "2024-05-22 15:34:00"},
                      Case{"last monday", "2024-05-20 15:04:00"}, Case{"next monday", "2024-05-27 15:04:00"},
                      Case{"last wednesday", "2024-05-15 15:04:00"}, Case{"el lunes pasado", "2024-05-20 15:04:00"},
                      Case{"el próximo viernes", "2024-05-24 15:04:00"}, Case{"next month", "2024-06-22 15:04:00"},
                      Case{"el mes pasado", "2024-04-22 15:04:00"}, Case{"la semana que viene", "2024-05-29 15:04:00"},
                      Case{"el año pasado", "2023-05-22 15:04:00"}, Case{"last year", "2023-05-22 15:04:00"},
                      Case{"yesterday at 5pm", "2024-05-21 17:00:00"}, Case{"ayer a las 17:30", "2024-05-21 17:30:00"},
                      Case{"mañana a las 9", "2024-05-23 09:00:00"}));

// Impossible dates are refused, not rolled over: 31 February does not become 2 March.
// Contradictory or surplus parts also fail, such as two years, two months or four numbers. The
// twenty-digit number is too large for a signed 64-bit integer and must still end as "none". In
// "ventas de mayo" the unknown first word is enough to reject the month.
INSTANTIATE_TEST_SUITE_P(
    NoDate, ReadsNaturalLanguage,
    ::testing::Values(Case{"hello", "none"}, Case{"show me the customers", "none"}, Case{"ventas de mayo", "none"},
                      Case{"", "none"}, Case{"   ", "none"}, Case{"the", "none"}, Case{"31/02/2024", "none"},
                      Case{"2024-13-01", "none"}, Case{"25:00", "none"}, Case{"0", "none"}, Case{"99999", "none"},
                      Case{"12345678901234567890", "none"}, Case{"2024 2025", "none"}, Case{"1 2 3 4", "none"},
                      Case{"May June", "none"}, Case{"yesterday tomorrow", "none"},
                      // A relative expression does not mix with a written date.
                      Case{"yesterday 2024", "none"}));

TEST(ReadDate, MonthEndClampsLeftOutDay) {
  ds::DateReadOptions options;
  // Day 31 does not exist in the target months, so it shrinks to their last day: 29 in February
  // 2024, a leap year, and 30 in November 2023. The bare month name resets the time to midnight,
  // while the relative forms keep 08:00.
  options.now = at(2024, 1, 31, 8, 0);
  EXPECT_EQ(show(ds::read_date("February", options)), "2024-02-29 00:00:00");
  EXPECT_EQ(show(ds::read_date("next month", options)), "2024-02-29 08:00:00");
  EXPECT_EQ(show(ds::read_date("hace 2 meses", options)), "2023-11-30 08:00:00");
}

TEST(ReadDate, TwoDigitYearsFallWithinFiftyYearsOfNow) {
  EXPECT_EQ(show(read("May 17 24")), "2024-05-17 00:00:00");
  // 45 is too large for a day, so it is read as a year, with day and month from now. 2045 lies 21
  // years ahead and is kept.
  EXPECT_EQ(show(read("45")), "2045-05-22 00:00:00");
  // 2080 would lie 56 years ahead of 2024, so the century drops to 1980, 44 years back.
  EXPECT_EQ(show(read("1/2/80")), "1980-01-02 00:00:00");
}

TEST(ReadDate, LanguageOrderDecidesNumericOrder) {
  // The same text yields 3 April or 4 March depending only on which language is listed first.
  EXPECT_EQ(show(read("3/4/2024", {.languages = {"es", "en"}})), "2024-04-03 00:00:00");
  EXPECT_EQ(show(read("3/4/2024", {.languages = {"en", "es"}})), "2024-03-04 00:00:00");
  // A first number above 12 can only be the day.
  EXPECT_EQ(show(read("13/4/2024", {.languages = {"en"}})), "2024-04-13 00:00:00");
  // The default languages include both. "mayo" is not an English word, so the reading comes from
  // Spanish, and the result reports the language that succeeded.
  auto spanish = read("17 de mayo de 2024");
  ASSERT_TRUE(spanish);
  EXPECT_EQ(spanish->language, "es");
}

TEST(ReadDate, EmptyLanguageListMeansEveryKnownLanguage) {
  EXPECT_EQ(show(read("ayer", {.languages = {}})), "2024-05-21 15:04:00");
  EXPECT_EQ(show(read("yesterday", {.languages = {}})), "2024-05-21 15:04:00");
}

TEST(ReadDate, UnknownLanguageThrows) {
  EXPECT_THROW(read("2024-05-17", {.languages = {"xx"}}), ds::UnknownDateLanguage);
  // The unknown name throws even though "en" stands before it and could read this text, so the
  // whole list is checked and not just the languages that get used.
  EXPECT_THROW(read("2024-05-17", {.languages = {"en", "fr"}}), ds::UnknownDateLanguage);
}

TEST(ReadDate, OnlyTheChosenVocabularyIsUsed) {
  // A text whose words belong to a language outside the list gives no reading; there is no
  // fallback to the other vocabulary.
  EXPECT_EQ(show(read("17 de mayo de 2024", {.languages = {"en"}})), "none");
  EXPECT_EQ(show(read("yesterday", {.languages = {"es"}})), "none");
  // ISO date-times read in every language.
  EXPECT_EQ(show(read("2024-05-17T10:30", {.languages = {"es"}})), "2024-05-17 10:30:00");
}

TEST(ReadDate, FuzzySkipsWordsOutsideTheDate) {
  EXPECT_EQ(show(read("orders of May 2024")), "none");
  // Skipping "orders" and "of" leaves a month and a year, and the missing day is filled with 22 as
  // usual. Fuzzy reading still needs some date part, as the last check shows.
  EXPECT_EQ(show(read("orders of May 2024", {.fuzzy = true})), "2024-05-22 00:00:00");
  EXPECT_EQ(show(read("pedidos del 17 de mayo de 2024", {.fuzzy = true})), "2024-05-17 00:00:00");
  EXPECT_EQ(show(read("just some words", {.fuzzy = true})), "none");
}

TEST(ReadDate, CalendarOnlyReadingRejectsRelativeWords) {
  // With relative expressions off, words such as "yesterday" count as unknown instead of being
  // ignored, so the whole text fails.
  ds::DateReadOptions calendar{.languages = {"en"}, .relative_expressions = false};
  EXPECT_EQ(show(read("yesterday", calendar)), "none");
  EXPECT_EQ(show(read("next month", calendar)), "none");
  EXPECT_EQ(show(read("2024-05-17", calendar)), "2024-05-17 00:00:00");
  // The free-form clock reading: five o'clock, not five hours from now.
  EXPECT_EQ(show(read("5 hours", calendar)), "2024-05-22 05:00:00");
}

TEST(ReadDate, LoneWeekdayDirection) {
  // Wednesday the 22nd: the Monday before, or the coming one; today counts.
  EXPECT_EQ(show(read("monday", {.lone_weekday = ds::LoneWeekday::on_or_before_today})), "2024-05-20 00:00:00");
  EXPECT_EQ(show(read("monday", {.lone_weekday = ds::LoneWeekday::on_or_after_today})), "2024-05-27 00:00:00");
  // Today satisfies the direction, so the result is the 22nd and not the 29th. This differs from
  // "last wednesday", which skips today.
  EXPECT_EQ(show(read("wednesday", {.lone_weekday = ds::LoneWeekday::on_or_after_today})), "2024-05-22 00:00:00");
}

TEST(ReadDate, GrainAndRelativeFlag) {
  // The grain is the finest unit that the text names, not the precision of the resulting time:
  // "May 2024" is a month although its reading carries day 22. The relative flag tells whether the
  // text was resolved by moving from now.
  struct G {
    const char* text;
    ds::DateGrain grain;
    bool relative;
  };
  for (const G& g : {G{"2024", ds::DateGrain::year, false}, G{"May 2024", ds::DateGrain::month, false},
                     G{"17 May 2024", ds::DateGrain::day, false}, G{"10am", ds::DateGrain::hour, false},
                     G{"10:30", ds::DateGrain::minute, false}, G{"10:30:15", ds::DateGrain::second, false},
                     G{"last year", ds::DateGrain::year, true}, G{"el mes pasado", ds::DateGrain::month, true},
                     G{"last week", ds::DateGrain::week, true}, G{"ayer", ds::DateGrain::day, true},
                     G{"hace 2 horas", ds::DateGrain::hour, true}, G{"now", ds::DateGrain::second, true}}) {
    auto r = read(g.text);
    // Ends the test on a missing reading, because the checks below dereference it.
    ASSERT_TRUE(r) << g.text;
    EXPECT_EQ(r->grain, g.grain) << g.text;
    EXPECT_EQ(r->relative, g.relative) << g.text;
  }
}

TEST(PeriodOf, SpansTheCalendarUnitOfTheReading) {
  struct P {
    const char* text;
    const char* begin;
    const char* end;
  };
  // Periods are half open: end is the first moment after the unit, so December 2024 ends at 1
  // January 2025. "last week" reads as Wednesday 15 May and widens to Monday the 13th up to Monday
  // the 20th. A written clock time narrows the unit, so "ayer a las 17:30" covers one minute
  // instead of the day.
  for (const P& p : {P{"last year", "2023-01-01 00:00:00", "2024-01-01 00:00:00"},
                     P{"el mes pasado", "2024-04-01 00:00:00", "2024-05-01 00:00:00"},
                     P{"December 2024", "2024-12-01 00:00:00", "2025-01-01 00:00:00"},
                     P{"last week", "2024-05-13 00:00:00", "2024-05-20 00:00:00"},
                     P{"ayer", "2024-05-21 00:00:00", "2024-05-22 00:00:00"},
                     P{"ayer a las 17:30", "2024-05-21 17:30:00", "2024-05-21 17:31:00"},
                     P{"10am", "2024-05-22 10:00:00", "2024-05-22 11:00:00"}}) {
    auto r = read(p.text);
    ASSERT_TRUE(r) << p.text;
    auto period = ds::period_of(*r);
    EXPECT_EQ(hostkit::format_datetime(period.begin), p.begin) << p.text;
    EXPECT_EQ(hostkit::format_datetime(period.end), p.end) << p.text;
  }
}

TEST(KnownDateLanguages, EnglishAndSpanish) {
  // The order is part of the check, not just the membership.
  EXPECT_EQ(ds::known_date_languages(), (std::vector<std::string>{"en", "es"}));
}

TEST(ReadDateWithFormat, ReadsWholeTextOnly) {
  struct F {
    const char* text;
    const char* format;
    const char* expected;
  };
  // Text left over after the format, or format left over after the text, means no date. A day that
  // the format lacks becomes 1, not today's, so "2024-05" gives 1 May. In "2024517" the month
  // takes only the 5, as 51 is no month, and 17 is left for the day. A blank in the format matches
  // one or more blanks but not none. %Y demands four digits, while %y turns 24 into 2024.
  for (const F& f : {F{"2024-05-17", "%Y-%m-%d", "2024-05-17"}, F{"2024-5-7", "%Y-%m-%d", "2024-05-07"},
                     F{"2024-05-17 10:30", "%Y-%m-%d", "none"}, F{"2024-05", "%Y-%m-%d", "none"},
                     F{"2024-05", "%Y-%m", "2024-05-01"}, F{"05-2024", "%m-%Y", "2024-05-01"},
                     F{"3/4/2024", "%d/%m/%Y", "2024-04-03"}, F{"3/4/2024", "%m/%d/%Y", "2024-03-04"},
                     F{"31/02/2024", "%d/%m/%Y", "none"}, F{"17 may 2024", "%d %b %Y", "2024-05-17"},
                     F{"17 MAY 2024", "%d %b %Y", "2024-05-17"}, F{"17 September 2024", "%d %B %Y", "2024-09-17"},
                     F{"17 Sept 2024", "%d %b %Y", "none"}, F{"May 17, 2024", "%b %d, %Y", "2024-05-17"},
                     F{"May 17,   2024", "%b %d, %Y", "2024-05-17"}, F{"May 17,2024", "%b %d, %Y", "none"},
                     F{"24-05-17", "%Y-%m-%d", "none"}, F{"24-05-17", "%y-%m-%d", "2024-05-17"},
                     F{"2024517", "%Y%m%d", "2024-05-17"}, F{"", "%Y-%m-%d", "none"}}) {
    auto date = ds::read_date_with_format(f.text, f.format);
    EXPECT_EQ(date ? hostkit::format_date(*date) : "none", f.expected) << f.text << " with " << f.format;
  }
}

// Days written as stored values and statements write them: the day, and
// whether a time follows it.
TEST(ReadIsoDay, TheDayAndWhetherATimeFollows) {
  struct F {
    const char* text;
    const char* expected;  // day, "+time" when one follows, or "none"
  };
  // This reader is stricter than the format reader: month, day and hour need two digits, hour 24
  // is refused, and a malformed time or trailing text rejects the day as well. Seconds and their
  // fraction are optional. 29 February passes for 2024 but not for 2023.
  for (const F& f : {F{"2024-03-14", "2024-03-14"}, F{"2024-03-14 09:30", "2024-03-14+time"},
                     F{"2024-03-14T09:30:15", "2024-03-14+time"}, F{"2024-03-14T09:30:15.250", "2024-03-14+time"},
                     F{"2024-02-29", "2024-02-29"}, F{"2023-02-29", "none"}, F{"2024-04-31", "none"},
                     F{"2024-13-01", "none"}, F{"2024-3-14", "none"}, F{"2024-03-14 9:30", "none"},
                     F{"2024-03-14 24:00", "none"}, F{"2024-03-14 09:30 extra", "none"}, F{"14/03/2024", "none"},
                     F{"", "none"}}) {
    const auto day = ds::read_iso_day(f.text);
    // Folds the day and the flag into one string. The time itself is not compared, only whether
    // one was present.
    const std::string got = day ? hostkit::format_date(day->day) + (day->with_time ? "+time" : "") : "none";
    EXPECT_EQ(got, f.expected) << f.text;
  }
}

}  // namespace
