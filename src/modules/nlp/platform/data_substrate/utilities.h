// Small stateless helpers shared by the whole engine: is this word a number or
// a date, read a date written in any common form, find the time columns of a
// result table, de-duplicate lists keeping first occurrences, and tell the
// language of a text.
#pragma once

#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/value.h"

namespace zembrota {
class Frame;
}

namespace zembrota::data_substrate {

// ---- numbers and dates --------------------------------------------------------

// True when the value reads as a floating-point number the way Python's
// float() reads it: numbers (and truth values) always; texts such as " 3.5 ",
// "1e3", "1_000", "nan", "-Infinity"; not "3,5" nor "". Null gives false.
// A value with no numeric reading at all (a date; a JSON array or object)
// throws compat::TypeError.
bool pn_is_float(const hostkit::Value& element);
bool pn_is_float(const nlohmann::ordered_json& element);

struct PnIsDateOptions {
  // Ignore words that are not part of a date ("orders of May 2024").
  bool fuzzy = false;
};

// True when the text names a date or a time in the English calendar forms:
// ISO and slash dates, month and weekday names, a lone day number or year,
// times of day. Parts left out count as today's, so "17", "May" and "2024"
// are dates; impossible dates (31/02/2024, day 0) and words such as "the" or
// "customers" are not.
bool pn_is_date(std::string_view string, const PnIsDateOptions& options = {});

struct ExtractDateOptions {
  // Languages of the free-form reading, in order of preference; empty lets the
  // reader try every language it knows. A code it has no vocabulary for sends
  // the value to the plain conversions.
  std::vector<std::string> languages = {"en", "es"};
  // Reference moment for relative expressions and left-out parts; the current
  // local time when absent.
  std::optional<hostkit::DateTime> now = std::nullopt;
};

class DateExtractionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The date written in `any_format_date`:
//  1. a text is read free-form in the given languages ("17 de mayo de 2024",
//     "May 17, 2024", "ayer", "3 days ago"): a date-time, or null when the
//     text names no date;
//  2. otherwise (a date, a date-time, or a text when a language is unknown)
//     the calendar date of its plain conversion;
//  3. failing that, the calendar date read with the first fitting fixed format
//     (%Y-%m-%d, %Y/%m/%d, %d/%m/%Y, %m/%d/%Y, %d-%m-%Y, %m-%d-%Y, %d %b %Y,
//     %d %B %Y, %b %d, %Y, %B %d, %Y).
// A number is read as its digits (20240517, 2024). Throws DateExtractionError
// when nothing reads the value (null, a truth value, an unreadable text under
// unknown languages).
hostkit::Value pn_extract_date_from_any_format(const hostkit::Value& any_format_date,
                                               const ExtractDateOptions& options = {});

// Names of the columns of `df` that hold dates, then those that hold monthly
// periods, each group in column order. Numeric columns are never tested. A
// column is a date column when one of the formats %Y-%m-%d, %Y/%m/%d,
// %m-%d-%Y, %m/%d/%Y, %Y-%m, %Y/%m, %m-%Y, %m/%Y reads every cell (missing
// cells, empty texts, dates and date-times always fit); otherwise a period
// column when every cell reads as a date in free form ("May 2024", a date with
// a time of day).
std::vector<std::string> pn_identify_date_period_columns(const Frame& df);

// ---- unique lists ---------------------------------------------------------------

namespace detail {
// Python's == between list elements: Values and JSON values compare across
// kinds (1 == 1.0 == true), JSON objects ignore key order, shared objects are
// equal when they are the same object or hold equal values.
bool same_value(const hostkit::Value& a, const hostkit::Value& b);
bool same_value(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b);
bool same_value(const nlohmann::json& a, const nlohmann::json& b);

template <typename T>
bool same_value(const T& a, const T& b) {
  return a == b;
}
template <typename T>
bool same_value(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
  if (a == b) return true;
  if (!a || !b) return false;
  if constexpr (requires { *a == *b; }) {
    return *a == *b;
  } else {
    return false;
  }
}

template <typename Range>
auto unique_in_order(const Range& items) {
  std::vector<std::decay_t<decltype(*std::begin(items))>> out;
  for (const auto& item : items) {
    bool seen = false;
    for (const auto& kept : out) {
      if (same_value(kept, item)) {
        seen = true;
        break;
      }
    }
    if (!seen) out.push_back(item);
  }
  return out;
}
}  // namespace detail

// A new list with each element of the input in turn, unless an equal element
// is already in it (first occurrences stay, order kept; elements need not be
// hashable; quadratic in the length). The input is left as it is.
template <typename Range>
auto pn_unique_list(const Range& list_to_make_unique) {
  return detail::unique_in_order(list_to_make_unique);
}
template <typename T>
std::vector<T> pn_unique_list(std::initializer_list<T> list_to_make_unique) {
  return detail::unique_in_order(list_to_make_unique);
}
// The same for JSON values, with Python's equality. A JSON array in, an array
// out; any other JSON value throws compat::TypeError.
std::vector<nlohmann::ordered_json> pn_unique_list(const std::vector<nlohmann::ordered_json>& list_to_make_unique);
nlohmann::ordered_json pn_unique_list(const nlohmann::ordered_json& list_to_make_unique);

// The same rule, for lists of records or shared objects.
template <typename Range>
auto pn_unique_list_of_objects(const Range& list_of_objects) {
  return detail::unique_in_order(list_of_objects);
}
template <typename T>
std::vector<T> pn_unique_list_of_objects(std::initializer_list<T> list_of_objects) {
  return detail::unique_in_order(list_of_objects);
}

// ---- language ---------------------------------------------------------------------

// Two-letter code of the language a text is written in: "en" or "es", the
// languages the module answers in, or "de" or "fr" for a text in German or
// French (callers keep the languages they support and fall back to their
// default for the others). An absent, empty or blank text, or one without
// letters, gives "en".
std::string detect_language(std::optional<std::string_view> text);

}  // namespace zembrota::data_substrate
