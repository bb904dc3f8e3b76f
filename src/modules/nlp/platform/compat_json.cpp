// compat, JSON: the writer of json.dumps's text (of JSON trees and, without
// a tree, of Python values) and the reader of json.loads.
#include "modules/nlp/platform/compat_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat_code_points.h"
#include "modules/nlp/platform/compat_numbers.h"
#include "modules/nlp/platform/compat_py_value.h"
#include "modules/nlp/platform/compat_text.h"

namespace zembrota::compat {

using nlohmann::ordered_json;

JSONDecodeError::JSONDecodeError(std::string message, std::size_t pos, std::size_t lineno, std::size_t colno)
    : ValueError(fmt::format("{}: line {} column {} (char {})", message, lineno, colno, pos)),
      msg_(std::move(message)),
      pos_(pos),
      lineno_(lineno),
      colno_(colno) {}

// ================================================================ JSON writer

namespace {

// Appends one value to `out`, recursing once per nesting level. `write` walks a JSON tree and
// `write_value` a PyValue; both must give the same text, so they share the helpers for strings,
// floats and separators. `level` is the depth of the container being written: its items are
// indented at level + 1, its closing bracket at level. Nothing is rolled back on a throw: what was
// appended before it stays in `out`.
class JsonWriter {
 public:
  JsonWriter(const DumpOptions& options, std::string& out) : opt_(options), out_(out) {
    bool pretty = opt_.indent.has_value();
    // When indenting, a line break follows each item separator, so the default drops its blank;
    // lines would otherwise end in a space.
    item_sep_ = opt_.item_separator.value_or(pretty ? "," : ", ");
    key_sep_ = opt_.key_separator.value_or(": ");
  }

  void write_text(std::string_view s) { write_string(s); }

  // What write(to_json(v)) writes, without the tree. A dict whose keys are
  // all texts holds each once (PyValue::dict keeps the last value of a
  // repeated key), so its members go out as they are; any other key is
  // turned into a text first, which can make two keys one: such a dict goes
  // through the tree.
  void write_value(const PyValue& v, int level) {
    // Tuples are written as arrays and so read back as lists; sets have no JSON form and throw.
    switch (v.kind()) {
      case PyValue::Kind::None: out_ += "null"; return;
      case PyValue::Kind::Bool: out_ += v.as_bool() ? "true" : "false"; return;
      case PyValue::Kind::Int: out_ += std::to_string(v.as_int()); return;
      case PyValue::Kind::Float: write_float(v.as_float()); return;
      case PyValue::Kind::Str: write_string(v.as_str()); return;
      case PyValue::Kind::Set: throw TypeError("Object of type set is not JSON serializable");
      case PyValue::Kind::List:
      case PyValue::Kind::Tuple: write_value_items(v, level); return;
      case PyValue::Kind::Dict: write_value_pairs(v, level); return;
    }
    out_ += "null";
  }

  template <typename J>
  void write(const J& v, int level) {
    using T = nlohmann::detail::value_t;
    // The enum is common to nlohmann::json and ordered_json, so one switch serves both. Unsigned
    // integers have their own case because values above 9223372036854775807 do not fit the signed
    // one.
    switch (v.type()) {
      case T::null: out_ += "null"; break;
      case T::boolean: out_ += v.template get<bool>() ? "true" : "false"; break;
      case T::number_integer: out_ += std::to_string(v.template get<std::int64_t>()); break;
      case T::number_unsigned: out_ += std::to_string(v.template get<std::uint64_t>()); break;
      case T::number_float: write_float(v.template get<double>()); break;
      case T::string: write_string(v.template get_ref<const std::string&>()); break;
      case T::array: write_array(v, level); break;
      case T::object: write_object(v, level); break;
      case T::binary: throw TypeError("Object of type bytes is not JSON serializable");
      case T::discarded: throw TypeError("Object of type discarded is not JSON serializable");
    }
  }

 private:
  void write_float(double d) {
    if (std::isnan(d) || std::isinf(d)) {
      if (!opt_.allow_nan) throw ValueError("Out of range float values are not JSON compliant: " + float_repr(d));
      // NaN is tested first: `d > 0` is false for it and would pick "-Infinity". JsonReader
      // accepts all three words again.
      out_ += std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
      return;
    }
    out_ += float_repr(d);
  }

