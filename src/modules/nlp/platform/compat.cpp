// Python's text conventions: json.dumps/json.loads, ast.literal_eval,
// str()/repr(), round(), int() and float(). Sections, in order: UTF-8 and
// character helpers, float repr, JSON writer, JSON reader, PyValue,
// literal_eval, str/repr, numbers and truth.
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/compat_script_json.h"
#include "hostkit/html_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace zembrota::compat {

using nlohmann::ordered_json;

// Turns values into Python's and JSON's text and reads such text back. JSON goes out through one
// writer that appends to a string and comes in through a recursive reader; Python literals have a
// reader of their own, and to_json and from_json carry values between the two worlds. The readers
// each hold a view of the text and one cursor, and throw at the first error with a position taken
// from that cursor. The repr functions, the writer and the readers share the same UTF-8 helpers,
// float_repr and py_float, so a change in one of these shows up in several text forms. No state
// outlives a call.
JSONDecodeError::JSONDecodeError(std::string message, std::size_t pos, std::size_t lineno, std::size_t colno)
    : ValueError(fmt::format("{}: line {} column {} (char {})", message, lineno, colno, pos)),
      msg_(std::move(message)),
      pos_(pos),
      lineno_(lineno),
      colno_(colno) {}

// ================================================================ UTF-8 and characters

namespace {

// Input can hold a genuine U+FFFD too. Code that must tell the two apart looks at how far
// next_code_point moved: one byte means an invalid sequence, three bytes the real character.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i] and advances i; an invalid or truncated
// sequence yields U+FFFD and consumes one byte.
char32_t next_code_point(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  // The caller must make sure that i is below text.size(), since the first byte is read without a
  // check.
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // The high bits of the first byte give the number of bytes that follow: 0xC3 gives 1, 0xE2 gives
  // 2, 0xF0 gives 3. A continuation byte standing alone, such as 0x80, matches none and gives -1.
  int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : -1;
  // i + extra is the index of the last byte needed, so it has to stay below the size. A sequence
  // cut off by the end gives one U+FFFD for each byte left, because the next call starts one byte
  // further on.
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return kReplacement;
  }
  // Shifting the mask drops the length bits of the first byte: 0x1F, 0x0F or 0x07 remain. For E2
  // 82 AC the value goes 0x2, then 0x82, then 0x20AC, the euro sign.
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(i + static_cast<std::size_t>(k));
    // Moving on by one byte, not past the whole sequence, lets the byte that broke it be read
    // again as a start: E2 41 gives U+FFFD and then "A".
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest value that needs this many extra bytes. It turns down overlong forms: C0 80 decodes
  // to 0, which is below 0x80, and so counts as invalid.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// Surrogates have no UTF-8 form, so a lone one, as an escape in JSON or a literal can produce, is
// written as U+FFFD. Values above 0x10FFFF are not caught here; the reader of \U escapes checks
// that bound before it calls.
void append_utf8(std::string& out, char32_t cp) {
  if (cp >= 0xD800 && cp <= 0xDFFF) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Number of characters (code points) in text[0, end): Python counts
// positions in characters, not bytes.
std::size_t char_count(std::string_view text, std::size_t end) {
  std::size_t n = 0;
  // Continuation bytes have the form 10xxxxxx, so counting the other bytes counts characters: "é"
  // is C3 A9 and counts once. An end beyond the text is cut to its size.
  for (std::size_t i = 0; i < end && i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
  return n;
}

// Python's str.isspace() set, the whitespace int() and float() strip.
bool is_py_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
    case 0x1C: case 0x1D: case 0x1E: case 0x1F: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      // The block from U+2000 to U+200A is a run of spaces of different widths, tested as a range
      // in place of eleven cases.
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Python's str.isprintable() for one character.
bool is_py_printable(char32_t c) {
  // The plain space must be answered first: ICU puts it among the space separators, which count as
  // not printable below.
  if (c == ' ') return true;
  if (c < 0x80) return c > 0x20 && c < 0x7F;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR: case U_FORMAT_CHAR: case U_SURROGATE: case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED: case U_LINE_SEPARATOR: case U_PARAGRAPH_SEPARATOR: case U_SPACE_SEPARATOR:
      return false;
    default:
      return true;
  }
}

// Where the run of printable ASCII bytes from `at` ends that a repr writes
// as they are: all but the quote and the backslash.
std::size_t end_of_plain_ascii_run(std::string_view text, std::size_t at, char quote) {
  while (at < text.size()) {
    const char c = text[at];
    // A byte from 0x80 up ends the run whether char is signed, where it is negative and so below
    // 0x20, or unsigned, where it is above 0x7F.
    if (c < 0x20 || c >= 0x7F || c == quote || c == '\\') break;
    ++at;
  }
  return at;
}

// Single quotes are used unless the text holds a single quote and no double quote: it's becomes
// "it's", while a text with both kinds stays in single quotes with the inner single ones escaped.
// What can't be printed becomes an escape, so the result is one line even for text with line
// breaks.
std::string repr_of_text(std::string_view text) {
  bool has_single = text.find('\'') != std::string_view::npos;
  bool has_double = text.find('"') != std::string_view::npos;
  char quote = (has_single && !has_double) ? '"' : '\'';
  std::string out;
  out.reserve(text.size() + 2);
  out += quote;
  for (std::size_t i = 0; i < text.size();) {
    // A run of printable ASCII other than the quote and the backslash is
    // written as it is, in one piece (names and words are mostly such runs).
    const std::size_t run_end = end_of_plain_ascii_run(text, i, quote);
    if (run_end > i) {
      out.append(text.substr(i, run_end - i));
      i = run_end;
      continue;
    }
    // Kept so that the original bytes can be copied below, and so that an invalid byte can be told
    // from a real U+FFFD by the length read.
    std::size_t start = i;
    char32_t c = next_code_point(text, i);
    if (c == static_cast<char32_t>(quote) || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (is_py_printable(c)) {
      // An invalid byte is replaced by the three bytes of U+FFFD, so the result is valid UTF-8
      // even when the input is not.
      if (c == kReplacement && i - start == 1) append_utf8(out, c);
      else out.append(text.substr(start, i - start));
    } else if (c <= 0xFF) {
      out += fmt::format("\\x{:02x}", static_cast<unsigned>(c));
    } else if (c <= 0xFFFF) {
      out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
    } else {
      out += fmt::format("\\U{:08x}", static_cast<unsigned>(c));
    }
  }
  out += quote;
  return out;
}

}  // namespace

std::string py_repr_text(std::string_view text) { return repr_of_text(text); }

// ================================================================ float repr

std::size_t py_len(std::string_view text) {
  // Length in characters, as Python's len() counts: bytes that continue a character are left out,
  // so "né" has length 2 though it takes 3 bytes.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string py_lower(std::string_view text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale keeps the result independent of the machine's language setting; under Turkish
  // rules "I" would not become "i". The length can change, as some capitals lower to more than one
  // code point.
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

// Offset in bytes of the first ill-formed UTF-8 sequence, or nothing when the bytes are well
// formed; empty input counts as well formed.
std::optional<std::size_t> utf8_error_offset(std::string_view bytes) {
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  int32_t i = 0;
  while (i < length) {
    // U8_NEXT moves i past what it read even when that is ill-formed, so the start has to be saved
    // before the call.
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return static_cast<std::size_t>(start);
  }
  return std::nullopt;
}

std::string isoformat_utc(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // floor and not a cast: a cast rounds towards zero, which for times before 1970 would give the
  // wrong day and a negative time of day. Half a second before the epoch belongs to day -1, at
  // 23:59:59.500000.
  const auto micros = floor<microseconds>(time);
  const auto day = floor<days>(micros);
  const year_month_day ymd{day};
  const hh_mm_ss<microseconds> clock{micros - day};
  std::string text = fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}", static_cast<int>(ymd.year()),
                                 static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), clock.hours().count(),
                                 clock.minutes().count(), clock.seconds().count());
  // The fraction is left out when it is zero and has six digits otherwise, as in Python's
  // isoformat().
  if (clock.subseconds().count() != 0) text += fmt::format(".{:06d}", clock.subseconds().count());
  return text + "+00:00";
}

