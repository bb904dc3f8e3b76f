// compat, numbers and truth: Python's round() to even, int() and float() of
// a text, and truthiness.
#include "modules/nlp/platform/compat_numbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unicode/uchar.h>

#include "modules/nlp/platform/compat_code_points.h"
#include "modules/nlp/platform/compat_py_value.h"
#include "modules/nlp/platform/compat_text.h"

namespace zembrota::compat {

using nlohmann::ordered_json;

namespace {

// Python's str.isspace() set, the whitespace int() and float() strip.
bool is_py_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
    case 0x1C: case 0x1D: case 0x1E: case 0x1F: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

// ================================================================ numbers and truth

namespace {

// Rounds the decimal digit string `digits` (value 0.d0d1d2... x 10^(exp+1)) to
// `keep` digits, ties to even; returns the kept digits and the possibly
// raised exponent. `keep` >= 1.
void round_digits(std::string& digits, int& exp, std::size_t keep) {
  if (digits.size() <= keep) return;
  char first_dropped = digits[keep];
  bool rest_nonzero = digits.find_first_not_of('0', keep + 1) != std::string::npos;
  bool up = first_dropped > '5' || (first_dropped == '5' && (rest_nonzero || (digits[keep - 1] - '0') % 2 == 1));
  digits.resize(keep);
  if (!up) return;
  for (std::size_t k = keep; k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return;
    }
    digits[k] = '0';
  }
  digits.insert(digits.begin(), '1');
  digits.pop_back();
  ++exp;
}

// Decimal digits of |x| (x finite, non-zero) correctly rounded to
// precision + 1 significant digits, and the power of ten of the first one.
void decimal_digits(double x, int precision, std::string& digits, int& exp) {
  std::array<char, 1100> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x), std::chars_format::scientific, precision);
  std::string_view sci(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  std::size_t e_pos = sci.find('e');
  digits.clear();
  for (char c : sci.substr(0, e_pos))
    if (c != '.') digits += c;
  const char* exp_start = sci.data() + e_pos + 1;
  if (*exp_start == '+') ++exp_start;
  std::from_chars(exp_start, sci.data() + sci.size(), exp);
}

// Rounding to whole units needs no decimal expansion: x - floor(x) is exact
// wherever it can be a half (an exact half cost the expansion of all 1074
// digits), and a double of 2^52 or more is whole already.
double round_to_whole_half_even(double x) {
  if (std::fabs(x) >= 4503599627370496.0) return x;
  double whole = std::floor(x);
  const double fraction = x - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return whole == 0.0 ? 0.0 * x : whole;  // a zero keeps x's sign
}

}  // namespace

double round_half_even(double x, int ndigits) {
  if (!std::isfinite(x) || x == 0.0) return x;
  // Beyond these, Python returns x itself, or a zero of x's sign.
  if (ndigits > 323) return x;
  if (ndigits < -308) return 0.0 * x;
  if (ndigits == 0) return round_to_whole_half_even(x);

  std::string digits;
  int exp = 0;
  decimal_digits(x, 17, digits, exp);
  // Digits kept: those with place value >= 10^-ndigits. Seventeen significant
  // digits identify a double, so keeping as many gives x back.
  long keep = static_cast<long>(exp) + 1 + ndigits;
  if (keep >= 17) return x;
  if (keep < 0) return 0.0 * x;
  // More digits than kept, correctly rounded; a dropped part that reads as an
  // exact half ("5" then zeros) is confirmed with the full exact expansion.
  decimal_digits(x, static_cast<int>(keep) + 24, digits, exp);
  auto k = static_cast<std::size_t>(keep);
  if (digits[k] == '5' && digits.find_first_not_of('0', k + 1) == std::string::npos)
    decimal_digits(x, 1074, digits, exp);

  std::string text;
  if (keep == 0) {
    // Below one unit of 10^-ndigits: 0 or one unit; an exact half goes to 0.
    bool above_half = digits[0] > '5' || (digits[0] == '5' && digits.find_first_not_of('0', 1) != std::string::npos);
    if (!above_half) return 0.0 * x;
    text = fmt::format("1e{}", -ndigits);
  } else {
    round_digits(digits, exp, k);
    text = digits + "e" + std::to_string(exp - static_cast<int>(digits.size()) + 1);
  }
  double magnitude = 0.0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (r.ec == std::errc::result_out_of_range || std::isinf(magnitude))
    throw std::overflow_error("rounded value too large to represent");
  return std::signbit(x) ? -magnitude : magnitude;
}

