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
                      // "on or" / "in or" keeps the named day or year itself
                      PeriodCase{"on or after 16 June 2024", "2024-06-16", "open"},
                      PeriodCase{"on or before 16 June 2024", "open", "2024-06-17"},
                      PeriodCase{"in or after 2023", "2023-01-01", "open"},
                      PeriodCase{"in or before 2023", "open", "2024-01-01"},
                      PeriodCase{"between January and March", "2026-01-01", "2026-04-01"},
                      PeriodCase{"from May 2024 to June 2024", "2024-05-01", "2024-07-01"},
                      PeriodCase{"between January March", "2026-01-01", "2026-04-01"},
                      PeriodCase{"during last week", "2026-12-07", "2026-12-14"},
                      PeriodCase{"17 May 2024", "2024-05-17", "2024-05-18"},
                      // "from" alone says where records come from; "on" or
                      // "onwards" after it opens the period
                      PeriodCase{"from January 2024", "2024-01-01", "2024-02-01"},
                      PeriodCase{"from 2023", "2023-01-01", "2024-01-01"},
                      PeriodCase{"from March 2024 onwards", "2024-03-01", "open"},
                      PeriodCase{"from 2024 on", "2024-01-01", "open"}));

INSTANTIATE_TEST_SUITE_P(
    Spanish, Periods,
    ::testing::Values(PeriodCase{"hoy", "2026-12-16", "2026-12-17"}, PeriodCase{"ayer", "2026-12-15", "2026-12-16"},
                      PeriodCase{"mañana", "2026-12-17", "2026-12-18"},
                      PeriodCase{"el mes pasado", "2026-11-01", "2026-12-01"},
                      PeriodCase{"el año pasado", "2025-01-01", "2026-01-01"},
                      PeriodCase{"este año", "2026-01-01", "2027-01-01"}, PeriodCase{"en 2024", "2024-01-01", "2025-01-01"},
                      PeriodCase{"desde marzo", "2026-03-01", "open"}, PeriodCase{"antes de 2023", "open", "2023-01-01"},
                      PeriodCase{"antes de ayer", "2026-12-14", "2026-12-15"},
                      // the article joined to "de"
                      PeriodCase{"antes del 2023", "open", "2023-01-01"},
                      PeriodCase{"después del 2023", "2024-01-01", "open"},
                      PeriodCase{"a partir del 1 de junio de 2024", "2024-06-01", "open"},
                      PeriodCase{"hasta marzo", "open", "2026-04-01"},
                      PeriodCase{"entre enero y marzo", "2026-01-01", "2026-04-01"},
                      PeriodCase{"de enero a marzo de 2025", "2025-01-01", "2025-04-01"},
                      PeriodCase{"between 5 and 10 March 2024", "2024-03-05", "2024-03-11"},
                      PeriodCase{"desde marzo de 2024 en adelante", "2024-03-01", "open"}));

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

// A month written without its year takes the reference year, and says so;
// an end of a span takes the year the other end writes.
TEST(ReadPeriod, YearTakenFromTheReferenceMoment) {
  struct Case {
    const char* text;
    bool year_assumed;
  };
  for (const Case& c : {Case{"in July", true}, Case{"since March", true}, Case{"en agosto", true},
                        Case{"between May and June", true}, Case{"on March 5", true},
                        Case{"in July 2024", false}, Case{"from May to July 2024", false},
                        Case{"de enero a marzo de 2025", false}, Case{"in 2023", false},
                        Case{"last month", false}, Case{"before 2019", false}}) {
    const auto range = ds::read_period(c.text, {.now = wheretest::reference_now()});
    ASSERT_TRUE(range.has_value()) << c.text;
    EXPECT_EQ(range->year_assumed, c.year_assumed) << c.text;
  }
}

// ---- a period at the end of a phrase of an ask

struct TrailingCase {
  std::vector<std::string> words;
  std::size_t first_word;
  const char* begin;
  const char* end;
};

void PrintTo(const TrailingCase& c, std::ostream* os) {
  for (const auto& w : c.words) *os << w << " ";
}

class TrailingPeriods : public ::testing::TestWithParam<TrailingCase> {};

TEST_P(TrailingPeriods, LongestTrailingRunThatReads) {
  const TrailingCase& c = GetParam();
  const auto found = ds::read_trailing_period(c.words, {.now = wheretest::reference_now()});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->first_word, c.first_word);
  EXPECT_EQ(day_or_open(found->range.begin), c.begin);
  EXPECT_EQ(day_or_open(found->range.end), c.end);
}

