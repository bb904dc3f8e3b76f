// compat, Python values: PyValue, the value tree of ast.literal_eval
// (None, bool, int (64-bit), float, str, list, tuple, dict (key order kept,
// keys compared with Python's ==) and set (insertion order; Python's own set
// order is a hash order and not kept)), the reader of such literals, and the
// values' JSON form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "modules/nlp/platform/compat_errors.h"

namespace zembrota::compat {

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
PyValue from_json(const nlohmann::ordered_json& value);

}  // namespace zembrota::compat
