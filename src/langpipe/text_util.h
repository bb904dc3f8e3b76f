// UTF-8 and character-class helpers shared by the components.
#pragma once
#include <string>
#include <string_view>

namespace langpipe::text {

// Decodes the code point at `pos` and advances `pos`; invalid bytes decode as
// U+FFFD and advance by one.
char32_t next_code_point(std::string_view s, size_t& pos);
void append_utf8(std::string& out, char32_t cp);
size_t count_code_points(std::string_view s);

// The last `n` code points of `s` (all of it when shorter). Inline: the
// tagger and the form mapper call it for every suffix feature of every word.
inline std::string_view suffix_view(std::string_view s, size_t n) {
  size_t pos = s.size();
  for (size_t count = 0; pos > 0 && count < n; ++count) {
    --pos;
    while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) --pos;
  }
  return s.substr(pos);
}

std::string to_lower(std::string_view s);
std::string to_upper_first(std::string_view s);
// Removes the acute accents and diaeresis of Spanish vowels (keeps ñ).
std::string strip_accents(std::string_view s);
bool has_accent(std::string_view s);

bool is_alpha(char32_t cp);
bool is_digit(char32_t cp);
bool is_upper(char32_t cp);
bool is_lower(char32_t cp);
bool is_space(char32_t cp);
bool is_punct(char32_t cp);   // punctuation marks (not currency or math symbols)
bool is_symbol(char32_t cp);

bool all_of_alpha(std::string_view s);
bool all_of_digit(std::string_view s);
bool all_of_punct(std::string_view s);
bool all_of_space(std::string_view s);
bool is_title(std::string_view s);
bool is_upper_word(std::string_view s);
bool is_lower_word(std::string_view s);
bool like_num(std::string_view s);

// "Xxxx", "dd/dd", "xx-x" shapes with runs longer than four characters cut to four.
std::string word_shape(std::string_view s);
// Last `n` code points (all of them when shorter).
std::string suffix(std::string_view s, size_t n);
std::string prefix(std::string_view s, size_t n);

}  // namespace langpipe::text
