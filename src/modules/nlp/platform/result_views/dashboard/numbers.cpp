// What counts as a number in a result: one cell, and whole columns (for the
// bars behind the numbers of numeric columns).
#include <cmath>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"

namespace zembrota::result_views {

namespace {

// Whether a text may read as a number at all: its first character after
// ASCII white space must start one ("-", "(", "$", ",", "%", ".", a digit, "inf" or
// "nan"). A non-ASCII first character (a Unicode blank or digit) is left to
// the full reading. Most text cells are words and stop here.
bool may_be_number(const std::string& text) {
  for (const char c : text) {
    if ((c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= ' ')) continue;
    if (static_cast<unsigned char>(c) >= 0x80) return true;
    if (c >= '0' && c <= '9') return true;
    return std::string_view("+-.($,%iInN").find(c) != std::string_view::npos;
  }
  return false;
}

}  // namespace

std::optional<double> _try_parse_numeric_value(const Value* value) {
  if (!value || value->is_null() || value->is_bool()) return std::nullopt;
  if (value->is_int() || value->is_real()) {
    const double d = value->number();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
  }
  // A date's text (year-month-day, a time after it) never reads as a number:
  // not written out only to fail the reading.
  if (value->is_date() || value->is_datetime()) return std::nullopt;
  if (value->is_text() && !may_be_number(value->as_text())) return std::nullopt;
  if (_looks_like_anchor_html(value)) return std::nullopt;
  std::string text = py_text::strip(value->is_text() ? value->as_text() : value_text(*value));
  if (text.empty()) return std::nullopt;
  std::erase_if(text, [](char c) { return c == ',' || c == '$' || c == '%'; });
  // Accounting notation: (1,234) is -1234.
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = "-" + text.substr(1, text.size() - 2);
  const auto d = compat::try_py_float(text);
  return d && std::isfinite(*d) ? d : std::nullopt;
}

std::vector<std::optional<double>> _identify_numeric_column_max_abs(const ResultRows& result) {
  return numeric_column_max_abs(result, cell_numbers(result));
}

std::vector<std::optional<double>> cell_numbers(const ResultRows& result) {
  std::vector<std::optional<double>> out;
  out.reserve(result.rows.size() * result.columns.size());
  for (const auto& row : result.rows)
    for (std::size_t c = 0; c < result.columns.size(); ++c) out.push_back(_try_parse_numeric_value(cell_at(row, c)));
  return out;
}

std::vector<std::optional<double>> numeric_column_max_abs(const ResultRows& result,
                                                          const std::vector<std::optional<double>>& numbers) {
  const std::size_t width = result.columns.size();
  std::vector<std::optional<double>> out(width);
  for (std::size_t c = 0; c < width; ++c) {
    std::size_t non_empty = 0, numbers_seen = 0;
    double max_abs = 0;
    for (std::size_t r = 0; r < result.rows.size(); ++r) {
      const Value* v = cell_at(result.rows[r], c);
      if (!v || v->is_null() || (v->is_text() && v->as_text().empty())) continue;
      ++non_empty;
      if (const auto& d = numbers[r * width + c]) {
        ++numbers_seen;
        max_abs = std::max(max_abs, std::fabs(*d));
      }
    }
    // Four numbers among five values still make a numeric column.
    if (non_empty == 0 || numbers_seen == 0 ||
        static_cast<double>(numbers_seen) / static_cast<double>(non_empty) < 0.8)
      continue;
    out[c] = max_abs;
  }
  return out;
}

}  // namespace zembrota::result_views