// Python's repr of a float: the fewest digits that read back as the same double, in fixed notation
// for decimal exponents from -4 to 15 and in scientific notation outside them. Since both repr and
// the JSON writer use it, 2.0 keeps its ".0" in both and can be told from the integer 2.
std::string float_repr(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  // Shortest round-trip digits in scientific form, e.g. "-1.2345e+02"; the
  // text is then laid out in a local buffer (tables write thousands of these).
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  const char* p = buf;
  // The sign is read from the text and not by comparing d with 0, so -0.0 comes out as "-0.0".
  const bool negative = *p == '-';
  if (negative) ++p;
  const char* e = std::find(p, static_cast<const char*>(res.ptr), 'e');
  // A double needs at most 17 significant digits to be read back exactly, so 32 places are enough.
  char digits[32];
  std::size_t n = 0;
  for (const char* q = p; q < e; ++q)
    if (*q != '.') digits[n++] = *q;
  int exponent = 0;
  // from_chars takes a minus sign but no plus, so the plus has to be stepped over: "e+02" is read
  // from "02".
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), res.ptr, exponent);

  std::string out;
  out.reserve(n + 24);
  if (negative) out += '-';
  if (exponent >= -4 && exponent < 16) {
    // Fixed notation, always with a fractional part.
    if (exponent >= 0) {
      // 123.45 arrives as the digits 12345 with exponent 2, so three digits stand before the
      // point. When there are fewer digits than places, zeros fill up: 1200.0 has digits 12 and
      // exponent 3, giving "12", "00" and ".0".
      const auto int_digits = static_cast<std::size_t>(exponent) + 1;
      if (n <= int_digits) {
        out.append(digits, n);
        out.append(int_digits - n, '0');
        out += ".0";
      } else {
        out.append(digits, int_digits);
        out += '.';
        out.append(digits + int_digits, n - int_digits);
      }
    } else {
      out += "0.";
      // 0.00012 has the digits 12 and exponent -4, so three zeros come between the point and the
      // digits.
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(digits, n);
    }
  } else {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out.append(digits + 1, n - 1);
    }
    out += exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    // Python writes at least two digits of exponent: 1e-05 and 1e+16.
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  }
  return out;
}

// ================================================================ JSON writer

namespace {

// Writes one JSON value, nested ones by recursion, at the end of a string the caller owns. It
// keeps references to the options and to that string, so both must outlive it. A value that can't
// be written throws partway, and what was appended before stays in the string.
class JsonWriter {
 public:
  JsonWriter(const DumpOptions& options, std::string& out) : opt_(options), out_(out) {
    bool pretty = opt_.indent.has_value();
    // Python's defaults: a comma and a space on one line, but a bare comma when indenting, as a
    // line break follows and the space would end up at the end of the line.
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
    switch (v.kind()) {
      case PyValue::Kind::None: out_ += "null"; return;
      case PyValue::Kind::Bool: out_ += v.as_bool() ? "true" : "false"; return;
      case PyValue::Kind::Int: out_ += std::to_string(v.as_int()); return;
      case PyValue::Kind::Float: write_float(v.as_float()); return;
      case PyValue::Kind::Str: write_string(v.as_str()); return;
      // Python's json has no form for a set either; tuples and lists below share one form, so a
      // tuple comes back as a list.
      case PyValue::Kind::Set: throw TypeError("Object of type set is not JSON serializable");
      case PyValue::Kind::List:
      case PyValue::Kind::Tuple: write_value_items(v, level); return;
      case PyValue::Kind::Dict: write_value_pairs(v, level); return;
    }
    out_ += "null";
  }

  // A template because it serves both nlohmann types, the one that keeps the order of members and
  // the one that sorts them. The level is the depth of the value being written and matters only
  // when indenting.
  template <typename J>
  void write(const J& v, int level) {
    using T = nlohmann::detail::value_t;
    switch (v.type()) {
      case T::null: out_ += "null"; break;
      case T::boolean: out_ += v.template get<bool>() ? "true" : "false"; break;
      case T::number_integer: out_ += std::to_string(v.template get<std::int64_t>()); break;
      // Unsigned numbers have their own branch because values above the signed 64-bit maximum
      // would turn negative if read as int64_t.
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
      // NaN and the infinities have no form in the JSON standard. Python writes them as bare words
      // unless told not to, and JsonReader takes those same words back.
      if (!opt_.allow_nan) throw ValueError("Out of range float values are not JSON compliant: " + float_repr(d));
      out_ += std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
      return;
    }
    out_ += float_repr(d);
  }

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
        // As in repr_of_text, a single byte consumed together with U+FFFD means invalid input,
        // which is replaced; a real character is copied as it stands.
        if (cp == kReplacement && i - start == 1) append_utf8(out_, cp);
        else out_.append(s.substr(start, i - start));
      } else if (cp >= 0x10000) {
        // JSON escapes hold 16 bits, so a character beyond U+FFFF is written as a surrogate pair.
        // For U+1F600 v is 0xF600: its upper bits give D83D and its lower ten DE00.
        char32_t v = cp - 0x10000;
        out_ += fmt::format("\\u{:04x}\\u{:04x}", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
      } else {
        out_ += fmt::format("\\u{:04x}", static_cast<unsigned>(cp));
      }
    }
    out_ += '"';
  }

  // 0x7F is left out here so that it reaches write_ascii, where the choice depends on
  // ensure_ascii.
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
    // The remaining control characters must be escaped in JSON whatever the options. 0x7F may
    // stand as it is, and is escaped only under ensure_ascii, as Python does.
    if (u < 0x20 || (u == 0x7F && opt_.ensure_ascii)) out_ += fmt::format("\\u{:04x}", u);
    else out_ += c;
  }

  void newline(int level) {
    out_ += '\n';
    // Callers check that indent is set before coming here. It must not be negative either, since
    // the cast would make it a huge count; dump_any and append_script_json replace a negative
    // indent with 0 first.
    out_.append(static_cast<std::size_t>(*opt_.indent) * static_cast<std::size_t>(level), ' ');
  }

  // Between items: the item separator, then (pretty) a new indented line.
  void separate(bool first, int level) {
    // With an indent, the first item also starts on a new line, just without a separator before
    // it. The closing bracket gets its own line from the caller, one level further out.
    if (!first) out_ += item_sep_;
    if (opt_.indent) newline(level);
  }

  template <typename J>
  void write_array(const J& v, int level) {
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
    // Pointers are gathered so that sorting moves no values and the object itself keeps its order.
    // They stay valid because nothing changes v while it is being written.
    std::vector<std::pair<const std::string*, const J*>> entries;
    entries.reserve(v.size());
    for (auto it = v.begin(); it != v.end(); ++it) entries.emplace_back(&it.key(), &it.value());
    // Comparing the UTF-8 bytes gives the same order as comparing code points, which is how Python
    // sorts text keys.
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
    // True for an empty dict as well, which is then written as {} below. Sorting is also left to
    // the tree, so that it is done in one place.
    const bool text_keys =
        std::all_of(pairs.begin(), pairs.end(), [](const auto& p) { return p.first.kind() == PyValue::Kind::Str; });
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

  const DumpOptions& opt_;
  std::string& out_;
  std::string item_sep_;
  std::string key_sep_;
};

// Entry to the writer for both kinds of tree. A negative indent becomes 0, which still breaks
// lines but puts no spaces before them; no indent at all keeps everything on one line.
template <typename J>
std::string dump_any(const J& value, const DumpOptions& options) {
  std::string out;
  if (options.indent && *options.indent < 0) {
    // Python repeats a space a negative number of times: no indent at all.
    DumpOptions flat = options;
    flat.indent = 0;
    JsonWriter(flat, out).write(value, 0);
    return out;
  }
  JsonWriter(options, out).write(value, 0);
  return out;
}

}  // namespace

// The temporary options live until the end of this full expression, which is as long as the writer
// uses them. The same holds for the next function.
void append_json_text(std::string& out, std::string_view text) { JsonWriter({}, out).write_text(text); }

void append_json_value(std::string& out, const PyValue& value) { JsonWriter({}, out).write_value(value, 0); }

std::string json_dumps(const ordered_json& value, const DumpOptions& options) { return dump_any(value, options); }
std::string json_dumps(const nlohmann::json& value, const DumpOptions& options) { return dump_any(value, options); }

// ================================================================ JSON reader

namespace {

// Bounds the recursion, so that a long run of opening brackets ends in an error and not in an
// exhausted stack. The document is at depth 0; a value with 1000 containers around it is read, one
// with 1001 is refused.
constexpr int kMaxNesting = 1000;

// Reads one JSON document by recursive descent. The cursor i_ counts bytes, and a parse method
// leaves it just behind what it read. The text is held as a view, so it must live as long as the
// reader.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : s_(text) {}

  ordered_json parse_document() {
    // Tested before anything else: the three bytes are not whitespace and would otherwise be
    // reported as a missing value.
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") fail("Unexpected UTF-8 BOM (decode using utf-8-sig)", 0);
    skip_ws();
    ordered_json v = parse_value(0);
    skip_ws();
    // One document fills the whole text: "1 2" fails at its fourth byte-free position, character
    // 2, where the second number starts.
    if (i_ != s_.size()) fail("Extra data", i_);
    return v;
  }

 private:
  // Turns a byte offset into what Python reports: a position, line and column counted in
  // characters, the position from 0 and the other two from 1. The offset must not be greater than
  // the size of the text.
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