  // Each round takes a plain run, one ASCII character that may need an escape, or one code point
  // beyond ASCII. For `a"b` that means: copy `a`, write the escaped quote, copy `b`.
  void write_string(std::string_view s) {
    out_ += '"';
    for (std::size_t i = 0; i < s.size();) {
      // Runs of characters that need no escape are copied at once.
      std::size_t plain = i;
      while (plain < s.size() && is_plain_ascii(static_cast<unsigned char>(s[plain]))) ++plain;
      if (plain > i) {
        out_.append(s.substr(i, plain - i));
        i = plain;
        continue;
      }
      auto c = static_cast<unsigned char>(s[i]);
      if (c < 0x80) {
        write_ascii(static_cast<char>(c));
        ++i;
        continue;
      }
      std::size_t start = i;
      char32_t cp = next_code_point(s, i);
      if (!opt_.ensure_ascii) {
        // A U+FFFD that is really in the text takes three bytes, so a single consumed byte means
        // an invalid one, and the replacement is written in its place. Other characters are copied
        // byte for byte.
        if (cp == kReplacement && i - start == 1) append_utf8(out_, cp);
        else out_.append(s.substr(start, i - start));
      } else if (cp >= 0x10000) {
        char32_t v = cp - 0x10000;
        out_ += fmt::format("\\u{:04x}\\u{:04x}", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
      } else {
        out_ += fmt::format("\\u{:04x}", static_cast<unsigned>(cp));
      }
    }
    out_ += '"';
  }

  // 0x7F is left out so that write_ascii can decide on it: escaped with ensure_ascii, copied
  // without.
  static bool is_plain_ascii(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

  void write_ascii(char c) {
    switch (c) {
      case '"': out_ += "\\\""; return;
      case '\\': out_ += "\\\\"; return;
      case '\n': out_ += "\\n"; return;
      case '\r': out_ += "\\r"; return;
      case '\t': out_ += "\\t"; return;
      case '\b': out_ += "\\b"; return;
      case '\f': out_ += "\\f"; return;
      default: break;
    }
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || (u == 0x7F && opt_.ensure_ascii)) out_ += fmt::format("\\u{:04x}", u);
    else out_ += c;
  }

  // Needs opt_.indent to be set and not negative, since a negative value would become a huge
  // size_t. The callers test the first, append_dump sees to the second. Indent 2 at level 3 gives
  // a line break and six spaces.
  void newline(int level) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(*opt_.indent) * static_cast<std::size_t>(level), ' ');
  }

  // Between items: the item separator, then (pretty) a new indented line.
  void separate(bool first, int level) {
    // The first item gets no separator but does get its line break, so that the opening bracket
    // ends its line.
    if (!first) out_ += item_sep_;
    if (opt_.indent) newline(level);
  }

  template <typename J>
  void write_array(const J& v, int level) {
    // An empty container stays on one line even when indenting, with no line break between its
    // brackets.
    if (v.empty()) {
      out_ += "[]";
      return;
    }
    out_ += '[';
    bool first = true;
    for (const auto& item : v) {
      separate(first, level + 1);
      first = false;
      write(item, level + 1);
    }
    if (opt_.indent) newline(level);
    out_ += ']';
  }

  template <typename J>
  void write_object(const J& v, int level) {
    if (v.empty()) {
      out_ += "{}";
      return;
    }
    // Pointers are sorted instead of the members, so the tree is neither copied nor changed. They
    // hold only while `v` stays untouched.
    std::vector<std::pair<const std::string*, const J*>> entries;
    entries.reserve(v.size());
    for (auto it = v.begin(); it != v.end(); ++it) entries.emplace_back(&it.key(), &it.value());
    // std::string compares bytes as unsigned, which for valid UTF-8 is code point order, the order
    // in which Python sorts texts. Without sort_keys the tree's own order is kept: insertion order
    // in ordered_json, key order in nlohmann::json.
    if (opt_.sort_keys)
      std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    out_ += '{';
    bool first = true;
    for (const auto& [key, value] : entries) {
      separate(first, level + 1);
      first = false;
      write_string(*key);
      out_ += key_sep_;
      write(*value, level + 1);
    }
    if (opt_.indent) newline(level);
    out_ += '}';
  }

