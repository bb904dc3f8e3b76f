// compat: the one place where the module's Python-born text conventions live.
//
// Stored files, JSON columns, log lines and messages were defined by what
// Python prints and parses; these helpers reproduce that byte for byte so no
// call site has to: json.dumps / json.loads, ast.literal_eval, str() / repr(),
// round(), int() and float() of text, and truthiness.
//
// Value trees:
//  - JSON goes in and out as nlohmann::ordered_json (key order kept).
//  - literal_eval yields a PyValue: None, bool, int (64-bit), float, str, list,
//    tuple, dict (key order kept, keys compared with Python's ==) and set
//    (insertion order; Python's own set order is a hash order and not kept).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/value.h"

namespace zembrota {
using Value = hostkit::Value;
}

namespace zembrota::compat {

// ---------------------------------------------------------------- errors
// Named after the Python exceptions they stand for, so callers that "catch
// ValueError" read the same.
class ValueError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
class TypeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
class SyntaxError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};
// what() is the missing key's repr, as str() of a Python KeyError: "'name'".
class KeyError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};
class IndexError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};
// json_loads failures: "<what>: line L column C (char P)", positions counted in
// characters as Python does.
class JSONDecodeError : public ValueError {
 public:
  JSONDecodeError(std::string message, std::size_t pos, std::size_t lineno, std::size_t colno);
  const std::string& msg() const { return msg_; }
  std::size_t pos() const { return pos_; }
  std::size_t lineno() const { return lineno_; }
  std::size_t colno() const { return colno_; }

 private:
  std::string msg_;
  std::size_t pos_, lineno_, colno_;
};

// ---------------------------------------------------------------- JSON

struct DumpOptions {
  // Pretty-print with this many spaces per level (0 or less: newlines only).
  std::optional<int> indent = std::nullopt;
  bool ensure_ascii = true;
  bool sort_keys = false;
  // NaN/Infinity/-Infinity are written as such; false makes them a ValueError.
  bool allow_nan = true;
  // Defaults: ", " and ": " (with indent: "," and ": ").
  std::optional<std::string> item_separator = std::nullopt;
  std::optional<std::string> key_separator = std::nullopt;
};

// Python's json.dumps. Invalid UTF-8 in texts is written as U+FFFD.
std::string json_dumps(const nlohmann::ordered_json& value, const DumpOptions& options = {});
std::string json_dumps(const nlohmann::json& value, const DumpOptions& options = {});

// Python's str.lower(): the Unicode lower-case mapping of every character
// (not locale-dependent; "İ" becomes "i̇").
std::string py_lower(std::string_view text);
// Python's len() of a str: the characters (code points) of UTF-8 text.
std::size_t py_len(std::string_view text);

// Where strict UTF-8 decoding (Python's bytes.decode("utf-8")) fails: the
// byte offset of the first byte that does not decode; no value for valid text.
std::optional<std::size_t> utf8_error_offset(std::string_view bytes);

// Python's json.loads: NaN, Infinity and -Infinity accepted; integers stay
// integers (beyond 64 bits they become floats), numbers with a fraction or an
// exponent are floats; a repeated key keeps its first place and its last
// value; a lone \uD800-style surrogate becomes U+FFFD. Throws JSONDecodeError.
nlohmann::ordered_json json_loads(std::string_view text);

// ---------------------------------------------------------------- comma-separated records

// One record of a comma-separated text and the line it starts on (1-based).
struct CsvRecord {
  std::size_t line = 0;
  std::vector<std::string> cells;
};

// A comma-separated text that cannot be read (a quoted cell never closed).
class CsvFormatError : public ValueError {
 public:
  CsvFormatError(std::size_t line, const std::string& what) : ValueError(what), line_(line) {}
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

struct CsvReadOptions {
  // Outside quotes, this character ends the line's content (pandas' comment=).
  std::optional<char> comment = std::nullopt;
};

// The records of a comma-separated text as pandas' reader takes them: ","
// between cells, '"' opens a quoted cell at its start ("" inside is one
// quote, line breaks are text), "\n" or "\r\n" ends a line, and a line holding
// only blanks (or only a comment) is no record. Cells are taken as written:
// no trimming, no missing-value markers, no type conversion.
std::vector<CsvRecord> read_csv_records(std::string_view text, const CsvReadOptions& options = {});

// ---------------------------------------------------------------- Python values

class PyValue {
 public:
  enum class Kind { None, Bool, Int, Float, Str, List, Tuple, Dict, Set };
  using Items = std::vector<PyValue>;
  using Pairs = std::vector<std::pair<PyValue, PyValue>>;