INSTANTIATE_TEST_SUITE_P(
    AskPhrases, TrailingPeriods,
    ::testing::Values(TrailingCase{{"placed", "in", "2024"}, 1, "2024-01-01", "2025-01-01"},
                      TrailingCase{{"how", "in", "2024"}, 1, "2024-01-01", "2025-01-01"},
                      TrailingCase{{"signed", "up", "since", "2024"}, 2, "2024-01-01", "open"},
                      TrailingCase{{"due", "before", "2024-06-01"}, 1, "open", "2024-06-01"},
                      TrailingCase{{"shipped", "last", "year"}, 1, "2025-01-01", "2026-01-01"},
                      TrailingCase{{"pedidos", "de", "marzo", "de", "2024"}, 1, "2024-03-01", "2024-04-01"},
                      TrailingCase{{"contratados", "entre", "enero", "y", "marzo"}, 1, "2026-01-01", "2026-04-01"},
                      TrailingCase{{"facturas", "del", "a\xc3\xb1o", "pasado"}, 1, "2025-01-01", "2026-01-01"},
                      TrailingCase{{"2024"}, 0, "2024-01-01", "2025-01-01"},
                      TrailingCase{{"paid", "in", "03.2024"}, 1, "2024-03-01", "2024-04-01"},
                      // Runs written with every kind of date word: span and
                      // period words, relative phrases, clock words, ISO times.
                      TrailingCase{{"orders", "from", "january", "to", "march", "2024"}, 1, "2024-01-01", "2024-04-01"},
                      TrailingCase{{"pedidos", "a", "partir", "de", "enero", "de", "2025"}, 1, "2025-01-01", "open"},
                      TrailingCase{{"ventas", "de", "hace", "3", "meses"}, 1, "2026-09-01", "2026-10-01"},
                      TrailingCase{{"llamadas", "despu\xc3\xa9s", "de", "2023"}, 1, "2024-01-01", "open"},
                      TrailingCase{{"shipped", "since", "last", "monday"}, 1, "2026-12-14", "open"},
                      TrailingCase{{"logged", "at", "2024-05-17T10:30"}, 1, "2024-05-17", "2024-05-17"},
                      TrailingCase{{"citas", "a", "las", "5", "de", "la", "tarde", "del", "17", "de", "mayo"}, 1,
                                   "2026-05-17", "2026-05-17"},
                      TrailingCase{{"orders", "of", "the", "17th", "of", "may", "2024"}, 1, "2024-05-17", "2024-05-18"},
                      TrailingCase{{"pedidos", "del", "lunes", "pasado"}, 1, "2026-12-14", "2026-12-15"},
                      TrailingCase{{"orders", "placed", "two", "weeks", "ago"}, 2, "2026-11-30", "2026-12-07"},
                      TrailingCase{{"pedidos", "entre", "el", "1", "de", "enero", "y", "el", "15", "de", "marzo", "de", "2024"},
                                   1, "2024-01-01", "2024-03-16"},
                      // A word no date is written with ends what can be read.
                      TrailingCase{{"hired", "in", "2020", "customers", "2021"}, 4, "2021-01-01", "2022-01-01"}));

// A number below 1000 is a quantity ("top 5", "more than 17") far more often
// than a day of the current month, and a decimal number is one too.
TEST(ReadTrailingPeriod, SmallNumbersAreNoPeriod) {
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"top", "5"}, {"more", "than", "17"}, {"in", "3"}, {"between", "5", "and", "10"}, {"17"}, {}, {"banana"},
           // A decimal number is a measure, not a month and a short year.
           {"taller", "than", "1.85"}, {"m\xc3\xa1s", "de", "2,75"}, {"over", "3.5"},
           // A number with its sign is a measure below or above zero, not
           // a day of the month after a dash.
           {"stored", "at", "-18"}, {"below", "-5"}, {"-18"}, {"at", "+4"}, {"under", "\xe2\x88\x92" "20"}}) {
    EXPECT_FALSE(ds::read_trailing_period(words, {.now = wheretest::reference_now()}).has_value())
        << (words.empty() ? "" : words.back());
  }
}

// An ask's language picks the vocabulary; a language the reader lacks
// leaves every vocabulary on.
TEST(DateLanguages, TheAsksLanguageWhenKnown) {
  EXPECT_EQ(ds::date_languages_for("es"), std::vector<std::string>{"es"});
  EXPECT_EQ(ds::date_languages_for("en"), std::vector<std::string>{"en"});
  EXPECT_TRUE(ds::date_languages_for("fr").empty());
  EXPECT_TRUE(ds::read_period("marzo de 2024", {.languages = ds::date_languages_for("fr")}).has_value());
}

TEST(OnlyPeriodWords, WordsThatNameNoDateOfTheirOwn) {
  for (const char* text : {"de", "antes de", "between", "of the", "a partir de", "y"})
    EXPECT_TRUE(ds::only_period_words(text)) << text;
  for (const char* text : {"", "junio", "de 2022", "last year", "banana", "2024", "-"})
    EXPECT_FALSE(ds::only_period_words(text)) << text;
}

}  // namespace