  bool consume(std::string_view word) {
    // Compares only the length of the word and does not look at what follows. In "nullx" the null
    // is taken, and the x then fails in the caller as extra data or a missing delimiter.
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
    // Has to come before the number branch, which would take the minus sign and fail for want of a
    // digit.
    if (consume("-Infinity")) return -std::numeric_limits<double>::infinity();
    if (c == '-' || (c >= '0' && c <= '9')) return parse_number();
    fail("Expecting value", i_);
  }

  // Reads the longest prefix that is a JSON number and leaves the rest to the caller. Text without
  // fraction or exponent becomes an integer if it fits in 64 bits, signed first and then unsigned;
  // anything else becomes a double.
  ordered_json parse_number() {
    std::size_t start = i_;
    auto digit = [&](std::size_t k) { return k < s_.size() && s_[k] >= '0' && s_[k] <= '9'; };
    if (s_[i_] == '-') ++i_;
    if (!digit(i_)) fail("Expecting value", start);
    // A leading zero ends the integer part, so "012" reads as 0 and the caller then fails on the
    // "12".
    if (s_[i_] == '0') ++i_;
    else
      while (digit(i_)) ++i_;
    bool is_float = false;
    // The point belongs to the number only when a digit follows. In "1." the number is 1 and the
    // point is left to be reported by the caller.
    if (i_ < s_.size() && s_[i_] == '.' && digit(i_ + 1)) {
      is_float = true;
      ++i_;
      while (digit(i_)) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      std::size_t k = i_ + 1;
      if (k < s_.size() && (s_[k] == '+' || s_[k] == '-')) ++k;
      // An exponent without digits is not taken: i_ has not moved yet, so "1e+" gives 1 and leaves
      // "e+" behind.
      if (digit(k)) {
        is_float = true;
        i_ = k;
        while (digit(i_)) ++i_;
      }
    }
    std::string_view num = s_.substr(start, i_ - start);
    if (!is_float) {
      // 9223372036854775807 is the last value read here, and 18446744073709551615 the last in the
      // unsigned try. That second try fails for a text with a minus sign, so integers too low for
      // int64_t go on to the double.
      std::int64_t v = 0;
      auto r = std::from_chars(num.data(), num.data() + num.size(), v);
      if (r.ec == std::errc()) return v;
      std::uint64_t u = 0;
      r = std::from_chars(num.data(), num.data() + num.size(), u);
      if (r.ec == std::errc()) return u;
    }
    // Overflow is no error in py_float, so 1e400 reads as infinity.
    return py_float(num);
  }

  unsigned read_hex4(std::size_t at) {
    // at points behind the "u", so at - 1 reports the position of the "u" itself.
    if (at + 4 > s_.size()) fail("Invalid \\uXXXX escape", at - 1);
    unsigned v = 0;
    auto r = std::from_chars(s_.data() + at, s_.data() + at + 4, v, 16);
    // Checking the end pointer is what demands four digits: from_chars would be content with "12"
    // out of "12zz".
    if (r.ec != std::errc() || r.ptr != s_.data() + at + 4) fail("Invalid \\uXXXX escape", at - 1);
    return v;
  }

