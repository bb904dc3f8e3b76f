/*
 * Turns cells into text and compares them. Date-times are built on the date text, and both write
 * their digits in place through one helper. Equality and ordering treat truth values, integers and
 * reals as one family of numbers, going through number() only when a real takes part; other kinds
 * are compared by value only within their own kind.
 */
#include "hostkit/value.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace hostkit {

double Value::number() const {
  switch (kind()) {
    case Kind::Bool: return as_bool() ? 1.0 : 0.0;
    case Kind::Int: return static_cast<double>(as_int());
    case Kind::Real: return as_real();
    default: return 0.0;
  }
}

namespace {

// Writes `value` (below 10^width) as `width` digits, zeros first, ending at `end`.
void put_digits(char* end, unsigned long long value, int width) {
  // Fills from the right: 7 in width 2 writes "7", then "0" before it. Digits beyond the width
  // would be dropped, so callers must check the range first.
  for (int i = 0; i < width; ++i, value /= 10) *--end = static_cast<char>('0' + value % 10);
}

}  // namespace

std::string format_date(Date d) {
  // Dates of the years 0-9999 (all a database holds) are written digit by
  // digit: a result of thousands of dates is formatted cell by cell.
  const int year = static_cast<int>(d.year());
  const unsigned month = static_cast<unsigned>(d.month()), day = static_cast<unsigned>(d.day());
  // Anything that does not fit the ten-character layout goes through fmt, which widens as needed:
  // year 12024 gives an eleven-character date.
  if (year < 0 || year > 9999 || month > 99 || day > 99)
    return fmt::format("{:04d}-{:02d}-{:02d}", year, month, day);
  std::string out(10, '-');
  put_digits(out.data() + 4, static_cast<unsigned>(year), 4);
  put_digits(out.data() + 7, month, 2);
  put_digits(out.data() + 10, day, 2);
  return out;
}

std::string format_datetime(DateTime t) {
  using namespace std::chrono;
  // floor rounds down even before 1970, so the time of day is never negative: one microsecond
  // before the epoch is 1969-12-31 23:59:59.999999.
  auto day = floor<days>(t);
  hh_mm_ss<microseconds> hms{t - day};
  std::string out = format_date(year_month_day{day});
  // The time of day is below 24 hours: two digits each, and six for the
  // microseconds when there are any.
  const auto micros = static_cast<unsigned long long>(hms.subseconds().count());
  // The date's real length is used because years outside 0-9999 may take more than ten characters.
  const std::size_t at = out.size();
  // Filling with ':' puts the separators in place; only the space, the digits and the '.' are
  // written over it. The added length is 9 for " HH:MM:SS" and 16 with ".ffffff".
  out.resize(at + (micros != 0 ? 16 : 9), ':');
  char* p = out.data() + at;
  p[0] = ' ';
  put_digits(p + 3, static_cast<unsigned long long>(hms.hours().count()), 2);
  put_digits(p + 6, static_cast<unsigned long long>(hms.minutes().count()), 2);
  put_digits(p + 9, static_cast<unsigned long long>(hms.seconds().count()), 2);
  if (micros != 0) {
    p[9] = '.';
    put_digits(p + 16, micros, 6);
  }
  return out;
}

static std::string real_text(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d);
  std::string s(buf, res.ptr);
  // Shortest round-trip form; whole numbers keep a ".0" as in Python.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

std::string Value::to_text() const {
  switch (kind()) {
    case Kind::Null: return "";
    case Kind::Bool: return as_bool() ? "True" : "False";
    case Kind::Int: return std::to_string(as_int());
    case Kind::Real: return real_text(as_real());
    case Kind::Text: return as_text();
    case Kind::Date: return format_date(as_date());
    case Kind::DateTime: return format_datetime(as_datetime());
  }
  return "";
}

static int kind_rank(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return 0;
    // One shared rank makes these three compare by value instead of by kind. The numbers returned
    // here are the case labels in operator<, so change both together.
    case Value::Kind::Bool:
    case Value::Kind::Int:
    case Value::Kind::Real: return 1;
    case Value::Kind::Text: return 2;
    case Value::Kind::Date: return 3;
    case Value::Kind::DateTime: return 4;
  }
  return 5;
}

bool operator==(const Value& a, const Value& b) {
  if (a.is_number() && b.is_number()) {
    if (a.is_real() || b.is_real()) return a.number() == b.number();
    // Without a real the comparison stays in 64-bit integers, so large values such as 2^53 and
    // 2^53 + 1 remain distinct; as doubles they would be equal.
    auto ai = a.is_bool() ? std::int64_t{a.as_bool()} : a.as_int();
    auto bi = b.is_bool() ? std::int64_t{b.as_bool()} : b.as_int();
    return ai == bi;
  }
  // The variants are equal only if they hold the same alternative with equal values, so two nulls
  // are equal and the text "1" differs from the number 1.
  return a.v_ == b.v_;
}

bool operator<(const Value& a, const Value& b) {
  int ra = kind_rank(a), rb = kind_rank(b);
  if (ra != rb) return ra < rb;
  switch (ra) {
    case 1:
      if (!a.is_real() && !b.is_real()) {
        auto ai = a.is_bool() ? std::int64_t{a.as_bool()} : a.as_int();
        auto bi = b.is_bool() ? std::int64_t{b.as_bool()} : b.as_int();
        return ai < bi;
      }
      return a.number() < b.number();
    case 2: return a.as_text() < b.as_text();
    case 3: return a.as_date() < b.as_date();
    case 4: return a.as_datetime() < b.as_datetime();
    default: return false;
  }
}

}  // namespace hostkit
