// Frame to and from JSON records, and its HTML and Markdown tables. The cell
// texts follow what the data-frame library printed for the same table, since
// pages and prompts were written against that output:
//  - integer columns in decimal; real columns (and integer columns with
//    missing cells, which that library held as reals) share one number of
//    decimals, at most six, switching to scientific notation for tiny values
//    or long large ones; missing numeric cells show the missing-value text;
//  - other columns cell by cell: None, True/False, text as is, dates as
//    YYYY-MM-DD, reals with up to six decimals.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/frame_detail.h"

namespace zembrota {

using nlohmann::ordered_json;

// ================================================================ JSON records

namespace {

Value cell_from_json(const ordered_json& j) {
  using T = nlohmann::detail::value_t;
  switch (j.type()) {
    case T::null: return Value();
    case T::boolean: return Value(j.get<bool>());
    case T::number_integer: return Value(static_cast<long long>(j.get<std::int64_t>()));
    case T::number_unsigned: {
      auto u = j.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return Value(static_cast<double>(u));
      return Value(static_cast<long long>(u));
    }
    case T::number_float: return Value(j.get<double>());
    case T::string: return Value(j.get<std::string>());
    default: return Value(compat::json_dumps(j));
  }
}

ordered_json cell_to_json(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Bool: return v.as_bool();
    case Value::Kind::Int: return v.as_int();
    case Value::Kind::Real: return v.as_real();
    case Value::Kind::Text: return v.as_text();
    default: return v.to_text();
  }
}

}  // namespace

Frame Frame::from_records(const ordered_json& records) {
  if (!records.is_array()) throw std::invalid_argument("records must be a JSON array of objects");
  Frame f;
  for (const auto& record : records) {
    if (!record.is_object()) throw std::invalid_argument("records must be a JSON array of objects");
    for (auto it = record.begin(); it != record.end(); ++it)
      if (!f.has_column(it.key())) f.add_column(it.key(), {});
  }
  for (auto& column : f.columns_) column.reserve(records.size());
  for (const auto& record : records) {
    for (std::size_t c = 0; c < f.cols(); ++c) {
      auto it = record.find(f.names_[c]);
      f.columns_[c].push_back(it == record.end() ? Value() : cell_from_json(*it));
    }
  }
  for (std::size_t i = 0; i < records.size(); ++i) f.index_.emplace_back(static_cast<long long>(i));
  return f;
}

ordered_json Frame::to_records() const {
  ordered_json out = ordered_json::array();
  for (std::size_t r = 0; r < rows(); ++r) {
    ordered_json record = ordered_json::object();
    for (std::size_t c = 0; c < cols(); ++c) record[names_[c]] = cell_to_json(columns_[c][r]);
    out.push_back(std::move(record));
  }
  return out;
}

// ================================================================ cell texts

namespace {

enum class ColumnStyle { Int, Real, Bool, DateTimes, Mixed };

ColumnStyle style_of(const std::vector<Value>& cells) {
  bool any_real = false, any_missing = false, all_int = true, all_numeric = true, all_bool = true, all_dt = true,
       any_present = false;
  for (const Value& v : cells) {
    if (v.is_null()) {
      any_missing = true;
      all_bool = all_dt = false;
      continue;
    }
    if (v.is_real()) {
      any_real = true;
      all_bool = all_dt = all_int = false;
      any_present = true;
      if (std::isnan(v.as_real())) any_missing = true;
      continue;
    }
    any_present = true;
    all_int = all_int && v.is_int();
    all_numeric = all_numeric && (v.is_int() || v.is_real());
    all_bool = all_bool && v.is_bool();
    all_dt = all_dt && v.is_datetime();
  }
  if (!any_present) return any_real ? ColumnStyle::Real : ColumnStyle::Mixed;
  if (all_numeric && (any_real || any_missing)) return ColumnStyle::Real;
  if (all_int) return ColumnStyle::Int;
  if (all_bool) return ColumnStyle::Bool;
  if (all_dt) return ColumnStyle::DateTimes;
  return ColumnStyle::Mixed;
}

std::string fixed(double d, int decimals) {
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return compat::float_repr(d);
  return std::string(buf, res.ptr);
}

std::string scientific(double d, int decimals) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, decimals);
  return std::string(buf, res.ptr);
}

bool is_plain_decimal(const std::string& s) {
  std::size_t k = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  std::size_t digits = 0;
  while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k, ++digits;
  if (digits == 0 || k >= s.size() || s[k] != '.') return false;
  ++k;
  while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
  return k == s.size();
}

// Drops trailing zeros from every plain decimal text alike, while all of
// them end in a zero; then gives "1." back its "0".
void trim_zeros_together(std::vector<std::string>& texts) {
  auto should_trim = [&] {
    bool any = false;
    for (const auto& t : texts) {
      if (!is_plain_decimal(t)) continue;
      if (t.back() != '0') return false;
      any = true;
    }
    return any;
  };
  while (should_trim())
    for (auto& t : texts)
      if (is_plain_decimal(t)) t.pop_back();
  for (auto& t : texts)
    if (is_plain_decimal(t) && t.back() == '.') t += '0';
}

