#include "modules/nlp/platform/result_views/number_text.h"

#include <cmath>

#include <fmt/format.h>

namespace zembrota::result_views {
namespace {

// Inserts the separators into a run of digits.
std::string grouped_digits(const std::string& digits, char separator = ',') {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string group_thousands(std::int64_t number, char separator) {
  const std::string text = std::to_string(number);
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