  // Starts on the opening quote and ends behind the closing one. Bytes from 0x80 up are copied as
  // they are. An unterminated string is reported at its opening quote, where the reader of the
  // message can find it.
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
      // The cast keeps bytes from 0x80 up from counting as negative, which would make them look
      // like control characters.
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
        // The cursor has already moved past both characters, so going back by 2 reports the
        // backslash.
        default: fail("Invalid \\escape", i_ - 2);
      }
    }
  }

  // After "\u": one code point, joining a surrogate pair written as two escapes.
  void out_unicode_escape(std::string& out) {
    char32_t cp = read_hex4(i_);
    i_ += 4;
    // A high half followed by another escape may be a pair: D83D and DE00 give 0x10000 + (0x3D <<
    // 10) + 0x200, which is U+1F600. If the second is no low half, the cursor stays before it and
    // it is read as an escape of its own, while the first becomes U+FFFD in append_utf8.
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
    // The empty array is settled before the loop, since the loop expects a value at every turn.
    // For the same reason a trailing comma, as in [1,], fails with "Expecting value".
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
    void add(std::string key, ordered_json value) {
      // Below this many members a walk is used. With the sixteenth the index is filled with those
      // present, and from then on it must learn of every new member, which the emplace further
      // down sees to.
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
      // One lookup does both jobs: a new key is entered with the position it is about to get, a
      // known key gives the position of its member. The key is copied here because it is still
      // needed for the member itself.
      const auto [found, fresh] = index_.emplace(key, members_.size());
      if (!fresh) {
        members_[found->second].second = std::move(value);
        return;
      }
      members_.emplace_back(std::move(key), std::move(value));
    }
    // Callable only on an object that is being given up, as it moves the members out. Appending
    // directly to the underlying vector does no check for repeats, which is sound because add has
    // already merged them.
    ordered_json object() && {
      ordered_json obj = ordered_json::object();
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
      // A key is required here, also after a comma, so {"a": 1,} fails at the closing brace.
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

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

ordered_json json_loads(std::string_view text) { return JsonReader(text).parse_document(); }

// ================================================================ PyValue

namespace {

// In Python a bool is an int, so True equals 1 and the two are the same dict key. These two
// helpers let the comparison treat them alike.
bool int_like(const PyValue& v) { return v.kind() == PyValue::Kind::Int || v.kind() == PyValue::Kind::Bool; }
std::int64_t int_of(const PyValue& v) { return v.kind() == PyValue::Kind::Bool ? v.as_bool() : v.as_int(); }

// Python compares an int and a float exactly.
bool int_equals_float(std::int64_t i, double d) {
  // Converting the integer to a double would lose digits: 9007199254740993 would become
  // 9007199254740992.0 and compare equal to it. So the double is turned into an integer, once it
  // is known to be whole.
  if (!std::isfinite(d) || d != std::floor(d)) return false;
  // Casting a double outside the range of int64_t is undefined, so the range is checked first. The
  // upper bound is 2^63, which is itself out of range, hence >= there and < at the lower end.
  if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return false;
  return static_cast<std::int64_t>(d) == i;
}

void require_hashable(const PyValue& v) {
  switch (v.kind()) {
    case PyValue::Kind::List: throw TypeError("unhashable type: 'list'");
    case PyValue::Kind::Dict: throw TypeError("unhashable type: 'dict'");
    case PyValue::Kind::Set: throw TypeError("unhashable type: 'set'");
    case PyValue::Kind::Tuple:
      // A tuple is hashable only if what it holds is, so ([1],) is refused just like the list
      // inside it.
      for (const auto& item : v.items()) require_hashable(item);
      return;
    default: return;
  }
}

}  // namespace

// Builds a dict with Python's rules for repeats: the first key and its place stay, the last value
// wins. {1: "a", True: "b"} becomes {1: "b"}. Each key is compared with those kept so far, so the
// time grows with the square of the size.
PyValue PyValue::dict(Pairs pairs) {
  Pairs unique;
  unique.reserve(pairs.size());
  for (auto& [key, value] : pairs) {
    require_hashable(key);
    auto it = std::find_if(unique.begin(), unique.end(), [&](const auto& p) { return p.first == key; });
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
    // The first of several equal items is kept, and the items keep the order in which they came; 1
    // and 1.0 count as equal.
    if (std::find(unique.begin(), unique.end(), item) == unique.end()) unique.push_back(std::move(item));
  }
  return PyValue(Kind::Set, std::move(unique));
}

// Walks the pairs and uses Python's equality, so a lookup with 1 also finds the key True or 1.0.
// The result points into this dict's own pairs; it is null for a missing key and for a value that
// is no dict.
const PyValue* PyValue::find(const PyValue& key) const {
  if (kind_ != Kind::Dict) return nullptr;
  for (const auto& [k, v] : pairs())
    if (k == key) return &v;
  return nullptr;
}

// Python's ==: numbers compare by value across their kinds, other values only within one kind, so
// a list never equals a tuple. NaN equals nothing, itself included.
bool operator==(const PyValue& a, const PyValue& b) {
  using K = PyValue::Kind;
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
    case K::Tuple: return a.items() == b.items();
    case K::Set:
      // Items within a set are distinct, so equal sizes and every item of a found in b are enough
      // for equality; the order does not matter.
      return a.items().size() == b.items().size() &&
             std::all_of(a.items().begin(), a.items().end(), [&](const PyValue& x) {
               return std::find(b.items().begin(), b.items().end(), x) != b.items().end();
             });
    case K::Dict:
      // The same reasoning as for sets: keys are distinct, so equal sizes and one direction
      // suffice, and the order of the pairs plays no part.
      return a.pairs().size() == b.pairs().size() &&
             std::all_of(a.pairs().begin(), a.pairs().end(), [&](const auto& p) {
               const PyValue* other = b.find(p.first);
               return other && *other == p.second;
             });
    default: return false;
  }
}

// ================================================================ literal_eval

namespace {

// Bounds the recursion of the parser: lists, parentheses and braces each count as one level while
// open, and the 201st open at once is refused.
constexpr int kMaxParenDepth = 200;

// Reads one Python literal by recursive descent. Error messages take their line and column from
// i_, so code that wants to report an earlier place sets i_ back before it throws. depth_ counts
// open brackets and also decides whether a line break is mere space.
class LiteralParser {
 public:
  explicit LiteralParser(std::string_view text) : s_(text) {}

  PyValue parse() {
    skip_blank_lines();
    PyValue v = parse_expression_list();
    skip_blank_lines();
    // Whatever is left after the value is an error: "1 + 2" ends here at the plus and is reported
    // as an expression, not as bad syntax.
    if (i_ < s_.size()) unexpected();
    return v;
  }

 private:
  [[noreturn]] void syntax(const std::string& msg) const {
    throw SyntaxError(fmt::format("{} (line {}, column {})", msg, line(), column()));
  }
  [[noreturn]] void malformed(std::string_view what) const {
    throw ValueError(fmt::format("malformed node or string on line {}: {}", line(), what));
  }
  // Text that does not continue a literal: an operator, a call or a
  // subscript is a well-formed expression but no literal.
  [[noreturn]] void unexpected() const {
    static constexpr std::string_view kOperators = "+-*/%@&|^~<>=!.([";
    if (i_ < s_.size() && kOperators.find(s_[i_]) != std::string_view::npos)
      malformed(fmt::format("expression at '{}'", excerpt()));
    if (i_ >= s_.size()) syntax("unexpected end of text");
    syntax(fmt::format("invalid syntax at '{}'", excerpt()));
  }
  std::string excerpt() const { return std::string(s_.substr(i_, 20)); }
  std::size_t line() const { return 1 + static_cast<std::size_t>(std::count(s_.begin(), s_.begin() + static_cast<std::ptrdiff_t>(std::min(i_, s_.size())), '\n')); }
  std::size_t column() const {
    // At position 0 there is nothing before the cursor, and i_ - 1 would wrap around to the
    // largest size. The column is counted in characters from the last line break.
    std::size_t nl = i_ == 0 ? std::string_view::npos : s_.rfind('\n', i_ - 1);
    std::size_t from = nl == std::string_view::npos ? 0 : nl + 1;
    return char_count(s_.substr(from), i_ - from) + 1;
  }

  bool at(char c) const { return i_ < s_.size() && s_[i_] == c; }

  // Spaces, tabs, form feeds, comments and line continuations; line breaks
  // too inside brackets.
  void skip_space() {
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == ' ' || c == '\t' || c == '\f') ++i_;
      else if (c == '#') {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
      } else if (c == '\\' && (s_.substr(i_ + 1, 1) == "\n" || s_.substr(i_ + 1, 2) == "\r\n")) {
        // A continuation is the backslash with its line break: two bytes with \n, three with \r\n.
        i_ += s_[i_ + 1] == '\r' ? 3 : 2;
      } else if ((c == '\n' || c == '\r') && depth_ > 0) ++i_;
      else break;
    }
  }

  // Blank and comment lines; an indented first line is an error, as in Python.
  void skip_blank_lines() {
    bool after_newline = false;
    while (true) {
      std::size_t line_start = i_;
      skip_space();
      if (at('\n') || at('\r')) {
        ++i_;
        after_newline = true;
        continue;
      }
      // Only a line after a break can be wrongly indented, so "\n  1" fails while spaces on the
      // first line pass. Trailing blanks at the end of the text are no indent, which is why the
      // end is excluded. The cursor goes back so that the message names the start of the line.
      if (after_newline && i_ > line_start && i_ < s_.size()) {
        i_ = line_start;
        syntax("unexpected indent");
      }
      return;
    }
  }

  void expect(char c) {
    skip_space();
    if (!at(c)) unexpected();
    ++i_;
  }

  // "a, b, c" at the top level or inside parentheses: a tuple when a comma
  // appears, else the single expression.
  PyValue parse_expression_list() {
    skip_space();
    PyValue first = parse_operand();
    skip_space();
    // Without a comma it is just the value, so (1) is the number 1, while "1," and (1,) are tuples
    // of one item.
    if (!at(',')) return first;
    PyValue::Items items{std::move(first)};
    while (at(',')) {
      ++i_;
      skip_space();
      // A trailing comma ends the tuple here without an error. Whether what follows is allowed,
      // such as a closing parenthesis or the end of the text, is for the caller to check.
      if (!starts_operand()) break;
      items.push_back(parse_operand());
      skip_space();
    }
    return PyValue::tuple(std::move(items));
  }

  // Must accept every character a value can begin with; one that were missing here would make the
  // comma before it look like a trailing one.
  bool starts_operand() const {
    if (i_ >= s_.size()) return false;
    char c = s_[i_];
    return c == '(' || c == '[' || c == '{' || c == '\'' || c == '"' || c == '-' || c == '+' || c == '.' ||
           std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
  }

  // An atom with at most one sign; a sign applies to numbers only.
  PyValue parse_operand() {
    skip_space();
    if (at('-') || at('+')) {
      bool negate = at('-');
      ++i_;
      skip_space();
      if (at('-') || at('+')) malformed("a repeated sign");
      PyValue v = parse_atom();
      if (v.kind() == PyValue::Kind::Int) {
        if (!negate) return v;
        // -9223372036854775808 arrives already negated (see to_int).
        if (v.as_int() == std::numeric_limits<std::int64_t>::min()) return v;
        return PyValue::integer(-v.as_int());
      }
      if (v.kind() == PyValue::Kind::Float) return PyValue::real(negate ? -v.as_float() : v.as_float());
      // Booleans end here too: -True is refused although True counts as an integer elsewhere.
      malformed("a sign on a value that is not a number");
    }
    return parse_atom();
  }

  PyValue parse_atom() {
    skip_space();
    if (i_ >= s_.size()) syntax("unexpected end of text");
    char c = s_[i_];
    if (c == '[') return parse_list();
    if (c == '(') return parse_parenthesised();
    if (c == '{') return parse_braces();
    if (c == '\'' || c == '"') return parse_strings();
    // A point starts a number only when a digit follows, as in .5; a lone point falls through to
    // unexpected().
    if ((c >= '0' && c <= '9') || (c == '.' && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1]))))
      return parse_number();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80)
      return parse_name();
    unexpected();
  }

  // Holds one bracket level open for the length of a scope. It is created before the text behind
  // the opening bracket is skipped, so that line breaks there count as space, and it closes the
  // level on an exception as well.
  struct Nest {
    explicit Nest(LiteralParser& p) : p_(p) {
      if (++p_.depth_ > kMaxParenDepth) p_.syntax("too many nested parentheses");
    }
    ~Nest() { --p_.depth_; }
    LiteralParser& p_;
  };

  // Items up to `close`, trailing comma allowed.
  PyValue::Items parse_items(char close) {
    PyValue::Items items;
    skip_space();
    // Looking for the closing bracket before each item allows both an empty list and a trailing
    // comma. In "[,]" the comma reaches parse_operand and fails there; at the end of the text the
    // same call reports the unfinished list.
    while (!at(close)) {
      items.push_back(parse_operand());
      skip_space();
      if (at(',')) {
        ++i_;
        skip_space();
      } else if (!at(close)) {
        unexpected();
      }
    }
    ++i_;
    return items;
  }

  PyValue parse_list() {
    Nest nest(*this);
    ++i_;
    return PyValue::list(parse_items(']'));
  }

  PyValue parse_parenthesised() {
    Nest nest(*this);
    ++i_;
    skip_space();
    if (at(')')) {
      ++i_;
      return PyValue::tuple();
    }
    PyValue v = parse_expression_list();
    expect(')');
    return v;
  }

  PyValue parse_braces() {
    Nest nest(*this);
    ++i_;
    skip_space();
    if (at('}')) {
      ++i_;
      return PyValue::dict();
    }
    if (at('*')) malformed("dict unpacking");
    PyValue first = parse_operand();
    skip_space();
    // The first value is read before it is known what the braces are: a colon behind it makes a
    // dict, anything else a set. Empty braces were settled above as a dict, as in Python.
    if (!at(':')) {
      PyValue::Items items{std::move(first)};
      if (at(',')) {
        ++i_;
        auto rest = parse_items('}');
        items.insert(items.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
      } else {
        expect('}');
      }
      return PyValue::set(std::move(items));
    }
    PyValue::Pairs pairs;
    // At the top of each turn the cursor stands on the colon and first holds the key that belongs
    // to it. first is moved from in the turn and filled again before the next one. A trailing
    // comma leaves through the second test for the closing brace.
    while (true) {
      ++i_;  // ':'
      PyValue value = parse_operand();
      pairs.emplace_back(std::move(first), std::move(value));
      skip_space();
      if (at('}')) break;
      if (!at(',')) unexpected();
      ++i_;
      skip_space();
      if (at('}')) break;
      if (at('*')) malformed("dict unpacking");
      first = parse_operand();
      skip_space();
      if (!at(':')) unexpected();
    }
    ++i_;
    return PyValue::dict(std::move(pairs));
  }

  PyValue parse_name() {
    std::size_t start = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_' ||
                              static_cast<unsigned char>(s_[i_]) >= 0x80))
      ++i_;
    std::string_view name = s_.substr(start, i_ - start);
    // Letters directly before a quote are a string prefix, such as r or u. The cursor goes back so
    // that parse_strings reads the prefix itself.
    if (at('\'') || at('"')) {
      i_ = start;
      return parse_strings();
    }
    if (name == "None") return PyValue::none();
    if (name == "True") return PyValue::boolean(true);
    if (name == "False") return PyValue::boolean(false);
    // Python has no literal for an empty set, so the call set() is accepted in its place. With an
    // argument it is refused like any other name, and the cursor is put back for the line in the
    // message.
    if (name == "set") {
      std::size_t save = i_;
      skip_space();
      if (at('(')) {
        ++i_;
        skip_space();
        if (at(')')) {
          ++i_;
          return PyValue::set();
        }
      }
      i_ = save;
    }
    malformed(fmt::format("name '{}'", name));
  }

  // ---- numbers

  // Digits of `is_digit` with single underscores between them; returns the
  // digits without underscores (empty when there is none).
  template <typename IsDigit>
  std::string digit_run(IsDigit is_digit) {
    std::string out;
    // An underscore is taken only between two digits. "1_000" gives "1000", while "1__0" stops
    // after the 1 and check_number_end then refuses the underscore left over.
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (is_digit(c)) {
        out += c;
        ++i_;
      } else if (c == '_' && !out.empty() && i_ + 1 < s_.size() && is_digit(s_[i_ + 1])) {
        ++i_;
      } else {
        break;
      }
    }
    return out;
  }

  PyValue parse_number() {
    auto dec = [](char c) { return c >= '0' && c <= '9'; };
    // strchr also finds the terminating zero of the list it searches, so a zero byte in the text
    // has to be excluded separately.
    if (at('0') && i_ + 1 < s_.size() && std::strchr("xXoObB", s_[i_ + 1]) && s_[i_ + 1] != '\0') {
      char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(s_[i_ + 1])));
      int base = kind == 'x' ? 16 : kind == 'o' ? 8 : 2;
      i_ += 2;
      // Python allows one underscore right after the prefix, as in 0x_ff, where digit_run would
      // not take it for want of a digit before it.
      if (at('_')) ++i_;
      auto in_base = [base](char c) {
        if (base == 16) return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        return c >= '0' && c < static_cast<char>('0' + base);
      };
      std::string digits = digit_run(in_base);
      if (digits.empty()) syntax(fmt::format("invalid {} literal", base == 16 ? "hexadecimal" : base == 8 ? "octal" : "binary"));
      // Catches digits that are too large for the base: 0b12 reads the 1 and then fails on the 2.
      check_number_end();
      return PyValue::integer(to_int(digits, base));
    }
    std::string int_part = digit_run(dec);
    std::string text = int_part;
    bool is_float = false;
    if (at('.')) {
      is_float = true;
      ++i_;
      text += '.';
      // Digits after the point are optional, so "1." is the float 1.0. An underscore right behind
      // the point is left standing and refused at the end of the number.
      if (i_ < s_.size() && dec(s_[i_])) text += digit_run(dec);
    }
    if (at('e') || at('E')) {
      std::size_t save = i_;
      ++i_;
      std::string exp = "e";
      if (at('+') || at('-')) exp += s_[i_++];
      std::string exp_digits = digit_run(dec);
      if (exp_digits.empty()) {
        i_ = save;
        syntax("invalid float literal");
      }
      text += exp + exp_digits;
      is_float = true;
    }
    check_number_end();
    if (is_float) return PyValue::real(py_float(text));
    // Several zeros are a valid way to write 0, but 0777 is an error. The test comes after the
    // float branch because leading zeros are allowed there: 01.5 is 1.5.
    if (int_part.size() > 1 && int_part[0] == '0') {
      if (int_part.find_first_not_of('0') != std::string::npos)
        syntax("leading zeros in decimal integer literals are not permitted; use an 0o prefix for octal integers");
      return PyValue::integer(0);
    }
    return PyValue::integer(to_int(int_part, 10));
  }

  // A number may not run into a letter, a digit or an underscore, so "12abc" is an error as a
  // whole and not the number 12 followed by a name.
  void check_number_end() {
    if (at('j') || at('J')) malformed("complex numbers are not supported");
    if (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_'))
      syntax("invalid decimal literal");
  }

  std::int64_t to_int(const std::string& digits, int base) const {
    // Read as unsigned so that 9223372036854775808, one more than the signed maximum, can be told
    // from a real overflow.
    std::uint64_t v = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
    // The magnitude of INT64_MIN is allowed here; the sign is applied later.
    if (r.ec != std::errc() || v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1)
      malformed(fmt::format("integer {} does not fit in 64 bits", digits));
    if (v == static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
      // Only valid after a minus sign: look back past spaces for it.
      std::size_t k = i_ - digits.size();
      while (k > 0 && (s_[k - 1] == ' ' || s_[k - 1] == '\t' || s_[k - 1] == '(')) --k;
      if (k == 0 || s_[k - 1] != '-') malformed(fmt::format("integer {} does not fit in 64 bits", digits));
      return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(v);
  }

  // ---- strings

  PyValue parse_strings() {
    std::string out;
    bool any = false;
    while (true) {
      // Strings that follow one another are joined into one, as in 'a' 'b'. Inside brackets they
      // may stand on separate lines, because skip_space crosses line breaks there.
      skip_space();
      std::size_t start = i_;
      std::size_t k = i_;
      while (k < s_.size() && std::isalpha(static_cast<unsigned char>(s_[k]))) ++k;
      // The letters just scanned belong to no string. i_ still stands before them, so the caller
      // sees them and decides; the first string, however, must be there.
      if (k >= s_.size() || (s_[k] != '\'' && s_[k] != '"')) {
        if (!any) unexpected();
        break;
      }
      std::string prefix(s_.substr(start, k - start));
      for (char& ch : prefix) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (!prefix.empty() && prefix != "r" && prefix != "u") {
        if (prefix == "b" || prefix == "br" || prefix == "rb") malformed("bytes literals are not supported");
        if (prefix == "f" || prefix == "fr" || prefix == "rf") malformed("f-strings are not literals");
        syntax(fmt::format("invalid syntax at '{}'", excerpt()));
      }
      i_ = k;
      out += parse_one_string(prefix == "r");
      any = true;
    }
    return PyValue::str(std::move(out));
  }

  std::string parse_one_string(bool raw) {
    char q = s_[i_];
    // Three quotes in a row open a long string. Two give an empty one: the first opens it, and the
    // second closes it in the loop.
    bool triple = s_.substr(i_, 3) == std::string(3, q);
    std::size_t start = i_;
    i_ += triple ? 3 : 1;
    std::string out;
    while (true) {
      if (i_ >= s_.size()) {
        // The error is reported at the opening quote, so the cursor returns there before the
        // message is made.
        i_ = start;
        syntax(triple ? "unterminated triple-quoted string literal" : "unterminated string literal");
      }
      char c = s_[i_];
      if (c == q && (!triple || s_.substr(i_, 3) == std::string(3, q))) {
        i_ += triple ? 3 : 1;
        return out;
      }
      if ((c == '\n' || c == '\r') && !triple) {
        i_ = start;
        syntax("unterminated string literal");
      }
      if (c != '\\') {
        out += c;
        ++i_;
        continue;
      }
      if (i_ + 1 >= s_.size()) {
        i_ = start;
        syntax("unterminated string literal");
      }
      // A raw string keeps the backslash and the character behind it, and taking both at once
      // stops an escaped quote from ending the string: r'\'' holds a backslash and a quote.
      if (raw) {
        out += c;
        out += s_[i_ + 1];
        i_ += 2;
        continue;
      }
      escape(out);
    }
  }

  // Reads exactly count hex digits at the cursor and steps over them. from_chars stops early at a
  // character that is no hex digit, so its end pointer must match.
  unsigned hex_digits(std::size_t count, const char* what) {
    if (i_ + count > s_.size()) syntax(fmt::format("truncated {} escape", what));
    unsigned v = 0;
    auto r = std::from_chars(s_.data() + i_, s_.data() + i_ + count, v, 16);
    if (r.ec != std::errc() || r.ptr != s_.data() + i_ + count) syntax(fmt::format("truncated {} escape", what));
    i_ += count;
    return v;
  }

  // Starts with the cursor on the backslash; the caller has made sure that a character follows. \x
  // and the octal forms name a code point and not a byte, so \xe9 adds the two UTF-8 bytes of "é".
  void escape(std::string& out) {
    char e = s_[i_ + 1];
    i_ += 2;
    switch (e) {
      // A backslash before a line break joins the two lines and adds nothing to the text.
      case '\n': return;
      case '\r':
        if (at('\n')) ++i_;
        return;
      case '\\': out += '\\'; return;
      case '\'': out += '\''; return;
      case '"': out += '"'; return;
      case 'a': out += '\a'; return;
      case 'b': out += '\b'; return;
      case 'f': out += '\f'; return;
      case 'n': out += '\n'; return;
      case 'r': out += '\r'; return;
      case 't': out += '\t'; return;
      case 'v': out += '\v'; return;
      case 'x': append_utf8(out, hex_digits(2, "\\xXX")); return;
      case 'u': append_unicode_escape(out, hex_digits(4, "\\uXXXX")); return;
      case 'U': {
        unsigned cp = hex_digits(8, "\\UXXXXXXXX");
        // append_utf8 does not test this bound, so it has to be tested here.
        if (cp > 0x10FFFF) syntax("illegal Unicode character");
        append_utf8(out, cp);
        return;
      }
      case 'N': append_utf8(out, named_character()); return;
      default: break;
    }
    if (e >= '0' && e <= '7') {
      unsigned v = static_cast<unsigned>(e - '0');
      // One to three octal digits: \101 gives 1, then 8, then 65, the letter "A". The loop stops
      // early at the first character that is no octal digit.
      for (int n = 1; n < 3 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7'; ++n)
        v = v * 8 + static_cast<unsigned>(s_[i_++] - '0');
      append_utf8(out, v);
      return;
    }
    // Unknown escapes keep their backslash, as Python does.
    out += '\\';
    // One step back, so that the main loop copies the character after the backslash as ordinary
    // text. It can't be a quote, a backslash or a line break, which were dealt with above.
    i_ -= 1;
  }

  // \uD83D\uDE00 written as two escapes becomes one character; a lone
  // surrogate cannot be held in UTF-8 and becomes U+FFFD.
  void append_unicode_escape(std::string& out, unsigned cp) {
    if (cp >= 0xD800 && cp <= 0xDBFF && s_.substr(i_, 2) == "\\u") {
      std::size_t save = i_;
      i_ += 2;
      unsigned low = hex_digits(4, "\\uXXXX");
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
        return;
      }
      // The second escape was no low half, so it is left to be read on its own by the main loop.
      i_ = save;
    }
    append_utf8(out, cp);
  }

  char32_t named_character() {
    if (!at('{')) syntax("malformed \\N character escape");
    std::size_t close = s_.find('}', i_);
    if (close == std::string_view::npos) syntax("malformed \\N character escape");
    std::string name(s_.substr(i_ + 1, close - i_ - 1));
    UErrorCode status = U_ZERO_ERROR;
    UChar32 cp = u_charFromName(U_UNICODE_CHAR_NAME, name.c_str(), &status);
    if (U_FAILURE(status)) {
      // ICU functions return at once when the status already holds an error, so it has to be reset
      // before the second lookup, which tries the alias names.
      status = U_ZERO_ERROR;
      cp = u_charFromName(U_CHAR_NAME_ALIAS, name.c_str(), &status);
    }
    if (U_FAILURE(status)) syntax(fmt::format("unknown Unicode character name '{}'", name));
    i_ = close + 1;
    return static_cast<char32_t>(cp);
  }

  std::string_view s_;
  std::size_t i_ = 0;
  int depth_ = 0;
};

}  // namespace

