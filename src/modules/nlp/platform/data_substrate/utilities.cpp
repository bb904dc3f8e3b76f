// Number, date and list helpers (language detection lives in
// utilities_language.cpp).
#include "modules/nlp/platform/data_substrate/utilities.h"

#include <array>
#include <cctype>
#include <chrono>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/dates.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::data_substrate {
namespace {

using hostkit::Value;

// The calendar forms of dates with no relative expressions, read in English:
// what a general-purpose date conversion of a table library accepts.
DateReadOptions calendar_reading(const std::optional<hostkit::DateTime>& now, bool fuzzy = false) {
  return {.languages = {"en"},
          .fuzzy = fuzzy,
          .relative_expressions = false,
          .lone_weekday = LoneWeekday::on_or_after_today,
          .now = now};
}

hostkit::Date date_part(hostkit::DateTime t) { return hostkit::Date{std::chrono::floor<std::chrono::days>(t)}; }

// ---- pn_extract_date_from_any_format stages

// Stage 1: free-form reading of texts. No value when the stage does not apply
// (not a text, or a language without a vocabulary).
std::optional<Value> read_free_form(const Value& value, const ExtractDateOptions& options) {
  std::string text;
  if (value.is_text()) {
    text = value.as_text();
  } else if (value.is_int() || value.is_real()) {
    text = compat::py_str(value);
  } else {
    return std::nullopt;
  }
  try {
    auto reading = read_date(text, {.languages = options.languages, .now = options.now});
    return reading ? Value(reading->when) : Value();
  } catch (const UnknownDateLanguage&) {
    return std::nullopt;
  }
}

bool is_word_now_or_today(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  std::string word(text);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word == "now" || word == "today";
}

// Stage 2: the plain conversion of dates, date-times and calendar texts.
std::optional<hostkit::Date> convert_plainly(const Value& value, const ExtractDateOptions& options) {
  if (value.is_date()) return value.as_date();
  if (value.is_datetime()) return date_part(value.as_datetime());
  if (!value.is_text()) return std::nullopt;
  const hostkit::DateTime now = options.now.value_or(current_local_time());
  if (is_word_now_or_today(value.as_text())) return date_part(now);
  auto reading = read_date(value.as_text(), calendar_reading(now));
  if (!reading) return std::nullopt;
  return date_part(reading->when);
}

// Stage 3: fixed formats, day first before month first.
std::optional<hostkit::Date> read_fixed_formats(const Value& value) {
  static constexpr std::array<std::string_view, 10> formats = {"%Y-%m-%d", "%Y/%m/%d", "%d/%m/%Y", "%m/%d/%Y",
                                                               "%d-%m-%Y", "%m-%d-%Y", "%d %b %Y", "%d %B %Y",
                                                               "%b %d, %Y", "%B %d, %Y"};
  const std::string text = compat::py_str(value);
  for (auto format : formats) {
    if (auto date = read_date_with_format(text, format)) return date;
  }
  return std::nullopt;
}

// ---- pn_identify_date_period_columns

constexpr std::array<std::string_view, 8> kColumnDateFormats = {"%Y-%m-%d", "%Y/%m/%d", "%m-%d-%Y", "%m/%d/%Y",
                                                                "%Y-%m",    "%Y/%m",    "%m-%Y",    "%m/%Y"};

// Cells every conversion lets through: missing, empty or "not a time" texts,
// and values that already are dates.
bool converts_as_missing_or_date(const Value& cell) {
  if (is_missing(cell) || cell.is_date() || cell.is_datetime()) return true;
  if (!cell.is_text()) return false;
  static constexpr std::array<std::string_view, 7> missing = {"", "NaT", "nat", "NAT", "nan", "NaN", "NAN"};
  for (auto m : missing) {
    if (cell.as_text() == m) return true;
  }
  return false;
}

bool column_reads_with_format(const std::vector<Value>& cells, std::string_view format) {
  for (const Value& cell : cells) {
    if (converts_as_missing_or_date(cell)) continue;
    if (!cell.is_text() || !read_date_with_format(cell.as_text(), format)) return false;
  }
  return true;
}

bool column_reads_as_months(const std::vector<Value>& cells, const hostkit::DateTime& now) {
  const DateReadOptions reading = calendar_reading(now);
  for (const Value& cell : cells) {
    if (converts_as_missing_or_date(cell)) continue;
    if (!cell.is_text() || !read_date(cell.as_text(), reading)) return false;
  }
  return true;
}

}  // namespace

