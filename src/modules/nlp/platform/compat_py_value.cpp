// compat, Python values: how PyValue's dicts and sets take their members,
// Python's == between values, and the values' JSON form.
#include "modules/nlp/platform/compat_py_value.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat_text.h"

namespace zembrota::compat {

using nlohmann::ordered_json;

// ================================================================ PyValue

namespace {

// Bool and Int share one integer reading, so True equals 1 both in comparisons and as a dict key.
bool int_like(const PyValue& v) { return v.kind() == PyValue::Kind::Int || v.kind() == PyValue::Kind::Bool; }
// Call only when int_like holds: the as_ accessors use std::get, which throws on any other
// alternative. True reads as 1 and False as 0.
std::int64_t int_of(const PyValue& v) { return v.kind() == PyValue::Kind::Bool ? v.as_bool() : v.as_int(); }

// Python compares an int and a float exactly.
bool int_equals_float(std::int64_t i, double d) {
  // NaN, infinities and fractional values equal no integer; leaving here also keeps them out of
  // the cast below.
  if (!std::isfinite(d) || d != std::floor(d)) return false;
  // The upper bound is excluded because 2^63 is one past the largest int64 and casting it would be
  // undefined, while -2^63 itself fits.
  if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return false;
  // Compares as integers, since turning i into a double could round it: 9007199254740993 would
  // then equal 9007199254740992.0.
  return static_cast<std::int64_t>(d) == i;
}

// A tuple is only as hashable as its members, so (1, [2]) throws for the inner list.
void require_hashable(const PyValue& v) {
  switch (v.kind()) {
    case PyValue::Kind::List: throw TypeError("unhashable type: 'list'");
    case PyValue::Kind::Dict: throw TypeError("unhashable type: 'dict'");
    case PyValue::Kind::Set: throw TypeError("unhashable type: 'set'");
    case PyValue::Kind::Tuple:
      for (const auto& item : v.items()) require_hashable(item);
      return;
    default: return;
  }
}

}  // namespace

PyValue PyValue::dict(Pairs pairs) {
  Pairs unique;
  unique.reserve(pairs.size());
  for (auto& [key, value] : pairs) {
    require_hashable(key);
    // A linear search by operator==, so building is quadratic in the number of keys. NaN keys
    // never match and each keeps its own entry.
    auto it = std::find_if(unique.begin(), unique.end(), [&](const auto& p) { return p.first == key; });
    // Only the value is replaced: the pairs (1, a), (True, b) become the single entry (1, b).
    if (it != unique.end()) it->second = std::move(value);
    else unique.emplace_back(std::move(key), std::move(value));
  }
  return PyValue(Kind::Dict, std::move(unique));
}

PyValue PyValue::set(Items items) {
  Items unique;
  unique.reserve(items.size());
  for (auto& item : items) {
    require_hashable(item);
    // The first of several equal items stays: 1, 1.0, True leaves the Int 1.
    if (std::find(unique.begin(), unique.end(), item) == unique.end()) unique.push_back(std::move(item));
  }
  return PyValue(Kind::Set, std::move(unique));
}

// The pointer refers into this dict's own storage, so it must not outlive the dict. An unhashable
// key is not an error here; it simply matches nothing.
const PyValue* PyValue::find(const PyValue& key) const {
  if (kind_ != Kind::Dict) return nullptr;
  for (const auto& [k, v] : pairs())
    if (k == key) return &v;
  return nullptr;
}

bool operator==(const PyValue& a, const PyValue& b) {
  using K = PyValue::Kind;
  // Numbers come before the kind check, which would otherwise make 1 and 1.0 unequal.
  if (a.is_number() && b.is_number()) {
    if (int_like(a) && int_like(b)) return int_of(a) == int_of(b);
    if (a.kind() == K::Float && b.kind() == K::Float) return a.as_float() == b.as_float();
    return a.kind() == K::Float ? int_equals_float(int_of(b), a.as_float()) : int_equals_float(int_of(a), b.as_float());
  }
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case K::None: return true;
    case K::Str: return a.as_str() == b.as_str();
    case K::List:
    // Vector equality compares lengths, then elements in order through this same operator, so
    // nested values recurse.
    case K::Tuple: return a.items() == b.items();
    case K::Set:
      // Neither set holds duplicates, as set() drops them, so equal sizes and containment one way
      // are enough.
      return a.items().size() == b.items().size() &&
             std::all_of(a.items().begin(), a.items().end(), [&](const PyValue& x) {
               return std::find(b.items().begin(), b.items().end(), x) != b.items().end();
             });
    case K::Dict:
      return a.pairs().size() == b.pairs().size() &&
             std::all_of(a.pairs().begin(), a.pairs().end(), [&](const auto& p) {
               // Lookup by key makes entry order irrelevant; unique keys and equal sizes spare the
               // check from b to a.
               const PyValue* other = b.find(p.first);
               return other && *other == p.second;
             });
    default: return false;
  }
}