  // None. Written out rather than defaulted: clang 16 judged the defaulted
  // one unusable (std::is_default_constructible false), and so every variant
  // whose first alternative is a PyValue had no default constructor.
  PyValue() noexcept : kind_(Kind::None) {}
  static PyValue none() { return {}; }
  static PyValue boolean(bool b) { return PyValue(Kind::Bool, b); }
  static PyValue integer(std::int64_t i) { return PyValue(Kind::Int, i); }
  static PyValue real(double d) { return PyValue(Kind::Float, d); }
  static PyValue str(std::string s) { return PyValue(Kind::Str, std::move(s)); }
  static PyValue list(Items items = {}) { return PyValue(Kind::List, std::move(items)); }
  static PyValue tuple(Items items = {}) { return PyValue(Kind::Tuple, std::move(items)); }
  // Later duplicates of a key replace the value and keep the first place.
  static PyValue dict(Pairs pairs = {});
  // Later duplicates are dropped.
  static PyValue set(Items items = {});

  Kind kind() const { return kind_; }
  bool is_none() const { return kind_ == Kind::None; }
  bool is_number() const { return kind_ == Kind::Bool || kind_ == Kind::Int || kind_ == Kind::Float; }

  // Direct access; the caller has checked the kind.
  bool as_bool() const { return std::get<bool>(v_); }
  std::int64_t as_int() const { return std::get<std::int64_t>(v_); }
  double as_float() const { return std::get<double>(v_); }
  const std::string& as_str() const { return std::get<std::string>(v_); }
  // Elements of a list, tuple or set.
  const Items& items() const { return std::get<Items>(v_); }
  // Entries of a dict.
  const Pairs& pairs() const { return std::get<Pairs>(v_); }
  // Dict lookup with Python key equality; nullptr when absent or not a dict.
  const PyValue* find(const PyValue& key) const;
  const PyValue* find(std::string_view key) const { return find(PyValue::str(std::string(key))); }

  // Python ==: 1 == 1.0 == True; lists never equal tuples; dicts and sets
  // ignore order.
  friend bool operator==(const PyValue& a, const PyValue& b);

 private:
  template <typename T>
  PyValue(Kind k, T&& v) : kind_(k), v_(std::forward<T>(v)) {}