PyValue literal_eval(std::string_view text) {
  // Like Python, leading spaces and tabs are forgiven.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return LiteralParser(text).parse();
}

// ---------------------------------------------------------------- PyValue <-> JSON

namespace {

// Text for a dict key that is no string, as Python's json.dumps writes it: None gives null, True
// gives true, 1.0 gives 1.0.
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
    // Of the kinds without a branch, PyValue::dict lets only tuples through as keys, hence the
    // fixed wording.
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
      // Different keys can give the same text: {1: "a", "1": "b"} becomes one member "1" that
      // holds "b".
      for (const auto& [k, v] : value.pairs()) obj[json_key_of(k)] = to_json(v);
      return obj;
    }
  }
  return nullptr;
}

PyValue from_json(const ordered_json& value) {
  using T = nlohmann::detail::value_t;
  switch (value.type()) {
    case T::null: return PyValue::none();
    case T::boolean: return PyValue::boolean(value.get<bool>());
    case T::number_integer: return PyValue::integer(value.get<std::int64_t>());
    case T::number_unsigned: {
      auto u = value.get<std::uint64_t>();
      // PyValue holds signed 64-bit integers, so a larger number becomes a double and may lose its
      // last digits: 18446744073709551615 becomes 1.8446744073709552e+19.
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
      for (auto it = value.begin(); it != value.end(); ++it)
        pairs.emplace_back(PyValue::str(it.key()), from_json(it.value()));
      return PyValue::dict(std::move(pairs));
    }
    default: throw TypeError("binary JSON values have no Python form");
  }
}