// ---------------------------------------------------------------- PyValue <-> JSON

namespace {

std::string json_key_of(const PyValue& key) {
  switch (key.kind()) {
    case PyValue::Kind::Str: return key.as_str();
    case PyValue::Kind::None: return "null";
    case PyValue::Kind::Bool: return key.as_bool() ? "true" : "false";
    case PyValue::Kind::Int: return std::to_string(key.as_int());
    case PyValue::Kind::Float: {
      double d = key.as_float();
      if (std::isnan(d)) return "NaN";
      if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
      return float_repr(d);
    }
    // Of the remaining kinds only a tuple can be a dict key, because dict() refuses lists, dicts
    // and sets.
    default: throw TypeError("keys must be str, int, float, bool or None, not tuple");
  }
}

}  // namespace

ordered_json to_json(const PyValue& value) {
  switch (value.kind()) {
    case PyValue::Kind::None: return nullptr;
    case PyValue::Kind::Bool: return value.as_bool();
    case PyValue::Kind::Int: return value.as_int();
    case PyValue::Kind::Float: return value.as_float();
    case PyValue::Kind::Str: return value.as_str();
    case PyValue::Kind::List:
    case PyValue::Kind::Tuple:
    case PyValue::Kind::Set: {
      if (value.kind() == PyValue::Kind::Set) throw TypeError("Object of type set is not JSON serializable");
      ordered_json arr = ordered_json::array();
      for (const auto& item : value.items()) arr.push_back(to_json(item));
      return arr;
    }
    case PyValue::Kind::Dict: {
      ordered_json obj = ordered_json::object();
      for (const auto& [k, v] : value.pairs()) obj[json_key_of(k)] = to_json(v);
      return obj;
    }
  }
  return nullptr;
}

// Not a full inverse of to_json: a tuple comes back as a list, and the dict key 1 as the text "1".
PyValue from_json(const ordered_json& value) {
  using T = nlohmann::detail::value_t;
  switch (value.type()) {
    case T::null: return PyValue::none();
    case T::boolean: return PyValue::boolean(value.get<bool>());
    case T::number_integer: return PyValue::integer(value.get<std::int64_t>());
    // The JSON parser stores non-negative integers as unsigned, so a plain 5 arrives here and
    // still becomes an Int.
    case T::number_unsigned: {
      auto u = value.get<std::uint64_t>();
      // Above 2^63 - 1 the number becomes a Float and may lose digits: 18446744073709551615 turns
      // into 18446744073709551616.0.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return PyValue::real(static_cast<double>(u));
      return PyValue::integer(static_cast<std::int64_t>(u));
    }
    case T::number_float: return PyValue::real(value.get<double>());
    case T::string: return PyValue::str(value.get<std::string>());
    case T::array: {
      PyValue::Items items;
      for (const auto& item : value) items.push_back(from_json(item));
      return PyValue::list(std::move(items));
    }
    case T::object: {
      PyValue::Pairs pairs;
      // Explicit iterators, because a range-for over a JSON object yields the values without their
      // keys.
      for (auto it = value.begin(); it != value.end(); ++it)
        pairs.emplace_back(PyValue::str(it.key()), from_json(it.value()));
      return PyValue::dict(std::move(pairs));
    }
    default: throw TypeError("binary JSON values have no Python form");
  }
}

}  // namespace zembrota::compat
