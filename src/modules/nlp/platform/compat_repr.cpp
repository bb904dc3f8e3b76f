// compat, str() and repr(): Python's texts of floats, strings, dates and
// date-times, of the host's values, of Python values and of JSON trees.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unicode/uchar.h>

#include "modules/nlp/platform/compat_code_points.h"
#include "modules/nlp/platform/compat_py_value.h"
#include "modules/nlp/platform/compat_text.h"

namespace zembrota::compat {

using nlohmann::ordered_json;

namespace {

// Python's str.isprintable() for one character.
bool is_py_printable(char32_t c) {
  // The plain space comes first because it is the one space separator that counts as printable;
  // U+00A0 and the others are refused in the switch below.
  if (c == ' ') return true;
  // ASCII is settled by range, without a Unicode lookup: 0x7F (DEL) and all below 0x20 are not
  // printable.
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
    // Bytes of a multi-byte character end the run whether char is signed or not: they are negative
    // and so below 0x20, or else at least 0x80.
    if (c < 0x20 || c >= 0x7F || c == quote || c == '\\') break;
    ++at;
  }
  return at;
}

// Picks the quote first, since the escaping depends on it, then alternates between plain runs
// copied whole and single characters decoded and escaped one at a time.
std::string repr_of_text(std::string_view text) {
  bool has_single = text.find('\'') != std::string_view::npos;
  bool has_double = text.find('"') != std::string_view::npos;
  // Double quotes serve only a text with ' and no ": it's becomes "it's", while a text holding
  // both keeps single quotes and gets its ' escaped.
  char quote = (has_single && !has_double) ? '"' : '\'';
  std::string out;
  out.reserve(text.size() + 2);
  out += quote;
  for (std::size_t i = 0; i < text.size();) {
    // A run of printable ASCII other than the quote and the backslash is
    // written as it is, in one piece (names and words are mostly such runs).
    const std::size_t run_end = end_of_plain_ascii_run(text, i, quote);
    // An empty run means the character at i needs the decoding below, which moves i on, so each
    // pass makes progress.
    if (run_end > i) {
      out.append(text.substr(i, run_end - i));
      i = run_end;
      continue;
    }
    // Decoding moves i past the character; start keeps its first byte, to tell its length and to
    // copy its bytes.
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
      // A genuine U+FFFD takes three bytes in UTF-8. One that used up a single byte stands for a
      // malformed byte, so the character is written out instead of copying that byte into the
      // result.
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

std::string float_repr(double d) {
  // NaN and the infinities have no digits or exponent, which the layout below relies on, so they
  // return early.
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  // Shortest round-trip digits in scientific form, e.g. "-1.2345e+02"; the
  // text is then laid out in a local buffer (tables write thousands of these).
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  const char* p = buf;
  const bool negative = *p == '-';
  if (negative) ++p;
  const char* e = std::find(p, static_cast<const char*>(res.ptr), 'e');
  // A double's shortest round-trip form has at most 17 significant digits, so the buffer holds
  // them with the point left out.
  char digits[32];
  std::size_t n = 0;
  for (const char* q = p; q < e; ++q)
    if (*q != '.') digits[n++] = *q;
  int exponent = 0;
  // from_chars refuses a leading '+', so it is skipped; a '-' is left for it to read.
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), res.ptr, exponent);

  std::string out;
  out.reserve(n + 24);
  if (negative) out += '-';
  // From 0.0001 up to but not including 1e16 the number is written in full: 0.0001 stays as it is,
  // 0.00001 becomes 1e-05.
  if (exponent >= -4 && exponent < 16) {
    // Fixed notation, always with a fractional part.
    if (exponent >= 0) {
      const auto int_digits = static_cast<std::size_t>(exponent) + 1;
      // All digits lie before the point: 1500 has digits 15 and exponent 3, so int_digits is 4,
      // two zeros are added and the result is 1500.0. Zero takes this way too and gives 0.0, or
      // -0.0 with its sign.
      if (n <= int_digits) {
        out.append(digits, n);
        out.append(int_digits - n, '0');
        out += ".0";
      } else {
        // The point falls inside the digits: 123.45 has digits 12345 and exponent 2, so three go
        // before it.
        out.append(digits, int_digits);
        out += '.';
        out.append(digits + int_digits, n - int_digits);
      }
    } else {
      out += "0.";
      // The exponent counts the first digit's place after the point, so one zero fewer is needed:
      // 0.00012 has exponent -4 and gets three zeros before 12.
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(digits, n);
    }
  } else {
    out += digits[0];
    // A single digit takes no point: 1e+16, but 1.5e-07.
    if (n > 1) {
      out += '.';
      out.append(digits + 1, n - 1);
    }
    out += exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    // The exponent has at least two digits; one of three, as in 1e+100, is left alone.
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  }
  return out;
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
  // floor goes down to the start of the day even before 1970, where truncation would go up, so the
  // time of day is never negative.
  auto day = floor<days>(t);
  year_month_day ymd{day};
  hh_mm_ss<microseconds> hms{t - day};
  std::string out = fmt::format("datetime.datetime({}, {}, {}, {}, {}", static_cast<int>(ymd.year()),
                                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                                hms.hours().count(), hms.minutes().count());
  auto us = hms.subseconds().count();
  // The arguments are positional, so zero seconds must still be written when microseconds follow:
  // 10:30:00.000005 ends in 10, 30, 0, 5.
  if (hms.seconds().count() != 0 || us != 0) out += fmt::format(", {}", hms.seconds().count());
  if (us != 0) out += fmt::format(", {}", us);
  return out + ")";
}

// Declared ahead because append_items and append_repr call each other for nested containers.
void append_repr(std::string& out, const PyValue& v);

void append_items(std::string& out, const PyValue::Items& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    append_repr(out, items[i]);
  }
}