// ================================================================ str / repr

namespace {

std::string date_repr(hostkit::Date d) {
  return fmt::format("datetime.date({}, {}, {})", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                     static_cast<unsigned>(d.day()));
}

// datetime.datetime(Y, M, D, h, m[, s[, us]]): seconds and microseconds only
// when needed, as Python prints them.
std::string datetime_repr(hostkit::DateTime t) {
  using namespace std::chrono;
  auto day = floor<days>(t);
  year_month_day ymd{day};
  hh_mm_ss<microseconds> hms{t - day};
  std::string out = fmt::format("datetime.datetime({}, {}, {}, {}, {}", static_cast<int>(ymd.year()),
                                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                                hms.hours().count(), hms.minutes().count());
  auto us = hms.subseconds().count();
  // Arguments are read by position, so zero seconds must be written when microseconds follow: 5
  // microseconds past the minute end in ", 0, 5)".
  if (hms.seconds().count() != 0 || us != 0) out += fmt::format(", {}", hms.seconds().count());
  if (us != 0) out += fmt::format(", {}", us);
  return out + ")";
}

// Declared ahead because append_items and append_repr call each other for nested values.
void append_repr(std::string& out, const PyValue& v);

void append_items(std::string& out, const PyValue::Items& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    append_repr(out, items[i]);
  }
}

void append_repr(std::string& out, const PyValue& v) {
  switch (v.kind()) {
    case PyValue::Kind::None: out += "None"; return;
    case PyValue::Kind::Bool: out += v.as_bool() ? "True" : "False"; return;
    case PyValue::Kind::Int: out += std::to_string(v.as_int()); return;
    case PyValue::Kind::Float: out += float_repr(v.as_float()); return;
    // Texts within a container are quoted and escaped, as for a text on its own under repr.
    case PyValue::Kind::Str: out += repr_of_text(v.as_str()); return;
    case PyValue::Kind::List:
      out += '[';
      append_items(out, v.items());
      out += ']';
      return;
    case PyValue::Kind::Tuple:
      out += '(';
      append_items(out, v.items());
      // Without the comma, (1) would read back as the number 1.
      if (v.items().size() == 1) out += ',';
      out += ')';
      return;
    case PyValue::Kind::Set:
      // {} would read back as a dict; literal_eval accepts this form again.
      if (v.items().empty()) {
        out += "set()";
        return;
      }
      out += '{';
      append_items(out, v.items());
      out += '}';
      return;
    case PyValue::Kind::Dict: {
      out += '{';
      bool first = true;
      for (const auto& [k, val] : v.pairs()) {
        if (!first) out += ", ";
        first = false;
        append_repr(out, k);
        out += ": ";
        append_repr(out, val);
      }
      out += '}';
      return;
    }
  }
}

// Prints a JSON tree as the Python value it stands for, so null becomes None and true becomes
// True. It works on the tree directly, which keeps unsigned numbers above the signed range exact
// where from_json would make them doubles.
void append_json_repr(std::string& out, const ordered_json& v) {
  using T = nlohmann::detail::value_t;
  switch (v.type()) {
    case T::null: out += "None"; return;
    case T::boolean: out += v.get<bool>() ? "True" : "False"; return;
    case T::number_integer: out += std::to_string(v.get<std::int64_t>()); return;
    case T::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); return;
    case T::number_float: out += float_repr(v.get<double>()); return;
    case T::string: out += repr_of_text(v.get_ref<const std::string&>()); return;
    case T::array: {
      out += '[';
      bool first = true;
      for (const auto& item : v) {
        if (!first) out += ", ";
        first = false;
        append_json_repr(out, item);
      }
      out += ']';
      return;
    }
    case T::object: {
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        out += repr_of_text(it.key());
        out += ": ";
        append_json_repr(out, it.value());
      }
      out += '}';
      return;
    }
    default: out += "b''"; return;
  }
}

}  // namespace

