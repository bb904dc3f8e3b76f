// compat, numbers and truth: round() with ties to even, int() and float()
// of a text, and Python's truthiness of the host's values, of Python values
// and of JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/value.h"
#include "modules/nlp/platform/compat_errors.h"

namespace zembrota {
using Value = hostkit::Value;
}

namespace zembrota::compat {

class PyValue;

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

}  // namespace zembrota::compat