  // Mirrors write_array but recurses through write_value, so nested values need no tree either.
  void write_value_items(const PyValue& v, int level) {
    if (v.items().empty()) {
      out_ += "[]";
      return;
    }
    out_ += '[';
    bool first = true;
    for (const auto& item : v.items()) {
      separate(first, level + 1);
      first = false;
      write_value(item, level + 1);
    }
    if (opt_.indent) newline(level);
    out_ += ']';
  }

  void write_value_pairs(const PyValue& v, int level) {
    const auto& pairs = v.pairs();
    const bool text_keys =
        std::all_of(pairs.begin(), pairs.end(), [](const auto& p) { return p.first.kind() == PyValue::Kind::Str; });
    // Sorting is done in write_object, so sort_keys takes the tree as well, and everything nested
    // in this dict goes with it. Passing `level` on keeps the indentation right inside a larger
    // value.
    if (!text_keys || opt_.sort_keys) {
      write(to_json(v), level);
      return;
    }
    if (pairs.empty()) {
      out_ += "{}";
      return;
    }
    out_ += '{';
    bool first = true;
    for (const auto& [key, value] : pairs) {
      separate(first, level + 1);
      first = false;
      write_string(key.as_str());
      out_ += key_sep_;
      write_value(value, level + 1);
    }
    if (opt_.indent) newline(level);
    out_ += '}';
  }

  // Both are references: the options and the buffer must outlive the writer.
  const DumpOptions& opt_;
  std::string& out_;
  std::string item_sep_;
  std::string key_sep_;
};

// `value` as json_dumps writes it, appended to `out`.
template <typename J>
void append_dump(std::string& out, const J& value, const DumpOptions& options) {
  if (options.indent && *options.indent < 0) {
    // Python repeats a space a negative number of times: no indent at all.
    DumpOptions flat = options;
    // Zero rather than no value, so that the line breaks and the "," separator remain and only the
    // spaces go.
    flat.indent = 0;
    JsonWriter(flat, out).write(value, 0);
    return;
  }
  JsonWriter(options, out).write(value, 0);
}

template <typename J>
std::string dump_any(const J& value, const DumpOptions& options) {
  std::string out;
  append_dump(out, value, options);
  return out;
}

}  // namespace

// The default options are a temporary that the writer merely refers to. It lives until the end of
// this expression, so the writer must not be kept in a variable.
void append_json_text(std::string& out, std::string_view text) { JsonWriter({}, out).write_text(text); }

void append_json_value(std::string& out, const PyValue& value) { JsonWriter({}, out).write_value(value, 0); }

void append_json_dump(std::string& out, const ordered_json& value, const DumpOptions& options) {
  append_dump(out, value, options);
}

std::string json_dumps(const ordered_json& value, const DumpOptions& options) { return dump_any(value, options); }
std::string json_dumps(const nlohmann::json& value, const DumpOptions& options) { return dump_any(value, options); }

// ================================================================ JSON reader

namespace {

// Bounds the recursion of parse_value through arrays and objects, and with it the stack used. A
// value at depth 1000 is still read, one at depth 1001 fails.
constexpr int kMaxNesting = 1000;

// Recursive descent over `s_` with one cursor, `i_`. A parse method starts on the first character
// of its construct and leaves the cursor just past the last; the callers skip the white space
// around values. Errors leave through fail as exceptions, so no partial result is returned.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : s_(text) {}

