// Cell comparison and hashing for Frame: the key equality that grouping,
// joins and de-duplication share, and the missing-last sort order.
#include <chrono>
#include <cmath>
#include <functional>

#include "modules/nlp/platform/frame_detail.h"

namespace zembrota::detail {

// Gives cells a strict equality, a looser key equality with its hash, and a three-way order.
// KeyHash and KeyEq extend the key pair from single cells to whole rows for hashed containers, so
// equality and hash must change together: equal keys have to hash alike. compare_missing_last
// settles missing cells itself and passes only present ones to compare_present, which ranks by
// kind before value.
bool same_cell(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  // The kinds already match here, so b is real too and as_real fits both.
  if (a.is_real() && std::isnan(a.as_real())) return std::isnan(b.as_real());
  return a == b;
}

bool key_equal(const Value& a, const Value& b) {
  bool ma = is_missing(a), mb = is_missing(b);
  if (ma || mb) return ma && mb;
  return a == b;
}

std::size_t key_hash(const Value& v) {
  if (is_missing(v)) return 0x9e3779b97f4a7c15ULL;
  switch (v.kind()) {
    case Value::Kind::Bool:
    case Value::Kind::Int:
    // Hashing through double puts True, 1 and 1.0 in one bucket. Large ints that round to the same
    // double merely collide; key_equal decides.
    case Value::Kind::Real: {
      double d = v.number();
      if (d == 0.0) d = 0.0;  // -0.0 and 0.0 are one key
      return std::hash<double>{}(d);
    }
    case Value::Kind::Text: return std::hash<std::string>{}(v.as_text());
    case Value::Kind::Date: return std::hash<long>{}(std::chrono::sys_days{v.as_date()}.time_since_epoch().count()) ^ 0x51;
    case Value::Kind::DateTime: return std::hash<long long>{}(v.as_datetime().time_since_epoch().count()) ^ 0x52;
    default: return 0;
  }
}

std::size_t KeyHash::operator()(const std::vector<Value>& row) const {
  std::size_t h = row.size();
  // The shifts make position count, so (a, b) and (b, a) normally hash differently.
  for (const Value& v : row) h ^= key_hash(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

bool KeyEq::operator()(const std::vector<Value>& a, const std::vector<Value>& b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!key_equal(a[i], b[i])) return false;
  return true;
}

namespace {

// Numbers share a rank and compare by value; otherwise rank wins, so 10 sorts before the text "2".
int kind_rank(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return 0;
    case Value::Kind::Bool:
    case Value::Kind::Int:
    case Value::Kind::Real: return 1;
    case Value::Kind::Text: return 2;
    case Value::Kind::Date: return 3;
    case Value::Kind::DateTime: return 4;
  }
  return 5;
}

template <typename T>
int three_way(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

std::int64_t int_of(const Value& v) { return v.is_bool() ? std::int64_t{v.as_bool()} : v.as_int(); }

// One pass of hostkit::Value's total order (the order of operator<).
int compare_present(const Value& a, const Value& b) {
  int ra = kind_rank(a), rb = kind_rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 1:
      // Compared as integers because double would tie 9007199254740992 with 9007199254740993.
      if (!a.is_real() && !b.is_real()) return three_way(int_of(a), int_of(b));
      return three_way(a.number(), b.number());
    case 2: {
      int c = a.as_text().compare(b.as_text());
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case 3: return three_way(a.as_date(), b.as_date());
    case 4: return three_way(a.as_datetime(), b.as_datetime());
    default: return 0;
  }
}

}  // namespace

int compare_missing_last(const Value& a, const Value& b, bool ascending) {
  bool ma = is_missing(a), mb = is_missing(b);
  // Returns before the sign flip below, so null against 3 gives 1 in both directions.
  if (ma || mb) return ma == mb ? 0 : (ma ? 1 : -1);
  int c = compare_present(a, b);
  return ascending ? c : -c;
}

}  // namespace zembrota::detail