// Null and reals are given Python's form here, so 2.0 prints with its ".0"; the other kinds use
// their own text form.
std::string py_str(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return "None";
    case Value::Kind::Real: return float_repr(v.as_real());
    default: return v.to_text();
  }
}

std::string py_repr(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Text: return repr_of_text(v.as_text());
    case Value::Kind::Date: return date_repr(v.as_date());
    case Value::Kind::DateTime: return datetime_repr(v.as_datetime());
    default: return py_str(v);
  }
}

// str() differs from repr() only for a text at the top, which is given bare. Texts inside a list
// stay quoted, so a list with one a gives ['a'].
std::string py_str(const PyValue& v) { return v.kind() == PyValue::Kind::Str ? v.as_str() : py_repr(v); }

std::string py_repr(const PyValue& v) {
  std::string out;
  append_repr(out, v);
  return out;
}

// As for PyValue: a string at the top comes without quotes, everything else as its repr.
std::string py_str(const ordered_json& v) { return v.is_string() ? v.get<std::string>() : py_repr(v); }

std::string py_repr(const ordered_json& v) {
  std::string out;
  append_json_repr(out, v);
  return out;
}

// ================================================================ numbers and truth

namespace {

// Rounds the decimal digit string `digits` (value 0.d0d1d2... x 10^(exp+1)) to
// `keep` digits, ties to even; returns the kept digits and the possibly
// raised exponent. `keep` >= 1.
void round_digits(std::string& digits, int& exp, std::size_t keep) {
  if (digits.size() <= keep) return;
  char first_dropped = digits[keep];
  bool rest_nonzero = digits.find_first_not_of('0', keep + 1) != std::string::npos;
  // A dropped part of exactly one half goes to the even neighbour: 1250 kept to two digits gives
  // 12, 1350 gives 14, and 1251 gives 13 because something follows the 5.
  bool up = first_dropped > '5' || (first_dropped == '5' && (rest_nonzero || (digits[keep - 1] - '0') % 2 == 1));
  digits.resize(keep);
  if (!up) return;
  // Carries from the last kept digit to the left; each 9 becomes 0 and passes the carry on.
  for (std::size_t k = keep; k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return;
    }
    digits[k] = '0';
  }
  // Reached only when the kept digits were all nines. 996 kept to two digits goes from 99 to 00,
  // then becomes 10 with the exponent raised by one, so the length stays as asked.
  digits.insert(digits.begin(), '1');
  digits.pop_back();
  ++exp;
}

// Decimal digits of |x| (x finite, non-zero) correctly rounded to
// precision + 1 significant digits, and the power of ten of the first one.
void decimal_digits(double x, int precision, std::string& digits, int& exp) {
  // Large enough for the longest request, 1074 places after the point, together with the first
  // digit, the point and the exponent.
  std::array<char, 1100> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x), std::chars_format::scientific, precision);
  std::string_view sci(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  std::size_t e_pos = sci.find('e');
  digits.clear();
  for (char c : sci.substr(0, e_pos))
    if (c != '.') digits += c;
  const char* exp_start = sci.data() + e_pos + 1;
  if (*exp_start == '+') ++exp_start;
  std::from_chars(exp_start, sci.data() + sci.size(), exp);
}

// Rounding to whole units needs no decimal expansion: x - floor(x) is exact
// wherever it can be a half (an exact half cost the expansion of all 1074
// digits), and a double of 2^52 or more is whole already.
double round_to_whole_half_even(double x) {
  if (std::fabs(x) >= 4503599627370496.0) return x;
  double whole = std::floor(x);
  const double fraction = x - whole;
  // 2.5 has floor 2, which is even, and stays 2; 3.5 goes to 4. For -2.5 the floor is -3, which is
  // odd, so it goes up to -2. fmod gives -1 for negative odd numbers, hence the test against zero
  // and not against 1.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return whole == 0.0 ? 0.0 * x : whole;  // a zero keeps x's sign
}

}  // namespace

// Python's round(x, ndigits): rounds the exact decimal value of the double, not the digits one
// sees, with ties to even. A negative ndigits rounds to tens, hundreds and so on. Throws
// std::overflow_error when the rounded value is too large for a double.
double round_half_even(double x, int ndigits) {
  if (!std::isfinite(x) || x == 0.0) return x;
  // Beyond these, Python returns x itself, or a zero of x's sign.
  if (ndigits > 323) return x;
  // Multiplying by zero gives a zero that carries the sign of x.
  if (ndigits < -308) return 0.0 * x;
  if (ndigits == 0) return round_to_whole_half_even(x);

  // For 2.675 and 2 the exponent is 0 and three digits are kept. The double is really
  // 2.67499999..., so the first dropped digit is a 4 and the result is 2.67, although the shortest
  // text of x suggests a tie.
  std::string digits;
  int exp = 0;
  decimal_digits(x, 17, digits, exp);
  // Digits kept: those with place value >= 10^-ndigits. Seventeen significant
  // digits identify a double, so keeping as many gives x back.
  long keep = static_cast<long>(exp) + 1 + ndigits;
  if (keep >= 17) return x;
  // With a negative count x is below a tenth of the unit rounded to, so no half is possible and
  // the result is zero.
  if (keep < 0) return 0.0 * x;
  // More digits than kept, correctly rounded; a dropped part that reads as an
  // exact half ("5" then zeros) is confirmed with the full exact expansion.
  decimal_digits(x, static_cast<int>(keep) + 24, digits, exp);
  // The digits now reach 25 places past the kept ones, so the index k is valid even when nothing
  // is kept.
  auto k = static_cast<std::size_t>(keep);
  // The digits read so far may themselves have been rounded, so a 5 with only zeros behind it need
  // not be a true half. 1074 places hold the exact value of a double.
  if (digits[k] == '5' && digits.find_first_not_of('0', k + 1) == std::string::npos)
    decimal_digits(x, 1074, digits, exp);

  std::string text;
  if (keep == 0) {
    // Below one unit of 10^-ndigits: 0 or one unit; an exact half goes to 0.
    bool above_half = digits[0] > '5' || (digits[0] == '5' && digits.find_first_not_of('0', 1) != std::string::npos);
    // 75 rounded with -2 keeps no digit and starts with a 7, so it becomes 1e2, which is 100; 50
    // is an exact half and becomes 0.
    if (!above_half) return 0.0 * x;
    text = fmt::format("1e{}", -ndigits);
  } else {
    round_digits(digits, exp, k);
    // The digits are written as a whole number with an exponent: 267 with exponent 0 gives
    // "267e-2". Reading that text back finds the nearest double, which scaling by a power of ten
    // would not guarantee.
    text = digits + "e" + std::to_string(exp - static_cast<int>(digits.size()) + 1);
  }
  double magnitude = 0.0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // Rounding up can leave the range of a double: 1.7976931348623157e308 with -308 would be 2e308.
  if (r.ec == std::errc::result_out_of_range || std::isinf(magnitude))
    throw std::overflow_error("rounded value too large to represent");
  return std::signbit(x) ? -magnitude : magnitude;
}

namespace {

// Text of int()/float() after Python's preparation: surrounding whitespace
// stripped and decimal digits of any script turned into ASCII. Returns false
// when a non-ASCII character other than a digit remains.
bool ascii_number_text(std::string_view text, std::string& out) {
  // Decoded in full first, because the whitespace to strip at the end can be several bytes long.
  std::vector<char32_t> cps;
  for (std::size_t i = 0; i < text.size();) cps.push_back(next_code_point(text, i));
  std::size_t b = 0, e = cps.size();
  while (b < e && is_py_space(cps[b])) ++b;
  while (e > b && is_py_space(cps[e - 1])) --e;
  out.clear();
  for (std::size_t k = b; k < e; ++k) {
    char32_t c = cps[k];
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // Full-width or Arabic-Indic digits pass and are turned into 0 to 9 by their value. Invalid
    // bytes arrive as U+FFFD, which is no digit, and so fail here.
    if (u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) return false;
    out += static_cast<char>('0' + u_charDigitValue(static_cast<UChar32>(c)));
  }
  return true;
}

// Removes underscores that stand between two digits; false when an
// underscore stands anywhere else.
bool strip_digit_underscores(std::string& s) {
  std::string out;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] != '_') {
      out += s[k];
      continue;
    }
    // "1_000" passes, while "_1", "1_", "1__0" and "1_.5" fail, since both neighbours must be
    // digits.
    bool between = k > 0 && std::isdigit(static_cast<unsigned char>(s[k - 1])) && k + 1 < s.size() &&
                   std::isdigit(static_cast<unsigned char>(s[k + 1]));
    if (!between) return false;
  }
  // s is replaced only on success; after a false result it still has its underscores.
  s = std::move(out);
  return true;
}

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Power of ten of the leading non-zero digit of a decimal float text.
long decimal_exponent(std::string_view s) {
  std::size_t e = s.find_first_of("eE");
  // strtol stops at the largest or smallest long for an exponent with too many digits, and the
  // clamp then keeps the sums below from overflowing.
  long exponent = e == std::string_view::npos ? 0 : std::clamp(std::strtol(std::string(s.substr(e + 1)).c_str(), nullptr, 10), -100000L, 100000L);
  std::string_view mantissa = s.substr(0, e);
  std::size_t dot = mantissa.find('.');
  long int_len = static_cast<long>(dot == std::string_view::npos ? mantissa.size() : dot);
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  // The mantissa must hold a digit other than zero. This is the case where it is called, as a zero
  // is never out of range.
  auto first = static_cast<long>(digits.find_first_not_of('0'));
  // For 0.00123e5 one digit stands before the point and the first non-zero digit is at index 3, so
  // 1 - 3 - 1 + 5 gives 2: the value is 123.
  return int_len - first - 1 + exponent;
}