// ---- numbers and dates

bool pn_is_float(const Value& element) {
  switch (element.kind()) {
    case Value::Kind::Null: return false;
    case Value::Kind::Bool:
    case Value::Kind::Int:
    case Value::Kind::Real: return true;
    case Value::Kind::Text:
      try {
        compat::py_float(element.as_text());
        return true;
      } catch (const compat::ValueError&) {
        return false;
      }
    case Value::Kind::Date:
    case Value::Kind::DateTime: break;
  }
  throw compat::TypeError(std::string("float() argument must be a string or a real number, not '") +
                          (element.is_date() ? "datetime.date" : "datetime.datetime") + "'");
}

bool pn_is_float(const nlohmann::ordered_json& element) {
  if (element.is_null()) return false;
  if (element.is_boolean() || element.is_number()) return true;
  if (element.is_string()) return pn_is_float(Value(element.get<std::string>()));
  throw compat::TypeError(std::string("float() argument must be a string or a real number, not '") +
                          (element.is_array() ? "list" : "dict") + "'");
}

bool pn_is_date(std::string_view string, const PnIsDateOptions& options) {
  return read_date(string, calendar_reading(std::nullopt, options.fuzzy)).has_value();
}

Value pn_extract_date_from_any_format(const Value& any_format_date, const ExtractDateOptions& options) {
  if (auto free_form = read_free_form(any_format_date, options)) return *free_form;
  if (auto plain = convert_plainly(any_format_date, options)) return Value(*plain);
  if (auto fixed = read_fixed_formats(any_format_date)) return Value(*fixed);
  throw DateExtractionError("pn_extract_date_from_any_format: no date in " + compat::py_repr(any_format_date));
}

std::vector<std::string> pn_identify_date_period_columns(const Frame& df) {
  std::vector<std::string> date_columns;
  std::vector<std::string> period_columns;
  const hostkit::DateTime now = current_local_time();
  for (const std::string& name : df.non_numeric_column_names()) {
    const std::vector<Value>& cells = df.column(name);
    bool is_date = false;
    for (auto format : kColumnDateFormats) {
      if (column_reads_with_format(cells, format)) {
        is_date = true;
        break;
      }
    }
    if (is_date) {
      date_columns.push_back(name);
    } else if (column_reads_as_months(cells, now)) {
      period_columns.push_back(name);
    }
  }
  date_columns.insert(date_columns.end(), period_columns.begin(), period_columns.end());
  return date_columns;
}

// ---- unique lists

namespace detail {

bool same_value(const Value& a, const Value& b) { return a == b; }

bool same_value(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
  return compat::from_json(a) == compat::from_json(b);
}

bool same_value(const nlohmann::json& a, const nlohmann::json& b) {
  return same_value(nlohmann::ordered_json(a), nlohmann::ordered_json(b));
}

}  // namespace detail

std::vector<nlohmann::ordered_json> pn_unique_list(const std::vector<nlohmann::ordered_json>& list_to_make_unique) {
  // Each element converted once to its Python reading, then compared.
  std::vector<compat::PyValue> kept_values;
  std::vector<nlohmann::ordered_json> out;
  for (const auto& item : list_to_make_unique) {
    compat::PyValue value = compat::from_json(item);
    bool seen = false;
    for (const auto& kept : kept_values) {
      if (kept == value) {
        seen = true;
        break;
      }
    }
    if (seen) continue;
    kept_values.push_back(std::move(value));
    out.push_back(item);
  }
  return out;
}

nlohmann::ordered_json pn_unique_list(const nlohmann::ordered_json& list_to_make_unique) {
  if (!list_to_make_unique.is_array())
    throw compat::TypeError(std::string("pn_unique_list: a list is needed, not a JSON ") +
                            list_to_make_unique.type_name());
  std::vector<nlohmann::ordered_json> items(list_to_make_unique.begin(), list_to_make_unique.end());
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (auto& item : pn_unique_list(items)) out.push_back(std::move(item));
  return out;
}

}  // namespace zembrota::data_substrate