  ordered_json parse_document() {
    // Without this test the mark's three bytes would be reported as "Expecting value".
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") fail("Unexpected UTF-8 BOM (decode using utf-8-sig)", 0);
    skip_ws();
    ordered_json v = parse_value(0);
    skip_ws();
    // Only one value is allowed: `1 2` fails here at character 2.
    if (i_ != s_.size()) fail("Extra data", i_);
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& msg, std::size_t at) const {
    std::size_t line = 1 + static_cast<std::size_t>(std::count(s_.begin(), s_.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    std::size_t line_start = s_.rfind('\n', at == 0 ? 0 : at - 1);
    std::size_t col = (line_start == std::string_view::npos || line == 1)
                          ? char_count(s_, at) + 1
                          : char_count(s_.substr(line_start + 1), at - line_start - 1) + 1;
    throw JSONDecodeError(msg, char_count(s_, at), line, col);
  }

  void skip_ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  // Does not look at what follows the word: `nullx` reads as null, and the caller then fails on
  // the `x`. Near the end of the text substr is shorter and simply does not match.
  bool consume(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  ordered_json parse_value(int depth) {
    if (depth > kMaxNesting) fail("Maximum nesting depth exceeded", i_);
    if (i_ >= s_.size()) fail("Expecting value", i_);
    char c = s_[i_];
    if (c == '{') return parse_object(depth + 1);
    if (c == '[') return parse_array(depth + 1);
    if (c == '"') return parse_string();
    if (consume("null")) return nullptr;
    if (consume("true")) return true;
    if (consume("false")) return false;
    if (consume("NaN")) return std::numeric_limits<double>::quiet_NaN();
    if (consume("Infinity")) return std::numeric_limits<double>::infinity();
    // Has to come before parse_number, which would fail on the `I` after the minus sign.
    if (consume("-Infinity")) return -std::numeric_limits<double>::infinity();
    if (c == '-' || (c >= '0' && c <= '9')) return parse_number();
    fail("Expecting value", i_);
  }

  // Takes the longest valid number and leaves the rest to the caller: `01` reads as 0, `1.` and
  // `1e+` as 1, and each then fails on the remainder.
  ordered_json parse_number() {
    std::size_t start = i_;
    auto digit = [&](std::size_t k) { return k < s_.size() && s_[k] >= '0' && s_[k] <= '9'; };
    if (s_[i_] == '-') ++i_;
    if (!digit(i_)) fail("Expecting value", start);
    if (s_[i_] == '0') ++i_;
    else
      while (digit(i_)) ++i_;
    bool is_float = false;
    if (i_ < s_.size() && s_[i_] == '.' && digit(i_ + 1)) {
      is_float = true;
      ++i_;
      while (digit(i_)) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      // The exponent is explored with k; i_ moves only once a digit is found.
      std::size_t k = i_ + 1;
      if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
      if (digit(k)) {
        is_float = true;
        i_ = k;
        while (digit(i_)) ++i_;
      }
    }
    std::string_view num = s_.substr(start, i_ - start);
    if (!is_float) {
      // Signed is tried first, so 9223372036854775808 is the first value stored as unsigned.
      // from_chars takes no minus sign for an unsigned type, so -9223372036854775809 falls through
      // to py_float, as 18446744073709551616 does by overflow.
      std::int64_t v = 0;
      auto r = std::from_chars(num.data(), num.data() + num.size(), v);
      if (r.ec == std::errc()) return v;
      std::uint64_t u = 0;
      r = std::from_chars(num.data(), num.data() + num.size(), u);
      if (r.ec == std::errc()) return u;
    }
    return py_float(num);
  }

  unsigned read_hex4(std::size_t at) {
    if (at + 4 > s_.size()) fail("Invalid \\uXXXX escape", at - 1);
    unsigned v = 0;
    auto r = std::from_chars(s_.data() + at, s_.data() + at + 4, v, 16);
    // from_chars stops at the first character that is no hex digit and still reports success;
    // without the test on ptr, `12g4` would read as 0x12. The error position, at - 1, is the `u`.
    if (r.ec != std::errc() || r.ptr != s_.data() + at + 4) fail("Invalid \\uXXXX escape", at - 1);
    return v;
  }

  // Returns a plain string so that parse_object can use it for keys too. Bytes from 0x80 up are
  // copied without a check for valid UTF-8.
  std::string parse_string_text() {
    std::size_t start = i_++;
    std::string out;
    while (true) {
      if (i_ >= s_.size()) fail("Unterminated string starting at", start);
      char c = s_[i_];
      if (c == '"') {
        ++i_;
        return out;
      }
      // The cast matters where char is signed: a byte such as 0xC3 would be negative and pass for
      // a control character.
      if (static_cast<unsigned char>(c) < 0x20) fail("Invalid control character at", i_);
      if (c != '\\') {
        out += c;
        ++i_;
        continue;
      }
      if (i_ + 1 >= s_.size()) fail("Unterminated string starting at", start);
      char e = s_[i_ + 1];
      i_ += 2;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': out_unicode_escape(out); break;
        // The cursor is already past both characters, so the error goes back to the backslash.
        default: fail("Invalid \\escape", i_ - 2);
      }
    }
  }

  // After "\u": one code point, joining a surrogate pair written as two escapes.
  void out_unicode_escape(std::string& out) {
    char32_t cp = read_hex4(i_);
    i_ += 4;
    if (cp >= 0xD800 && cp <= 0xDBFF && s_.substr(i_, 2) == "\\u") {
      unsigned low = read_hex4(i_ + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i_ += 6;
      }
    }
    append_utf8(out, cp);
  }

  ordered_json parse_string() { return parse_string_text(); }

  ordered_json parse_array(int depth) {
    ++i_;
    ordered_json arr = ordered_json::array();
    skip_ws();
    // Settled before the loop, which demands a value after `[` and after each comma: `[1,]` fails
    // with "Expecting value" at the `]`.
    if (i_ < s_.size() && s_[i_] == ']') {
      ++i_;
      return arr;
    }
    while (true) {
      skip_ws();
      arr.push_back(parse_value(depth));
      skip_ws();
      if (i_ < s_.size() && s_[i_] == ']') {
        ++i_;
        return arr;
      }
      if (i_ >= s_.size() || s_[i_] != ',') fail("Expecting ',' delimiter", i_);
      ++i_;
    }
  }

  // The members of an object being read, in order: a repeated key keeps its
  // first place and takes the last value. Large objects (a registry of a
  // thousand tools) find repeats through a hash index instead of a walk over
  // the members, and move into the object once at the end (the object's own
  // vector would copy every member at each growth: its keys are const).
  class Members {
   public:
    // Below 16 members index_ is empty and a walk finds repeats. The add that makes the count 16
    // indexes them all, and later ones enter each new key; a key missing there could be added
    // twice. Positions stay valid because members are not removed.
    void add(std::string key, ordered_json value) {
      constexpr std::size_t kIndexFrom = 16;
      if (members_.size() < kIndexFrom) {
        for (auto& member : members_)
          if (member.first == key) {
            member.second = std::move(value);
            return;
          }
        members_.emplace_back(std::move(key), std::move(value));
        if (members_.size() == kIndexFrom)
          for (std::size_t i = 0; i < members_.size(); ++i) index_.emplace(members_[i].first, i);
        return;
      }
      // The key is copied here since members_ still needs it. The size is the position the new
      // member will take, 16 for the seventeenth key. For a known key emplace changes nothing and
      // `found` holds its position.
      const auto [found, fresh] = index_.emplace(key, members_.size());
      if (!fresh) {
        members_[found->second].second = std::move(value);
        return;
      }
      members_.emplace_back(std::move(key), std::move(value));
    }
    ordered_json object() && {
      ordered_json obj = ordered_json::object();
      // Appending straight to the vector beneath the ordered object skips its search for an equal
      // key, so uniqueness rests on add alone.
      auto& members = obj.get_ref<ordered_json::object_t&>();
      members.reserve(members_.size());
      for (auto& [key, value] : members_) members.emplace_back(std::move(key), std::move(value));
      return obj;
    }

   private:
    std::vector<std::pair<std::string, ordered_json>> members_;
    std::unordered_map<std::string, std::size_t> index_;
  };

  ordered_json parse_object(int depth) {
    ++i_;
    skip_ws();
    if (i_ < s_.size() && s_[i_] == '}') {
      ++i_;
      return ordered_json::object();
    }
    Members members;
    while (true) {
      skip_ws();
      // Also reached after a comma, so `{"a": 1,}` fails here at the `}`.
      if (i_ >= s_.size() || s_[i_] != '"') fail("Expecting property name enclosed in double quotes", i_);
      std::string key = parse_string_text();
      skip_ws();
      if (i_ >= s_.size() || s_[i_] != ':') fail("Expecting ':' delimiter", i_);
      ++i_;
      skip_ws();
      ordered_json value = parse_value(depth);
      members.add(std::move(key), std::move(value));
      skip_ws();
      if (i_ < s_.size() && s_[i_] == '}') {
        ++i_;
        return std::move(members).object();
      }
      if (i_ >= s_.size() || s_[i_] != ',') fail("Expecting ',' delimiter", i_);
      ++i_;
    }
  }

  // A view: the text must outlive the reader. i_ counts bytes and never passes the end.
  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

ordered_json json_loads(std::string_view text) { return JsonReader(text).parse_document(); }

}  // namespace zembrota::compat
