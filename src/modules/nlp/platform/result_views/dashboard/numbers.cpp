// What counts as a number in a result: one cell, and whole columns (for the
// bars behind the numbers of numeric columns).
#include <cmath>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"

namespace zembrota::result_views {

std::optional<double> _try_parse_numeric_value(const Value* value) {
  if (!value || value->is_null() || value->is_bool()) return std::nullopt;
  if (value->is_int() || value->is_real()) {
    const double d = value->number();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
  }
  if (_looks_like_anchor_html(value)) return std::nullopt;
  std::string text = py_strip(value->is_text() ? value->as_text() : value_text(*value));
  if (text.empty()) return std::nullopt;
  std::erase_if(text, [](char c) { return c == ',' || c == '$' || c == '%'; });
  // Accounting notation: (1,234) is -1234.
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = "-" + text.substr(1, text.size() - 2);
  try {
    const double d = compat::py_float(text);
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<std::optional<double>> _identify_numeric_column_max_abs(const ResultRows& result) {
  std::vector<std::optional<double>> out(result.columns.size());
  for (std::size_t c = 0; c < result.columns.size(); ++c) {
    std::size_t non_empty = 0, numbers = 0;
    double max_abs = 0;
    for (const auto& row : result.rows) {
      const Value* v = cell_at(row, c);
      if (!v || v->is_null() || (v->is_text() && v->as_text().empty())) continue;
      ++non_empty;
      if (const auto d = _try_parse_numeric_value(v)) {
        ++numbers;
        max_abs = std::max(max_abs, std::fabs(*d));
      }
    }
    // Four numbers among five values still make a numeric column.
    if (non_empty == 0 || numbers == 0 || static_cast<double>(numbers) / static_cast<double>(non_empty) < 0.8) continue;
    out[c] = max_abs;
  }
  return out;
}

}  // namespace zembrota::result_views