namespace {

// Text of int()/float() after Python's preparation: surrounding whitespace
// stripped and decimal digits of any script turned into ASCII. Returns false
// when a non-ASCII character other than a digit remains.
bool ascii_number_text(std::string_view text, std::string& out) {
  std::vector<char32_t> cps;
  for (std::size_t i = 0; i < text.size();) cps.push_back(next_code_point(text, i));
  std::size_t b = 0, e = cps.size();
  while (b < e && is_py_space(cps[b])) ++b;
  while (e > b && is_py_space(cps[e - 1])) --e;
  out.clear();
  for (std::size_t k = b; k < e; ++k) {
    char32_t c = cps[k];
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    if (u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) return false;
    out += static_cast<char>('0' + u_charDigitValue(static_cast<UChar32>(c)));
  }
  return true;
}

// Removes underscores that stand between two digits; false when an
// underscore stands anywhere else.
bool strip_digit_underscores(std::string& s) {
  std::string out;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] != '_') {
      out += s[k];
      continue;
    }
    bool between = k > 0 && std::isdigit(static_cast<unsigned char>(s[k - 1])) && k + 1 < s.size() &&
                   std::isdigit(static_cast<unsigned char>(s[k + 1]));
    if (!between) return false;
  }
  s = std::move(out);
  return true;
}

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Power of ten of the leading non-zero digit of a decimal float text.
long decimal_exponent(std::string_view s) {
  std::size_t e = s.find_first_of("eE");
  long exponent = e == std::string_view::npos ? 0 : std::clamp(std::strtol(std::string(s.substr(e + 1)).c_str(), nullptr, 10), -100000L, 100000L);
  std::string_view mantissa = s.substr(0, e);
  std::size_t dot = mantissa.find('.');
  long int_len = static_cast<long>(dot == std::string_view::npos ? mantissa.size() : dot);
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  auto first = static_cast<long>(digits.find_first_not_of('0'));
  return int_len - first - 1 + exponent;
}

// Decimal float syntax: digits [. digits] [e [sign] digits], or . digits.
bool is_decimal_float(std::string_view s) {
  std::size_t k = 0;
  auto digits = [&] {
    std::size_t from = k;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
    return k - from;
  };
  std::size_t int_digits = digits();
  std::size_t frac_digits = 0;
  if (k < s.size() && s[k] == '.') {
    ++k;
    frac_digits = digits();
  }
  if (int_digits + frac_digits == 0) return false;
  if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
    ++k;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (digits() == 0) return false;
  }
  return k == s.size();
}

}  // namespace

std::int64_t py_int(std::string_view text) {
  auto invalid = [&] { return ValueError("invalid literal for int() with base 10: " + py_repr_text(text)); };
  std::string s;
  if (!ascii_number_text(text, s)) throw invalid();
  bool negative = false;
  std::size_t k = 0;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
  std::string body = s.substr(k);
  if (body.empty() || !std::isdigit(static_cast<unsigned char>(body.front())) || !strip_digit_underscores(body) ||
      body.find_first_not_of("0123456789") != std::string::npos)
    throw invalid();
  std::uint64_t magnitude = 0;
  auto r = std::from_chars(body.data(), body.data() + body.size(), magnitude);
  constexpr auto kMaxMagnitude = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (r.ec != std::errc() || magnitude > kMaxMagnitude + (negative ? 1 : 0))
    throw ValueError("int() value does not fit in 64 bits: " + py_repr_text(text));
  if (negative) return magnitude == kMaxMagnitude + 1 ? std::numeric_limits<std::int64_t>::min()
                                                      : -static_cast<std::int64_t>(magnitude);
  return static_cast<std::int64_t>(magnitude);
}

double py_float(std::string_view text) {
  if (const auto v = try_py_float(text)) return *v;
  throw ValueError("could not convert string to float: " + py_repr_text(text));
}

std::optional<double> try_py_float(std::string_view text) {
  std::string s;
  if (!ascii_number_text(text, s)) return std::nullopt;
  bool negative = false;
  std::size_t k = 0;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
  std::string body = s.substr(k);
  double sign = negative ? -1.0 : 1.0;
  if (iequals(body, "nan")) return std::numeric_limits<double>::quiet_NaN();
  if (iequals(body, "inf") || iequals(body, "infinity")) return sign * std::numeric_limits<double>::infinity();
  if (!strip_digit_underscores(body) || !is_decimal_float(body)) return std::nullopt;
  double v = 0.0;
  auto r = std::from_chars(body.data(), body.data() + body.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow gives an infinity, underflow a zero, as in Python.
    v = decimal_exponent(body) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (r.ec != std::errc()) {
    return std::nullopt;
  }
  return sign * v;
}

bool truthy(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return false;
    case Value::Kind::Bool: return v.as_bool();
    case Value::Kind::Int: return v.as_int() != 0;
    case Value::Kind::Real: return v.as_real() != 0.0;
    case Value::Kind::Text: return !v.as_text().empty();
    default: return true;
  }
}

bool truthy(const PyValue& v) {
  switch (v.kind()) {
    case PyValue::Kind::None: return false;
    case PyValue::Kind::Bool: return v.as_bool();
    case PyValue::Kind::Int: return v.as_int() != 0;
    case PyValue::Kind::Float: return v.as_float() != 0.0;
    case PyValue::Kind::Str: return !v.as_str().empty();
    case PyValue::Kind::Dict: return !v.pairs().empty();
    default: return !v.items().empty();
  }
}

bool truthy(const ordered_json& v) {
  using T = nlohmann::detail::value_t;
  switch (v.type()) {
    case T::null: return false;
    case T::boolean: return v.get<bool>();
    case T::number_integer: return v.get<std::int64_t>() != 0;
    case T::number_unsigned: return v.get<std::uint64_t>() != 0;
    case T::number_float: return v.get<double>() != 0.0;
    case T::string: return !v.get_ref<const std::string&>().empty();
    case T::array:
    case T::object: return !v.empty();
    default: return true;
  }
}

}  // namespace zembrota::compat
