// The business-rules expression language: the small, safe formula language in
// which rule conditions and the conditions of plan edges are written, e.g.
//
//   status == 'overdue' and (amount - paid) > 100
//   region in ['north', 'east'] or priority is None
//
// What it has: literals (integers, reals, texts in single or double quotes,
// True/False/None and their lower-case forms true/false/null, lists and tuples
// of literals and names), names (looked up only through the caller's resolver),
// comparisons (==, !=, <, <=, >, >=, chained as in a < b < c), `in`, `not in`,
// `is`, `is not`, `and`, `or`, `not`, arithmetic (+, -, *, /, //, %, unary - and
// +) and parentheses. What it refuses: calls, attribute access, subscripts,
// assignments and anything else; nothing in a text can run code or reach
// anything but the resolver. Values are JSON values and behave as in Python:
// 1 == 1.0 == True, texts only equal texts, ordering across kinds fails.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace hostkit {

// The text is not a valid expression: a syntax fault, a call, an attribute
// access, a number out of range, a text too long or nested too deeply. The
// message says what and where (a character position counted from 0).
class ExpressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A valid expression that could not be evaluated with the values it met:
// ordering a text against a number, division by zero, an integer overflow,
// `in` over a value that holds nothing.
class ExpressionEvaluationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using ExpressionValue = nlohmann::ordered_json;
// The value of a name (null for a name that has none). Errors it throws pass
// through the evaluator unchanged.
using ExpressionResolver = std::function<ExpressionValue(const std::string& name)>;

// Longest text accepted, in bytes, and deepest nesting of parentheses,
// brackets and unary operators.
inline constexpr std::size_t kMaxExpressionLength = 2000;
inline constexpr std::size_t kMaxExpressionDepth = 32;

// Throws ExpressionError when `text` is not a valid expression; resolves and
// evaluates nothing.
void validate_expression(std::string_view text);

// The value of `text`, names resolved through `resolver` as evaluation reaches
// them (`and`/`or` stop early as in Python and return the deciding operand).
// Throws ExpressionError for an invalid text, ExpressionEvaluationError when
// evaluation fails.
ExpressionValue evaluate_expression(std::string_view text, const ExpressionResolver& resolver);

// Python truth of a value: null, false, 0, 0.0, "", [] and {} are false.
bool expression_truth(const ExpressionValue& value);

}  // namespace hostkit
