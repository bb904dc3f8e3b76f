// Python's str methods that the matchers rely on, for UTF-8 texts: lower()
// and upper() (full Unicode case), split() (runs of Unicode white space) and strip().
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zembrota::py_text {

std::string lower(std::string_view s);
// str.upper(): full Unicode upper case.
std::string upper(std::string_view s);
std::vector<std::string> split(std::string_view s);
std::string strip(std::string_view s);
// " ".join(s.split()): runs of white space as one blank, none at either end.
std::string collapse_whitespace(std::string_view s);
// True when the text holds a letter (Unicode category L) or a character with
// a numeric value: a text of marks alone ("¿", "?!") holds no word.
bool has_letter_or_digit(std::string_view s);
// str.title(): each run of cased letters starts upper-case (title case) and
// goes on lower-case ("general_purpose agent" -> "General_Purpose Agent").
std::string title(std::string_view s);

}  // namespace zembrota::py_text