// Decimal float syntax: digits [. digits] [e [sign] digits], or . digits.
bool is_decimal_float(std::string_view s) {
  std::size_t k = 0;
  auto digits = [&] {
    std::size_t from = k;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
    return k - from;
  };
  std::size_t int_digits = digits();
  std::size_t frac_digits = 0;
  if (k < s.size() && s[k] == '.') {
    ++k;
    frac_digits = digits();
  }
  // A digit on either side of the point is enough, so "1." and ".5" pass and "." fails.
  if (int_digits + frac_digits == 0) return false;
  if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
    ++k;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (digits() == 0) return false;
  }
  // Nothing may be left over. from_chars reads a valid prefix and ignores the rest, so the whole
  // text has to be checked here.
  return k == s.size();
}

}  // namespace

// Python's int(text) for base 10, limited to 64 bits: spaces around it, one sign, digits of other
// scripts and single underscores are accepted. Bad syntax and a value out of range both throw
// ValueError, with different messages that quote the original text.
std::int64_t py_int(std::string_view text) {
  auto invalid = [&] { return ValueError("invalid literal for int() with base 10: " + repr_of_text(text)); };
  std::string s;
  if (!ascii_number_text(text, s)) throw invalid();
  bool negative = false;
  std::size_t k = 0;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
  std::string body = s.substr(k);
  // The first character must be a digit, which refuses an empty text, a second sign as in "+-5"
  // and a space after the sign. The underscores are removed before the last test, which then
  // allows digits only.
  if (body.empty() || !std::isdigit(static_cast<unsigned char>(body.front())) || !strip_digit_underscores(body) ||
      body.find_first_not_of("0123456789") != std::string::npos)
    throw invalid();
  std::uint64_t magnitude = 0;
  auto r = std::from_chars(body.data(), body.data() + body.size(), magnitude);
  constexpr auto kMaxMagnitude = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // The negative range reaches one further than the positive: -9223372036854775808 is accepted,
  // 9223372036854775808 is not.
  if (r.ec != std::errc() || magnitude > kMaxMagnitude + (negative ? 1 : 0))
    throw ValueError("int() value does not fit in 64 bits: " + repr_of_text(text));
  // The smallest value is returned directly, because its magnitude does not fit into int64_t and
  // could not be negated.
  if (negative) return magnitude == kMaxMagnitude + 1 ? std::numeric_limits<std::int64_t>::min()
                                                      : -static_cast<std::int64_t>(magnitude);
  return static_cast<std::int64_t>(magnitude);
}

double py_float(std::string_view text) {
  if (const auto v = try_py_float(text)) return *v;
  throw ValueError("could not convert string to float: " + repr_of_text(text));
}

// Python's float(text) without the exception: nothing is returned for text that is no number.
// py_float wraps it for callers that want ValueError.
std::optional<double> try_py_float(std::string_view text) {
  std::string s;
  if (!ascii_number_text(text, s)) return std::nullopt;
  bool negative = false;
  std::size_t k = 0;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
  std::string body = s.substr(k);
  double sign = negative ? -1.0 : 1.0;
  // The words are matched before the check of the decimal syntax, which knows only digits. The
  // sign of a NaN is dropped.
  if (iequals(body, "nan")) return std::numeric_limits<double>::quiet_NaN();
  if (iequals(body, "inf") || iequals(body, "infinity")) return sign * std::numeric_limits<double>::infinity();
  // The syntax is settled here so that from_chars never gets to judge a text on its own terms or
  // to read only part of it. "1_0.5" arrives there as "10.5".
  if (!strip_digit_underscores(body) || !is_decimal_float(body)) return std::nullopt;
  double v = 0.0;
  auto r = std::from_chars(body.data(), body.data() + body.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow gives an infinity, underflow a zero, as in Python.
    v = decimal_exponent(body) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (r.ec != std::errc()) {
    return std::nullopt;
  }
  return sign * v;
}

// Python's truth of a cell: null, false, zero and the empty text are false. Dates and times are
// true whatever they hold, and so is NaN, which differs from 0.
bool truthy(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return false;
    case Value::Kind::Bool: return v.as_bool();
    case Value::Kind::Int: return v.as_int() != 0;
    case Value::Kind::Real: return v.as_real() != 0.0;
    case Value::Kind::Text: return !v.as_text().empty();
    default: return true;
  }
}

bool truthy(const PyValue& v) {
  switch (v.kind()) {
    case PyValue::Kind::None: return false;
    case PyValue::Kind::Bool: return v.as_bool();
    case PyValue::Kind::Int: return v.as_int() != 0;
    case PyValue::Kind::Float: return v.as_float() != 0.0;
    case PyValue::Kind::Str: return !v.as_str().empty();
    case PyValue::Kind::Dict: return !v.pairs().empty();
    // Lists, tuples and sets all keep their members in items(), so one test serves the three.
    default: return !v.items().empty();
  }
}

// The same rule for a JSON tree: null, false, zeros of the three number types and empty strings,
// arrays and objects are false.
bool truthy(const ordered_json& v) {
  using T = nlohmann::detail::value_t;
  switch (v.type()) {
    case T::null: return false;
    case T::boolean: return v.get<bool>();
    case T::number_integer: return v.get<std::int64_t>() != 0;
    case T::number_unsigned: return v.get<std::uint64_t>() != 0;
    case T::number_float: return v.get<double>() != 0.0;
    case T::string: return !v.get_ref<const std::string&>().empty();
    case T::array:
    case T::object: return !v.empty();
    default: return true;
  }
}

std::string html_escape(std::string_view text, bool quote) { return hostkit::escape_html(text, quote); }

namespace {

// Besides <, > and &, it finds U+2028 and U+2029, written E2 80 A8 and E2 80 A9 in UTF-8. JSON
// allows these two in strings, but JavaScript treats them as line ends. The length is checked
// before the two bytes behind are read.
bool needs_script_escape(std::string_view json, std::size_t i) {
  const char c = json[i];
  return c == '<' || c == '>' || c == '&' ||
         (c == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' && (json[i + 2] == '\xA8' || json[i + 2] == '\xA9'));
}

}  // namespace

void append_script_json(std::string& out, const ordered_json& value, const DumpOptions& options) {
  // The string may already hold text from the caller; only what is appended from here on is looked
  // at and rewritten.
  const std::size_t start = out.size();
  if (options.indent && *options.indent < 0) {
    DumpOptions flat = options;
    flat.indent = 0;
    JsonWriter(flat, out).write(value, 0);
  } else {
    JsonWriter(options, out).write(value, 0);
  }
  // Outside strings JSON holds none of these characters, so every one of them
  // stands inside a string literal, where the escape means the same. Most
  // figures hold none, and are then left as written.
  std::size_t first = start;
  while (first < out.size() && !needs_script_escape(out, first)) ++first;
  if (first == out.size()) return;
  const std::string json = out.substr(first);
  out.resize(first);
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (!needs_script_escape(json, i)) out += c;
    else if (c == '<') out += "\\u003c";
    else if (c == '>') out += "\\u003e";
    else if (c == '&') out += "\\u0026";
    else {
      out += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      // The loop itself adds one more, so the three bytes of the character are passed together.
      i += 2;
    }
  }
}

std::string script_json(const ordered_json& value, const DumpOptions& options) {
  std::string out;
  append_script_json(out, value, options);
  return out;
}

std::string script_json(std::string_view text) {
  return script_json(ordered_json(std::string(text)), DumpOptions{.ensure_ascii = false});
}

}  // namespace zembrota::compat
