// Internal helpers of the query builder's sources: the text forms that log
// lines print (Python's str/repr of numbers, lists and tables) and small text
// utilities. Not part of the deliverable's interface.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/value.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder::detail {

// str() of a number: integral values without a fraction ("85"), others as
// Python prints a float ("81.25", "56.666666666666664").
std::string number_text(double value);
// repr() of a list of texts: ['a', 'b'].
std::string texts_repr(const std::vector<std::string>& texts);
// str() of an optional text: the text, or "None".
std::string optional_text(const std::optional<std::string>& text);
// A table as the log shows it: the column names, then one line per row with
// its label and cells ("Empty table" for none).
std::string table_text(const Frame& table);

// Writes consecutive log lines of one relevance with one logging call: the
// lines are joined by line feeds, so they show exactly as separate lines
// would, while the relevance test runs once for the block. The lines of a
// block are built before the call: where they cost (representations, tables)
// and the call runs per candidate, the caller tests hostkit::pn_log_enabled
// first, so that a dropped block is never built.
void log_lines(int relevance, const std::vector<std::string>& lines);
// One log line made of message parts joined by blanks, as pn_log joins them.
std::string line(std::initializer_list<std::string_view> parts);

// A variable or element name that stands for nothing: "" or " ".
inline bool is_blank_name(std::string_view name) { return name.empty() || name == " "; }
// "SQL" and "ORM SQL" are composed alike.
inline bool is_sql_command_type(std::string_view executable_command_type) {
  return executable_command_type == "SQL" || executable_command_type == "ORM SQL";
}

// The cell's text: text as stored, anything else by Python's str().
std::string cell_text(const hostkit::Value& cell);
// cell_text(cell) == text, without a copy of a text cell.
bool cell_text_is(const hostkit::Value& cell, std::string_view text);
// The text's words split at runs of white space (Python's str.split()).
std::vector<std::string> split_words(std::string_view text);
// The text is one character of UTF-8 ("s", "ñ").
bool is_one_character(std::string_view text);
// True when the text holds a letter (ASCII, or any byte of a UTF-8 character
// beyond ASCII, as the letters of the texts asks are written in).
bool has_letter(std::string_view text);
// Runs of letters and digits, lower case (ASCII); other bytes of UTF-8 text
// count as letters.
std::vector<std::string> letter_digit_words(std::string_view text);
// The words of an ask written without a parse: runs of letters and digits of
// any script, an apostrophe between letters kept ("o'neil") and one ending a
// word dropped.
std::vector<std::string> written_words(std::string_view text);
// Whether each of the words, found in `text` in their order, stands inside
// its quotation marks.
std::vector<bool> inside_quotation_marks(std::string_view text, const std::vector<std::string_view>& words);
std::string join(const std::vector<std::string>& words, std::string_view separator);
// Python's str.upper() and str.lower() (full Unicode case mapping).
std::string upper(std::string_view text);
std::string lower(std::string_view text);
// lower(text) == lowered, without the copy for an ASCII text (schema names
// are compared with a term row by row).
bool lower_equals(std::string_view text, std::string_view lowered);
// The same text in any letter case: ASCII compared without lowering copies,
// any other byte through the full mapping (as lower(a) == lower(b)).
bool same_in_any_case(std::string_view a, std::string_view b);
// Python's str.isnumeric(): not empty, and every character has a numeric
// value (decimal digits of any script, and numerals such as fraction signs,
// superscripts or Roman numeral signs).
bool is_numeric_word(std::string_view word);

// The number a token writes, as SQL writes it: a minus sign at most, digits
// with one fraction at most, the marks of thousands taken away ("10,000" ->
// "10000"; "10.000" in Spanish), the decimal mark of the language written as
// a point ("12,5" in Spanish -> "12.5"); none for any other token.
std::optional<std::string> number_of_token(std::string_view text, std::string_view locale);

}  // namespace zembrota::sro_query_builder::detail