// Nested values all append to the same string, so a deep tree builds no text per container.
void append_repr(std::string& out, const PyValue& v) {
  switch (v.kind()) {
    case PyValue::Kind::None: out += "None"; return;
    case PyValue::Kind::Bool: out += v.as_bool() ? "True" : "False"; return;
    case PyValue::Kind::Int: out += std::to_string(v.as_int()); return;
    case PyValue::Kind::Float: out += float_repr(v.as_float()); return;
    case PyValue::Kind::Str: out += repr_of_text(v.as_str()); return;
    case PyValue::Kind::List:
      out += '[';
      append_items(out, v.items());
      out += ']';
      return;
    case PyValue::Kind::Tuple:
      out += '(';
      append_items(out, v.items());
      // Without the comma, (1) would read as a number in brackets; a tuple of one is written (1,).
      if (v.items().size() == 1) out += ',';
      out += ')';
      return;
    case PyValue::Kind::Set:
      // Empty braces are Python's empty dict, so an empty set needs its own spelling.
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

// The JSON counterpart of append_repr. Members come in the order they were inserted, as in a
// Python dict.
void append_json_repr(std::string& out, const ordered_json& v) {
  using T = nlohmann::detail::value_t;
  switch (v.type()) {
    case T::null: out += "None"; return;
    case T::boolean: out += v.get<bool>() ? "True" : "False"; return;
    case T::number_integer: out += std::to_string(v.get<std::int64_t>()); return;
    // Unsigned numbers are read as such, since those above the signed 64-bit maximum would not fit
    // the case above.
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

// Only null and real values are spelled here; the other kinds take the host's own text.
std::string py_str(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return "None";
    case Value::Kind::Real: return float_repr(v.as_real());
    default: return v.to_text();
  }
}

// Only kinds whose repr differs from their str are handled here; null, real and the rest fall
// through to py_str.
std::string py_repr(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Text: return repr_of_text(v.as_text());
    case Value::Kind::Date: return date_repr(v.as_date());
    case Value::Kind::DateTime: return datetime_repr(v.as_datetime());
    default: return py_str(v);
  }
}

// Only a text at the top level goes unquoted: the text a gives a, but a list holding it gives
// ['a'], because containers go through py_repr.
std::string py_str(const PyValue& v) { return v.kind() == PyValue::Kind::Str ? v.as_str() : py_repr(v); }

std::string py_repr(const PyValue& v) {
  std::string out;
  append_repr(out, v);
  return out;
}

std::string py_str(const ordered_json& v) { return v.is_string() ? v.get<std::string>() : py_repr(v); }

std::string py_repr(const ordered_json& v) {
  std::string out;
  append_json_repr(out, v);
  return out;
}

}  // namespace zembrota::compat
