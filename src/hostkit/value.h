// One database or table cell: null, truth value, integer, real number, text,
// calendar date or date-time (naive, no time zone). Rows of every database, the
// bound parameters of statements and the cells of result tables are Values.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace hostkit {

using Date = std::chrono::year_month_day;
using DateTime = std::chrono::local_time<std::chrono::microseconds>;

class Value {
 public:
  enum class Kind { Null, Bool, Int, Real, Text, Date, DateTime };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
  Value(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
  Value(double d) : v_(d) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Date d) : v_(d) {}
  Value(DateTime t) : v_(t) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_bool() const { return kind() == Kind::Bool; }
  bool is_int() const { return kind() == Kind::Int; }
  bool is_real() const { return kind() == Kind::Real; }
  bool is_number() const { return is_int() || is_real() || is_bool(); }
  bool is_text() const { return kind() == Kind::Text; }
  bool is_date() const { return kind() == Kind::Date; }
  bool is_datetime() const { return kind() == Kind::DateTime; }

  // Direct access; the caller has checked the kind.
  bool as_bool() const { return std::get<bool>(v_); }
  std::int64_t as_int() const { return std::get<std::int64_t>(v_); }
  double as_real() const { return std::get<double>(v_); }
  const std::string& as_text() const { return std::get<std::string>(v_); }
  Date as_date() const { return std::get<Date>(v_); }
  DateTime as_datetime() const { return std::get<DateTime>(v_); }

  // Numeric reading of bool/int/real (true is 1); 0 for every other kind.
  double number() const;
  // Plain text form used in SQL literals, CSV and messages: integers in
  // decimal, reals in the shortest form that reads back ("1.5", "3.0"),
  // dates as YYYY-MM-DD, date-times as YYYY-MM-DD HH:MM:SS[.ffffff],
  // true/false as "True"/"False", null as "".
  std::string to_text() const;

  // Python-like equality: 1 == 1.0 == true; text only equals text.
  friend bool operator==(const Value& a, const Value& b);
  // Total order for sorting: null first, then numbers, then text, dates, date-times.
  friend bool operator<(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Date, DateTime> v_;
};

std::string format_date(Date d);
std::string format_datetime(DateTime t);

}  // namespace hostkit