std::string trimmed_six_decimals(double d) {
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  std::vector<std::string> one{fixed(d, 6)};
  trim_zeros_together(one);
  return one[0];
}

std::string nonfinite_text(double d, const std::string& na_rep) {
  if (std::isnan(d)) return na_rep;
  return d > 0 ? "inf" : "-inf";
}

// A real column: six decimals, zeros trimmed alike; scientific when a value
// would show as zero or a large value makes the texts long.
std::vector<std::string> real_texts(const std::vector<Value>& cells, const std::string& na_rep,
                                    const std::function<std::string(double)>& float_format) {
  std::vector<std::string> out;
  out.reserve(cells.size());
  if (float_format) {
    for (const Value& v : cells)
      out.push_back(is_missing(v) ? na_rep : float_format(v.number()));
    return out;
  }
  bool has_small = false, has_large = false;
  std::size_t longest = 0;
  for (const Value& v : cells) {
    if (is_missing(v)) {
      out.push_back(na_rep);
      continue;
    }
    double d = v.number();
    if (!std::isfinite(d)) {
      out.push_back(nonfinite_text(d, na_rep));
      continue;
    }
    double a = std::fabs(d);
    has_small = has_small || (a > 0 && a < 1e-6);
    has_large = has_large || a > 1e6;
    out.push_back(fixed(d, 6));
    // The library measured with a leading space for the sign.
    longest = std::max(longest, out.back().size() + (d < 0 ? 0 : 1));
  }
  if (has_small || (longest > 12 && has_large)) {
    out.clear();
    for (const Value& v : cells) {
      if (is_missing(v) || !std::isfinite(v.number())) out.push_back(is_missing(v) ? na_rep : nonfinite_text(v.number(), na_rep));
      else out.push_back(scientific(v.number(), 6));
    }
    return out;
  }
  trim_zeros_together(out);
  return out;
}

std::string mixed_text(const Value& v, const std::string& na_rep) {
  if (v.is_null()) return "None";
  if (v.is_real()) return std::isnan(v.as_real()) ? na_rep : trimmed_six_decimals(v.as_real());
  return compat::py_str(v);
}

std::vector<std::string> column_texts(const std::vector<Value>& cells, const std::string& na_rep,
                                      const std::function<std::string(double)>& float_format) {
  std::vector<std::string> out;
  switch (style_of(cells)) {
    case ColumnStyle::Real: return real_texts(cells, na_rep, float_format);
    case ColumnStyle::DateTimes: {
      // Date-times all at midnight show as dates.
      bool all_midnight = std::all_of(cells.begin(), cells.end(), [](const Value& v) {
        auto t = v.as_datetime();
        return t == std::chrono::floor<std::chrono::days>(t);
      });
      for (const Value& v : cells)
        out.push_back(all_midnight ? hostkit::format_date(hostkit::Date{std::chrono::floor<std::chrono::days>(v.as_datetime())})
                                   : compat::py_str(v));
      return out;
    }
    default:
      for (const Value& v : cells) out.push_back(mixed_text(v, na_rep));
      return out;
  }
}

}  // namespace

// ================================================================ HTML

std::string Frame::to_html(const HtmlOptions& options) const {
  // Cells escape &, < and > only, as the data-frame library did.
  auto esc = [&](std::string_view t) { return options.escape ? compat::html_escape(t, false) : std::string(t); };
  std::vector<std::vector<std::string>> texts;
  texts.reserve(cols());
  for (const auto& column : columns_) texts.push_back(column_texts(column, options.na_rep, options.float_format));
  std::vector<std::string> labels = column_texts(index_, options.na_rep, {});

  std::string out = fmt::format("<table border=\"{}\" class=\"dataframe{}{}\">\n", options.border,
                                options.css_class.empty() ? "" : " ", esc(options.css_class));
  if (options.header) {
    out += "  <thead>\n    <tr style=\"text-align: right;\">\n";
    if (options.index) out += "      <th></th>\n";
    for (const auto& name : names_) out += fmt::format("      <th>{}</th>\n", esc(name));
    out += "    </tr>\n";
    if (options.index && !index_name_.empty()) {
      out += fmt::format("    <tr>\n      <th>{}</th>\n", esc(index_name_));
      for (std::size_t c = 0; c < cols(); ++c) out += "      <th></th>\n";
      out += "    </tr>\n";
    }
    out += "  </thead>\n";
  }
  out += "  <tbody>\n";
  for (std::size_t r = 0; r < rows(); ++r) {
    out += "    <tr>\n";
    if (options.index) out += fmt::format("      <th>{}</th>\n", esc(labels[r]));
    for (std::size_t c = 0; c < cols(); ++c) out += fmt::format("      <td>{}</td>\n", esc(texts[c][r]));
    out += "    </tr>\n";
  }
  out += "  </tbody>\n</table>";
  return out;
}

// ================================================================ Markdown

