// The module's one reader of dates written by people: English and Spanish,
// absolute forms ("2024-05-17", "17/05/2024", "May 17, 2024", "17 de mayo de
// 2024", "10:30pm", a lone "2024" or "17") and expressions measured from a
// reference moment ("yesterday", "ayer", "hace 3 días", "in 2 weeks", "last
// monday", "el mes pasado", "next month").
//
// A reading is a point in time plus the finest unit the text named (its
// grain); period_of() turns it into the calendar span it designates, which is
// where readings of periods ("last year", "entre enero y marzo") plug in.
//
// Parts a text leaves out come from the reference moment: the year, month and
// day of "now" (the day clamped to the month's length), and midnight for the
// time of an absolute date. Relative expressions keep the time of "now"
// unless the text gives one. Time-zone marks (Z, UTC, +02:00) are read and
// dropped: readings are wall-clock times.
//
// read_period() reads the periods people name in asks: a reading's span, or
// one introduced by a period word ("since March", "between January and
// March", "antes de 2023").
//
// Also here: reading a date with one strptime-style format.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/value.h"

namespace zembrota::data_substrate {

enum class DateGrain { year, month, week, day, hour, minute, second };

// Where a weekday named on its own ("monday") falls.
enum class LoneWeekday {
  on_or_before_today,  // the most recent one, today included
  on_or_after_today,   // the coming one, today included
};

struct DateReadOptions {
  // Vocabularies to read with, in order of preference: the first that reads the
  // whole text wins (it also decides whether 3/4 is March 4 or 3 April). Empty
  // means every language the reader knows. An unknown code throws
  // UnknownDateLanguage.
  std::vector<std::string> languages = {"en", "es"};
  // Skip words that belong to no date instead of rejecting the text.
  bool fuzzy = false;
  // Read expressions measured from "now" (yesterday, hace 3 días, next month,
  // noon, ...). Without them only calendar forms are read.
  bool relative_expressions = true;
  LoneWeekday lone_weekday = LoneWeekday::on_or_before_today;
  // The reference moment; the current local time when absent.
  std::optional<hostkit::DateTime> now = std::nullopt;
};

struct DateReading {
  hostkit::DateTime when;
  DateGrain grain = DateGrain::day;
  // Measured from the reference moment rather than written out.
  bool relative = false;
  // A month (or a day of one) written without its year, which the reading
  // took from the reference moment ("in July"): records of many years may
  // mean that month of every year.
  bool year_assumed = false;
  // The vocabulary that read the text ("en", "es").
  std::string language;
};

// Half-open span [begin, end).
struct DatePeriod {
  hostkit::DateTime begin;
  hostkit::DateTime end;
};

class UnknownDateLanguage : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The date a text names, or no value when it names none (or names an
// impossible one: 31/02/2024, 25:00, a year beyond 9999).
std::optional<DateReading> read_date(std::string_view text, const DateReadOptions& options = {});

// The calendar span a reading designates: its year, month, ISO week (Monday
// first), day, hour, minute or second.
DatePeriod period_of(const DateReading& reading);

// A span of time named by a text, half-open [begin, end); an end is absent
// when the text leaves that side open ("since March", "before 2023").
struct DateRange {
  std::optional<hostkit::DateTime> begin;
  std::optional<hostkit::DateTime> end;
  // The grain of the reading(s) the span came from (the coarser one for
  // "between A and B").
  DateGrain grain = DateGrain::day;
  // Some part was measured from the reference moment.
  bool relative = false;
  std::string language;
  // A month of it was written without its year (see DateReading).
  bool year_assumed = false;
};

// The period a text names: anything read_date reads stands for its whole
// calendar span ("last year", "this month", "el mes pasado", "2024",
// "March", "yesterday"); besides, a date introduced by a period word:
//   in / during / en / durante X             -> [begin X, end X)
//   since / from / desde / a partir de X     -> [begin X, open)
//   after / despues de / tras X              -> [end X, open)
//   before / prior to / antes de X           -> (open, begin X)
//   until / till / up to / hasta X           -> (open, end X)
//   between X and Y / entre X y Y / from X to Y / de X a Y / desde X hasta Y
//                                             -> [begin X, end Y)
// No value when the text names no period, or when "between" names an empty
// or reversed span.
std::optional<DateRange> read_period(std::string_view text, const DateReadOptions& options = {});

// A period written at the end of a phrase of an ask ("placed in 2024",
// "contratados en 2020"): the longest run of trailing words that read_period
// reads. A run whose only date part is a number below 1000 ("top 5", "in 3")
// names a quantity far more often than a day, and is not taken.
struct TrailingPeriod {
  std::size_t first_word = 0;  // where the run starts in the words given
  DateRange range;
};
std::optional<TrailingPeriod> read_trailing_period(const std::vector<std::string>& words,
                                                   const DateReadOptions& options = {});

// True when the text holds words and every one of them only introduces or
// joins the parts of a date ("antes de", "de", "between", "of the"): such a
// text names no date of its own.
bool only_period_words(std::string_view text);

// The calendar unit a word names when an ask breaks figures down by period:
// a noun ("month", "meses", used with "per", "by", "each", "por", "cada") or
// an adjective or adverb that says it alone ("monthly", "mensuales").
enum class PeriodUnit { day, week, month, quarter, year };
struct PeriodUnitWord {
  PeriodUnit unit;
  bool adjective = false;
};
std::optional<PeriodUnitWord> read_period_unit(std::string_view word);
// "day", "week", "month", "quarter", "year".
std::string_view period_unit_name(PeriodUnit unit);

// The vocabularies to read an ask written in `locale` with: that language
// alone when the reader knows it, else every language it knows.
std::vector<std::string> date_languages_for(std::string_view locale);

// Language codes the reader has a vocabulary for.
const std::vector<std::string>& known_date_languages();

// The current local wall-clock time.
hostkit::DateTime current_local_time();

// Reads the whole of `text` with a strptime-style format (directives %Y %y %m
// %d %b %B %H %M %S %%; a blank in the format matches one or more blanks;
// letters match in any case) and returns the calendar date, or no value when
// the text does not match or names an impossible date.
std::optional<hostkit::Date> read_date_with_format(std::string_view text, std::string_view format);

// A day written in ISO form as stored values and statements write it:
// "2024-03-14", alone or followed by a time ("2024-03-14 09:30",
// "2024-03-14T09:30:15.250"). The calendar day, and whether a time
// follows; none for other text or a day the calendar does not have.
struct IsoDay {
  hostkit::Date day;
  bool with_time = false;
};
std::optional<IsoDay> read_iso_day(std::string_view text);

// A day written in another fixed form, its parts at fixed places:
// "14/03/2024" (also with "-" or "."), "03/14/2024", "20240314".
enum class TextDayOrder { DayMonthYear, MonthDayYear, CompactYearMonthDay };
// The day such a text writes in one of the two orders of a ten-letter form,
// or in the compact one: the parts, as numbers, when they fit the calendar's
// bounds of a day (1-31), a month (1-12) and a year (1000-2999).
struct TextDayParts {
  int first = 0, second = 0, year = 0;  // as written; for the compact form month and day
  bool compact = false;
};
std::optional<TextDayParts> read_text_day_parts(std::string_view text);

}  // namespace zembrota::data_substrate
