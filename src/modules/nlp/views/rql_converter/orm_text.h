// Code-point helpers of the ORM conversion's scanning (Unicode white space,
// upper case and digits through ICU).
#pragma once

#include <optional>
#include <string>
#include <vector>
#include <string_view>

namespace zembrota::rql_converter::orm_text {

std::u32string code_points(std::string_view text);  // invalid UTF-8 reads as U+FFFD
std::string utf8(std::u32string_view text);

bool is_space(char32_t c);
char32_t upper(char32_t c);
bool is_digit(char32_t c);

std::u32string trimmed(std::u32string_view text);
std::string trim(std::string_view text);
std::u32string upper_text(std::u32string_view text);

// True when the upper-cased word stands at `at` with white space (or an end
// of the text) on both sides.
bool word_at(std::u32string_view text, std::size_t at, std::u32string_view upper_word);

// The text of the last top-level clause that `keyword` opens (the keyword a
// word of its own in any letter case, outside quotes and parentheses), up to
// the first of `delimiters` after it at the top level, trimmed; none when the
// keyword does not occur there. The text is cut as written: quoted values and
// the spacing of lists stay as they are.
std::optional<std::string> top_level_clause_body(std::string_view text, std::string_view keyword,
                                                 const std::vector<std::string>& delimiters);

// Whether a scan stands inside a quoted string.
struct QuoteState {
  bool in_single = false;
  bool in_double = false;
  // A single quote flips in_single unless inside a double-quoted string, and
  // the other way round.
  void step(char32_t c);
  bool inside() const { return in_single || in_double; }
};

}  // namespace zembrota::rql_converter::orm_text
