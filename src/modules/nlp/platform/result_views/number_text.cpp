/*
 * Writes numbers as text in two ways. column_number_style looks at a whole column once and picks a
 * NumberStyle, which locale_number_text then applies to each cell with the marks of the request's
 * locale. group_thousands and format_grouped_fixed ignore the locale: the first takes its
 * separator from the caller, the second writes a comma and a point. All of them set the sign aside
 * before grouping, since grouped_digits counts every character as a digit.
 */
#include "modules/nlp/platform/result_views/number_text.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::result_views {
namespace {

// Inserts the separators into a run of digits.
std::string grouped_digits(const std::string& digits, char separator = ',') {
  // A separator goes before a digit when the digits left, itself included, are a multiple of
  // three: in "12345" that is at index 2, giving "12,345". Index 0 is left out so that "123456"
  // does not begin with one.
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// The decimal mark and group separator of the request's locale, and the
// fewest digits a whole part must have to be grouped.
struct LocaleMarks {
  char decimal = '.';
  char group = ',';
  std::size_t least_grouped_digits = 4;
};

LocaleMarks locale_marks() {
  // With five as the least, Spanish leaves 1234 as "1234" but writes 12345 as "12.345".
  if (hostkit::get_request_locale() == "es") return {',', '.', 5};
  return {};
}

// A number written with '.' and no groups ("-12630129.50"), in the locale.
std::string localized(const std::string& plain, bool grouped) {
  const LocaleMarks marks = locale_marks();
  std::string text = plain, sign;
  // The sign comes off first, or "-123" would count as four characters and be grouped.
  if (!text.empty() && text[0] == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  const std::size_t point = text.find('.');
  std::string whole = point == std::string::npos ? text : text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  if (grouped && whole.size() >= marks.least_grouped_digits) whole = grouped_digits(whole, marks.group);
  return sign + whole + (fraction.empty() ? "" : std::string(1, marks.decimal) + fraction);
}

// Not-a-number differs from its own floor, so the finite test is what keeps it from counting as a
// fraction.
bool has_fraction(double d) { return std::isfinite(d) && d != std::floor(d); }

}  // namespace

NumberStyle column_number_style(const std::vector<const hostkit::Value*>& cells, bool measure) {
  bool fractions = false;
  double max_abs = 0;
  for (const hostkit::Value* v : cells) {
    if (!v || !(v->is_int() || v->is_real())) continue;
    const double d = v->number();
    if (v->is_real() && has_fraction(d)) fractions = true;
    if (std::isfinite(d)) max_abs = std::max(max_abs, std::fabs(d));
  }
  if (!fractions) return {.decimals = 0, .grouped = measure};
  if (!measure) return {.decimals = -1, .grouped = true};
  int decimals = 2;
  // For a largest value of 0.05 the logarithm's floor is -2, which gives 4 decimals and "0.0500";
  // for 0.000002 the sum is 8 and the cap makes it 6.
  if (max_abs > 0 && max_abs < 0.1) decimals = std::min(6, 2 - static_cast<int>(std::floor(std::log10(max_abs))));
  return {.decimals = decimals, .grouped = true};
}

std::string locale_number_text(const hostkit::Value& number, const NumberStyle& style) {
  // An int cell takes only the grouping from the style and gains no decimals.
  if (number.is_int()) return localized(std::to_string(number.as_int()), style.grouped);
  const double d = number.number();
  if (!std::isfinite(d)) return compat::float_repr(d);
  if (style.decimals == 0) return localized(fmt::format("{:.0f}", d), style.grouped);
  if (style.decimals > 0) return localized(fmt::format("{:.{}f}", d, style.decimals), style.grouped);
  // As stored: the shortest form that reads back as the same number, when
  // it needs no exponent.
  const std::string shortest = compat::float_repr(d);
  // A text with an exponent is returned as it is, because splitting it at the point would group
  // and mark the wrong parts.
  if (shortest.find_first_of("eE") != std::string::npos) return shortest;
  return localized(shortest.ends_with(".0") ? shortest.substr(0, shortest.size() - 2) : shortest, style.grouped);
}

std::string group_thousands(std::int64_t number, char separator) {
  const std::string text = std::to_string(number);
  // The sign is cut from the text instead of negating the number, which would overflow for the
  // smallest 64-bit value.
  if (number < 0) return "-" + grouped_digits(text.substr(1), separator);
  return grouped_digits(text, separator);
}

std::string format_grouped_fixed(double number, int decimals) {
  if (std::isnan(number)) return "nan";
  if (std::isinf(number)) return number < 0 ? "-inf" : "inf";
  // fmt rounds correctly from the exact binary value, as Python's format does.
  std::string text = fmt::format("{:.{}f}", number, decimals < 0 ? 0 : decimals);
  std::string sign;
  if (!text.empty() && text[0] == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  const std::size_t point = text.find('.');
  const std::string whole = point == std::string::npos ? text : text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point);
  return sign + grouped_digits(whole) + fraction;
}

}  // namespace zembrota::result_views