  Kind kind_ = Kind::None;
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Items, Pairs> v_;
};

// Python's ast.literal_eval: lists, tuples, dicts, sets (and set()), quoted
// strings (prefixes r/u, all escapes but \N{...}, adjacent strings joined),
// ints (decimal, 0x, 0o, 0b, underscores), floats, None/True/False, a sign on a
// number, comments and line breaks inside brackets. Throws SyntaxError for
// text that is not an expression and ValueError for an expression that is not
// a literal (names, calls, operators, bytes, complex numbers, ints beyond 64 bits).
PyValue literal_eval(std::string_view text);

// JSON form as json.dumps would write it: tuples and sets as arrays, dict keys
// as text (str keys as they are, None -> "null", True -> "true", numbers by
// repr); a tuple key is a TypeError.
nlohmann::ordered_json to_json(const PyValue& value);
// json_dumps(to_json(value)) with the default options, appended to `out`
// without the JSON tree in between; and a text as json_dumps writes it.
void append_json_value(std::string& out, const PyValue& value);
void append_json_text(std::string& out, std::string_view text);
PyValue from_json(const nlohmann::ordered_json& value);

// ---------------------------------------------------------------- str / repr

// Python's repr of a float: "1.0", "0.1", "1e-05", "1e+16", "nan", "inf", "-inf".
std::string float_repr(double d);
// Python's repr of a str: single quotes unless the text holds a ' and no ",
// backslash escapes for \\, the quote, \t \n \r and other non-printable
// characters (\xhh, \uhhhh, \Uhhhhhhhh).
std::string py_repr_text(std::string_view text);

// str(): texts as they are; None, True, False; floats by repr; dates as
// YYYY-MM-DD; date-times as YYYY-MM-DD HH:MM:SS[.ffffff]; containers by repr.
std::string py_str(const Value& v);
std::string py_str(const PyValue& v);
std::string py_str(const nlohmann::ordered_json& v);
// repr(): texts quoted; dates as datetime.date(2024, 1, 5) and date-times as
// datetime.datetime(2024, 1, 5, 10, 30); JSON arrays and objects as Python
// prints lists and dicts: ['a', 1, None, True, {'k': 2.5}].
std::string py_repr(const Value& v);
std::string py_repr(const PyValue& v);
std::string py_repr(const nlohmann::ordered_json& v);

// ---------------------------------------------------------------- str.format

// Python's str.format with keyword arguments only, the values being texts:
// "{name}" is replaced by the value of `name` ("{name!r}" by its repr,
// "{name!s}" as it is, "{name:>20.5}" padded and cut as Python does for a
// text), "{{" and "}}" stand for single braces. Throws KeyError for a name
// that is not given, IndexError for a positional field ("{}", "{0}"),
// ValueError for a single "{" or "}", an unclosed field, another conversion,
// a specification a text refuses, and attribute or index access (which
// Python would try on a text and prompt templates do not use). Values that the
// template does not use are ignored.
std::string py_format(std::string_view format, const std::map<std::string, std::string, std::less<>>& kwargs);

// ---------------------------------------------------------------- times

// Python's datetime.isoformat() of a time in UTC (a datetime with
// timezone.utc): "2026-01-13T14:27:33.123456+00:00", microseconds (truncated),
// the fraction left out entirely when it is zero.
std::string isoformat_utc(std::chrono::system_clock::time_point time);

// ---------------------------------------------------------------- numbers and truth

// Python's round(x, ndigits): exact decimal rounding of the binary value, ties
// to even (round(2.5) == 2, round(2.675, 2) == 2.67); negative ndigits round to
// tens, hundreds, ...; NaN and infinities come back as they are.
double round_half_even(double x, int ndigits = 0);

// Python's int(text) in base 10: surrounding whitespace, one sign, decimal
// digits (any script) with single underscores between them: int("08") == 8.
// Throws ValueError "invalid literal for int() with base 10: '<text>'", also
// when the number does not fit in 64 bits.
std::int64_t py_int(std::string_view text);

// Python's float(text): surrounding whitespace, sign, decimal digits with
// single underscores between digits, exponent, "nan", "inf", "infinity" in any
// case. Throws ValueError "could not convert string to float: '<text>'".
double py_float(std::string_view text);
// The same reading without the exception: no value where float() would fail
// (for scans over many cells that are mostly not numbers).
std::optional<double> try_py_float(std::string_view text);

// Python truthiness: None, False, 0, 0.0, empty text and empty containers are
// false; everything else is true, NaN and dates included.
bool truthy(const Value& v);
bool truthy(const PyValue& v);
bool truthy(const nlohmann::ordered_json& v);

// Python's html.escape: '&', '<', '>' always; with `quote`, also '"' as
// "&quot;" and '\'' as "&#x27;" (safe inside attribute values).
std::string html_escape(std::string_view text, bool quote = true);

// Python's html.unescape: named references (the HTML5 names, the legacy ones
// also without their semicolon, the longest name that fits), decimal and
// hexadecimal references (invalid ones as an HTML parser reads them: U+FFFD,
// the windows-1252 characters for 0x80-0x9F, control characters dropped).
std::string html_unescape(std::string_view text);

// JSON for a value placed inside a <script> element or an inline event
// handler: json_dumps with "<", ">" and "&" written as \u003c, \u003e and
// \u0026, and U+2028 / U+2029 as \u2028 / \u2029, so that no value can close
// the script element, open a comment or end a JavaScript line. The result is
// a JavaScript expression (a string literal for a text). An inline handler
// still needs html_escape around it.
std::string script_json(const nlohmann::ordered_json& value, const DumpOptions& options = {});
// A text as a JSON string literal (non-ASCII characters kept as they are).
std::string script_json(std::string_view text);
inline std::string script_json(const std::string& text) { return script_json(std::string_view(text)); }
inline std::string script_json(const char* text) { return script_json(std::string_view(text)); }

}  // namespace zembrota::compat