namespace {

// Six significant digits, as Python's format(x, "g").
std::string general_six(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 6);
  return std::string(buf, res.ptr);
}

struct MarkdownColumn {
  std::string header;
  std::vector<std::string> cells;
  bool numeric = false;
};

MarkdownColumn markdown_column(std::string header, const std::vector<Value>& values) {
  MarkdownColumn col{std::move(header), {}, false};
  ColumnStyle style = style_of(values);
  col.numeric = style == ColumnStyle::Int || style == ColumnStyle::Real;
  for (const Value& v : values) {
    if (style == ColumnStyle::Real) col.cells.push_back(is_missing(v) ? "nan" : general_six(v.number()));
    else if (v.is_null()) col.cells.push_back("");
    else if (v.is_real()) col.cells.push_back(general_six(v.as_real()));
    else col.cells.push_back(compat::py_str(v));
  }
  if (col.numeric) {
    // Decimal points line up: pad each number on the right to the widest
    // fractional part.
    auto after_point = [](const std::string& s) -> std::size_t {
      auto p = s.find_first_of(".eE");
      if (p == std::string::npos || s[p] != '.') return 0;
      auto e = s.find_first_of("eE", p);
      return (e == std::string::npos ? s.size() : e) - p;
    };
    std::size_t widest = 0;
    for (const auto& c : col.cells) widest = std::max(widest, after_point(c));
    for (auto& c : col.cells) c += std::string(widest - after_point(c), ' ');
  }
  return col;
}

// Display width: one per character.
std::size_t width_of(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string pad(const std::string& s, std::size_t width, bool right) {
  std::string fill(width > width_of(s) ? width - width_of(s) : 0, ' ');
  return right ? fill + s : s + fill;
}

}  // namespace

std::string Frame::to_markdown(const MarkdownOptions& options) const {
  std::vector<MarkdownColumn> columns;
  if (options.index) columns.push_back(markdown_column(index_name_, index_));
  for (std::size_t c = 0; c < cols(); ++c) columns.push_back(markdown_column(names_[c], columns_[c]));

  std::vector<std::size_t> widths;
  for (const auto& col : columns) {
    std::size_t w = width_of(col.header) + 2;
    for (const auto& cell : col.cells) w = std::max(w, width_of(cell));
    widths.push_back(w);
  }
  std::string out = "|";
  for (std::size_t i = 0; i < columns.size(); ++i) out += " " + pad(columns[i].header, widths[i], columns[i].numeric) + " |";
  out += "\n|";
  for (std::size_t i = 0; i < columns.size(); ++i)
    out += columns[i].numeric ? std::string(widths[i] + 1, '-') + ":|" : ":" + std::string(widths[i] + 1, '-') + "|";
  for (std::size_t r = 0; r < rows(); ++r) {
    out += "\n|";
    for (std::size_t i = 0; i < columns.size(); ++i)
      out += " " + pad(columns[i].cells[r], widths[i], columns[i].numeric) + " |";
  }
  return out;
}

namespace {

// A cell's text: a text cell is read where it is, any other is written into
// `made` (the caller's, reused from row to row).
std::string_view csv_text(const Value& v, std::string& made) {
  if (is_missing(v)) return {};
  if (v.is_text()) return v.as_text();
  made = v.is_real() ? compat::float_repr(v.as_real()) : v.to_text();
  return made;
}

// Appended to `out` as they are made: a result of thousands of rows is
// written without a string per field and per line.
void append_csv_field(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// One line; a line of a single empty field is written as "" so that it still
// reads back as one (empty) field rather than as a blank line.
void append_csv_line(std::string& out, const std::vector<std::string_view>& fields) {
  if (fields.size() == 1 && fields[0].empty()) {
    out += "\"\"\n";
    return;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    append_csv_field(out, fields[i]);
  }
  out += '\n';
}

// The CSV of a header line and the rows of `columns` (each `rows` long), one
// line per row.
std::string csv_of_columns(const std::vector<std::string_view>& header,
                           const std::vector<const std::vector<Value>*>& columns, std::size_t rows) {
  std::string out;
  append_csv_line(out, header);
  std::vector<std::string> made(columns.size());
  std::vector<std::string_view> fields(columns.size());
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns.size(); ++c) fields[c] = csv_text((*columns[c])[r], made[c]);
    append_csv_line(out, fields);
  }
  return out;
}

}  // namespace

std::string Frame::to_csv() const {
  std::vector<const std::vector<Value>*> columns;
  for (const auto& column : columns_) columns.push_back(&column);
  return csv_of_columns({names_.items().begin(), names_.items().end()}, columns, rows());
}

std::string Frame::to_csv_with_row_labels() const {
  std::vector<std::string_view> header{index_name_.empty() ? std::string_view("index") : std::string_view(index_name_)};
  header.insert(header.end(), names_.items().begin(), names_.items().end());
  std::vector<const std::vector<Value>*> columns{&index_};
  for (const auto& column : columns_) columns.push_back(&column);
  return csv_of_columns(header, columns, rows());
}

}  // namespace zembrota
