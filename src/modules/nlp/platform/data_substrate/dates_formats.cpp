// Reading a date with one strptime-style format. Each directive accepts the
// same digit patterns as the C-library convention used by the stored formats
// ("%d" takes 1..31 with or without a leading zero, "%Y" exactly four digits,
// "%b"/"%B" English month names in any case); the whole text must be read.
// Where a directive could take one or two digits, the longer reading is tried
// first and the shorter one when the rest of the text does not fit.
#include <cctype>
#include <chrono>

#include "modules/nlp/platform/data_substrate/dates.h"

namespace zembrota::data_substrate {
namespace {

struct Fields {
  int year = 1900;
  int month = 1;
  int day = 1;
};

const char* const kMonthNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                   "july",    "august",   "september", "october", "november", "december"};

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// A way a directive can read the text at some position: characters taken and
// the number (or month) read.
struct Take {
  std::size_t length;
  int value;
};

// Candidates for a numeric directive, in the order the patterns are tried.
std::vector<Take> numeric_takes(std::string_view rest, char directive) {
  auto digit = [&](std::size_t i) { return i < rest.size() && is_digit(rest[i]); };
  auto num = [&](std::size_t from, std::size_t n) {
    int v = 0;
    for (std::size_t i = from; i < from + n; ++i) v = v * 10 + (rest[i] - '0');
    return v;
  };
  std::vector<Take> takes;
  switch (directive) {
    case 'Y':
      if (digit(0) && digit(1) && digit(2) && digit(3)) takes.push_back({4, num(0, 4)});
      break;
    case 'y':
      if (digit(0) && digit(1)) {
        int yy = num(0, 2);
        takes.push_back({2, yy < 69 ? 2000 + yy : 1900 + yy});
      }
      break;
    case 'm':
    case 'd':
    case 'H':
    case 'M':
    case 'S': {
      int max = directive == 'm' ? 12 : directive == 'd' ? 31 : directive == 'H' ? 23 : directive == 'M' ? 59 : 61;
      int min = (directive == 'm' || directive == 'd') ? 1 : 0;
      if (digit(0) && digit(1) && num(0, 2) >= min && num(0, 2) <= max) takes.push_back({2, num(0, 2)});
      if (digit(0) && num(0, 1) >= min) takes.push_back({1, num(0, 1)});
      if (directive == 'd' && !rest.empty() && rest[0] == ' ' && digit(1) && num(1, 1) >= 1)
        takes.push_back({2, num(1, 1)});
      break;
    }
    default: break;
  }
  return takes;
}

std::vector<Take> month_name_takes(std::string_view rest, bool full) {
  std::vector<Take> takes;
  for (int m = 0; m < 12; ++m) {
    std::string_view name = kMonthNames[m];
    if (!full) name = name.substr(0, 3);
    if (rest.size() < name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = lower(rest[i]) == name[i];
    if (same) takes.push_back({name.size(), m + 1});
  }
  return takes;
}

bool match(std::string_view text, std::string_view format, Fields& fields) {
  if (format.empty()) return text.empty();
  if (is_blank(format[0])) {
    std::size_t f = 0;
    while (f < format.size() && is_blank(format[f])) ++f;
    std::size_t t = 0;
    while (t < text.size() && is_blank(text[t])) ++t;
    if (t == 0) return false;
    // One or more blanks; fewer than all of them when the rest needs one
    // (a %d read as " 5").
    for (std::size_t n = t; n >= 1; --n) {
      if (match(text.substr(n), format.substr(f), fields)) return true;
    }
    return false;
  }
  if (format[0] == '%' && format.size() >= 2 && format[1] != '%') {
    char directive = format[1];
    std::vector<Take> takes = (directive == 'b' || directive == 'B') ? month_name_takes(text, directive == 'B')
                                                                     : numeric_takes(text, directive);
    for (const Take& take : takes) {
      Fields attempt = fields;
      if (directive == 'Y' || directive == 'y') attempt.year = take.value;
      if (directive == 'm' || directive == 'b' || directive == 'B') attempt.month = take.value;
      if (directive == 'd') attempt.day = take.value;
      if (match(text.substr(take.length), format.substr(2), attempt)) {
        fields = attempt;
        return true;
      }
    }
    return false;
  }
  std::size_t literal = (format[0] == '%') ? 2 : 1;  // "%%" stands for '%'
  char expected = format[literal - 1];
  if (text.empty() || lower(text[0]) != lower(expected)) return false;
  return match(text.substr(1), format.substr(literal), fields);
}

}  // namespace

std::optional<hostkit::Date> read_date_with_format(std::string_view text, std::string_view format) {
  Fields fields;
  if (!match(text, format, fields)) return std::nullopt;
  using namespace std::chrono;
  year_month_day date{year{fields.year}, month{static_cast<unsigned>(fields.month)},
                      day{static_cast<unsigned>(fields.day)}};
  if (!date.ok() || fields.year < 1) return std::nullopt;
  return date;
}

namespace {

// The number the `n` digits at `from` write, or -1.
int digits_at(std::string_view text, std::size_t from, std::size_t n) {
  if (text.size() < from + n) return -1;
  int value = 0;
  for (std::size_t i = from; i < from + n; ++i) {
    if (!is_digit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// " 09:30", "T09:30:15", "T09:30:15.250" after the day: the whole rest.
bool is_iso_time(std::string_view rest) {
  if (rest.size() < 6 || (rest[0] != ' ' && rest[0] != 'T') || rest[3] != ':') return false;
  const int hour = digits_at(rest, 1, 2), minute = digits_at(rest, 4, 2);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
  std::size_t at = 6;
  if (at < rest.size() && rest[at] == ':') {
    if (digits_at(rest, at + 1, 2) < 0) return false;
    at += 3;
    if (at < rest.size() && rest[at] == '.')
      for (++at; at < rest.size() && is_digit(rest[at]); ++at) {
      }
  }
  return at == rest.size();
}

}  // namespace

std::optional<IsoDay> read_iso_day(std::string_view text) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int year = digits_at(text, 0, 4), month = digits_at(text, 5, 2), day = digits_at(text, 8, 2);
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  const hostkit::Date date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;
  if (text.size() == 10) return IsoDay{date, false};
  if (!is_iso_time(text.substr(10))) return std::nullopt;
  return IsoDay{date, true};
}

std::optional<TextDayParts> read_text_day_parts(std::string_view text) {
  const auto a_year = [](int year) { return year >= 1000 && year <= 2999; };
  if (text.size() == 8) {
    const int year = digits_at(text, 0, 4), month = digits_at(text, 4, 2), day = digits_at(text, 6, 2);
    if (!a_year(year) || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return TextDayParts{.first = month, .second = day, .year = year, .compact = true};
  }
  if (text.size() != 10 || text[2] != text[5] || (text[2] != '/' && text[2] != '-' && text[2] != '.'))
    return std::nullopt;
  const int first = digits_at(text, 0, 2), second = digits_at(text, 3, 2), year = digits_at(text, 6, 4);
  if (!a_year(year) || first < 1 || second < 1 || first > 31 || second > 31 || (first > 12 && second > 12))
    return std::nullopt;
  return TextDayParts{.first = first, .second = second, .year = year};
}

}  // namespace zembrota::data_substrate
