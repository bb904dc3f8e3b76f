// Reading RQL text safely before any word of it is interpreted.
//
// The clause scanners of the data utilities cut a query into words at blanks,
// parentheses and commas and do not know quotes: "X name 'a, b'" would be cut
// inside its value, and "X name 'a = b'" would show an operator. The RQL to
// SQL conversion therefore first masks every value written with characters of
// their own: quoted texts ('...' or "...", a doubled quote inside stands for
// one), parameter markers (%(name)s or :name) and date words (TODAY, NOW,
// today(), optionally "- n" or "+ n" days). Each becomes one word "@<n>"
// that no scanner splits and no rule takes for a variable; what it stood for
// stays in a table beside the text.
//
// The same reading refuses text that has no business in a query: an unclosed
// quote, unbalanced parentheses, and, outside quoted values, any character
// besides letters, digits, "_", white space and ( ) , . : ? = < > ! - +
// (so no ";", no comment markers "--" or "/*", no backticks). Every refusal
// is an RqlError that names the fault.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/value.h"

namespace zembrota::rql_converter {

struct RqlLexeme {
  enum class Kind { Text, Marker, DateWord };
  Kind kind = Kind::Text;
  std::string source;  // as written: "'it''s'", "%(id)s", "today() - 1"
  std::string text;    // Text: the value ("it's"); Marker: the parameter name
  int day_offset = 0;  // DateWord: days from today
};

struct MaskedRql {
  std::string text;                  // the query with "@<n>" in place of each value
  std::vector<RqlLexeme> lexemes;    // lexeme n-1 for "@<n>"
  int deepest_parenthesis_level = 0;
};

// Masks the values of `rql` (see above). Throws RqlError.
MaskedRql mask_rql_values(std::string_view rql);

// The lexeme a word stands for, or null when the word is no "@<n>".
const RqlLexeme* lexeme_of(std::string_view word, const MaskedRql& masked);

// The text with every "@<n>" written back as it stood in the query.
std::string unmask(std::string_view text, const MaskedRql& masked);

// True for a plain decimal: optional sign, digits, optional fraction.
bool is_plain_decimal(std::string_view word);
// The number a plain decimal stands for (an integer when it has no fraction
// and fits, else a real).
hostkit::Value decimal_value(std::string_view word);

// The next parameter name "rql_<n>" (counting on from `counter`) that is not
// among the names the query's own markers take.
std::string next_parameter_name(int& counter, const std::vector<std::string>& marker_names);

// The words of a masked text: runs of characters between white space, with
// "(", ")" and "," words of their own.
std::vector<std::string> rql_words(std::string_view text);

}  // namespace zembrota::rql_converter
