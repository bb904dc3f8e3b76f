// compat, text conversions: the texts Python makes of values and times
// (str(), repr(), str.format, datetime.isoformat) and Python's measures of a
// text (len(), str.lower(), whether bytes decode as UTF-8).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/value.h"

namespace zembrota {
using Value = hostkit::Value;
}

namespace zembrota::compat {

class PyValue;

// Python's str.lower(): the Unicode lower-case mapping of every character
// (not locale-dependent; "İ" becomes "i̇").
std::string py_lower(std::string_view text);
// Python's len() of a str: the characters (code points) of UTF-8 text.
std::size_t py_len(std::string_view text);

// Where strict UTF-8 decoding (Python's bytes.decode("utf-8")) fails: the
// byte offset of the first byte that does not decode; no value for valid text.
std::optional<std::size_t> utf8_error_offset(std::string_view bytes);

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

}  // namespace zembrota::compat
