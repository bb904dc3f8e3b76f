/*
 * Decodes, re-encodes and classifies UTF-8 text for the callers that cut and describe words.
 * Nearly everything is built on next_code_point, which turns bytes into code points and moves a
 * byte position; append_utf8 is its counterpart for writing. Predicates on one code point answer
 * ASCII by range tests and leave most of the rest to ICU, and the whole-word tests loop over them.
 * Lengths and positions are in bytes unless a function counts code points, and no function changes
 * shared state.
 */
#include "langpipe/text_util.h"

#include <unicode/uchar.h>

#include <unordered_set>

namespace langpipe::text {

// Needs pos < s.size(), as the first byte is read unchecked. The lead byte gives the number of
// continuation bytes, and each of these adds six bits: "é" is C3 A9, so 0x03 shifted by six, or'ed
// with 0x29, gives 0xE9. The position moves by at least one on each path, which is what lets the
// callers' loops end.
char32_t next_code_point(std::string_view s, size_t& pos) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(pos);
  if (c < 0x80) { ++pos; return c; }
  int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : -1;
  // A stray continuation byte (extra is -1) or a sequence cut off by the end of the string uses up
  // one byte only, so decoding resumes at the very next byte.
  if (extra < 0 || pos + static_cast<size_t>(extra) >= s.size()) { ++pos; return 0xFFFD; }
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char b = byte(pos + static_cast<size_t>(k));
    if ((b & 0xC0) != 0x80) { ++pos; return 0xFFFD; }
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += static_cast<size_t>(extra) + 1;
  return cp;
}

// The value range picks one to four bytes. Continuation bytes carry six bits each, lowest bits
// last: 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29.
void append_utf8(std::string& out, char32_t cp) {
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

// Counts the bytes that are not of the form 10xxxxxx, so nothing is decoded: "sé" has three bytes
// and counts as 2.
size_t count_code_points(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Pure ASCII input skips decoding and keeps its byte length. Other input is mapped one code point
// at a time, and the result can differ in byte length, for instance where an invalid byte turns
// into the three bytes of U+FFFD.
std::string to_lower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool ascii = true;
  for (unsigned char c : s)
    if (c >= 0x80) { ascii = false; break; }
  if (ascii) {
    for (unsigned char c : s) out += static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
    return out;
  }
  for (size_t pos = 0; pos < s.size();) append_utf8(out, static_cast<char32_t>(u_tolower(static_cast<UChar32>(next_code_point(s, pos)))));
  return out;
}

// Only the first code point is re-encoded; the bytes after it are copied unchanged.
std::string to_upper_first(std::string_view s) {
  if (s.empty()) return {};
  size_t pos = 0;
  char32_t first = next_code_point(s, pos);
  std::string out;
  append_utf8(out, static_cast<char32_t>(u_toupper(static_cast<UChar32>(first))));
  out.append(s.substr(pos));
  return out;
}

// Maps just the listed vowels. Any other code point comes back as it was, and has_accent relies on
// this: a changed value means an accent.
static char32_t base_vowel(char32_t cp) {
  switch (cp) {
    case U'á': case U'à': case U'ä': return U'a';
    case U'é': case U'è': case U'ë': return U'e';
    case U'í': case U'ì': case U'ï': return U'i';
    case U'ó': case U'ò': case U'ö': return U'o';
    case U'ú': case U'ù': case U'ü': return U'u';
    case U'Á': case U'À': case U'Ä': return U'A';
    case U'É': case U'È': case U'Ë': return U'E';
    case U'Í': case U'Ì': case U'Ï': return U'I';
    case U'Ó': case U'Ò': case U'Ö': return U'O';
    case U'Ú': case U'Ù': case U'Ü': return U'U';
    default: return cp;
  }
}

// An accented vowel shrinks from two bytes to one, so byte offsets into s do not fit the result.
std::string strip_accents(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) append_utf8(out, base_vowel(next_code_point(s, pos)));
  return out;
}

bool has_accent(std::string_view s) {
  for (size_t pos = 0; pos < s.size();) {
    char32_t cp = next_code_point(s, pos);
    if (base_vowel(cp) != cp) return true;
  }
  return false;
}

// For ASCII, or-ing 32 folds upper case onto lower case, so one range test covers both.
bool is_alpha(char32_t cp) { return cp < 0x80 ? ((cp | 32) >= 'a' && (cp | 32) <= 'z') : u_isalpha(static_cast<UChar32>(cp)); }
bool is_digit(char32_t cp) { return cp < 0x80 ? (cp >= '0' && cp <= '9') : u_isdigit(static_cast<UChar32>(cp)); }
bool is_upper(char32_t cp) { return cp < 0x80 ? (cp >= 'A' && cp <= 'Z') : u_isupper(static_cast<UChar32>(cp)); }
bool is_lower(char32_t cp) { return cp < 0x80 ? (cp >= 'a' && cp <= 'z') : u_islower(static_cast<UChar32>(cp)); }
// U+200B, the zero-width space, lacks the Unicode White_Space property and has to be added by hand
// to count as a blank.
bool is_space(char32_t cp) { return u_isUWhiteSpace(static_cast<UChar32>(cp)) || cp == 0x200B; }
bool is_punct(char32_t cp) { return u_ispunct(static_cast<UChar32>(cp)); }
bool is_symbol(char32_t cp) {
  auto type = u_charType(static_cast<UChar32>(cp));
  return type == U_MATH_SYMBOL || type == U_CURRENCY_SYMBOL || type == U_MODIFIER_SYMBOL || type == U_OTHER_SYMBOL;
}

// An empty string yields false, so the all_of_* functions built on this also reject an empty word.
template <class Pred>
static bool all_of(std::string_view s, Pred pred) {
  if (s.empty()) return false;
  for (size_t pos = 0; pos < s.size();)
    if (!pred(next_code_point(s, pos))) return false;
  return true;
}

bool all_of_alpha(std::string_view s) { return all_of(s, is_alpha); }
bool all_of_digit(std::string_view s) { return all_of(s, is_digit); }
bool all_of_punct(std::string_view s) { return all_of(s, is_punct); }
bool all_of_space(std::string_view s) { return all_of(s, is_space); }

// Wants a capital, no further capital and at least one letter after the first: "Madrid" passes,
// "McCoy" and "X1" fail. The one-letter word "A" passes through the size test.
bool is_title(std::string_view s) {
  size_t pos = 0;
  if (s.empty()) return false;
  char32_t first = next_code_point(s, pos);
  if (!is_upper(first)) return false;
  bool any_alpha_rest = false;
  while (pos < s.size()) {
    char32_t cp = next_code_point(s, pos);
    if (is_upper(cp)) return false;
    if (is_alpha(cp)) any_alpha_rest = true;
  }
  return any_alpha_rest || s.size() == 1;
}

// Characters without case are ignored, but one capital is required: "U.S." passes, "123" does not.
// is_lower_word mirrors this.
bool is_upper_word(std::string_view s) {
  bool any = false;
  for (size_t pos = 0; pos < s.size();) {
    char32_t cp = next_code_point(s, pos);
    if (is_lower(cp)) return false;
    if (is_upper(cp)) any = true;
  }
  return any;
}

bool is_lower_word(std::string_view s) {
  bool any = false;
  for (size_t pos = 0; pos < s.size();) {
    char32_t cp = next_code_point(s, pos);
    if (is_upper(cp)) return false;
    if (is_lower(cp)) any = true;
  }
  return any;
}

// Accepts digits mixed with separators after one optional sign, such as "$1,000.50" or "1/2", or
// else a listed number word. "3rd" has both a digit and another character, so it is rejected
// before the word lookup.
bool like_num(std::string_view s) {
  if (s.empty()) return false;
  size_t start = (s[0] == '+' || s[0] == '-' || s[0] == '~' || s[0] == '$') ? 1 : 0;
  bool digit = false, other = false;
  for (size_t k = start; k < s.size(); ++k) {
    char c = s[k];
    if (c >= '0' && c <= '9') digit = true;
    else if (c != ',' && c != '.' && c != '/') other = true;
  }
  if (digit && !other) return true;
  // Number words: none is longer than "dieciséis" (10 bytes).
  if (digit || s.size() > 10) return false;
  static const std::unordered_set<std::string_view> words = {
      "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
      "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
      "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety", "hundred",
      "thousand", "million", "billion", "trillion", "cero", "uno", "una", "dos", "tres", "cuatro",
      "cinco", "seis", "siete", "ocho", "nueve", "diez", "once", "doce", "trece", "catorce", "quince",
      "dieciséis", "veinte", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta",
      "noventa", "cien", "ciento", "mil", "millón", "millones"};
  return words.count(to_lower(s)) > 0;
}

std::string word_shape(std::string_view s) {
  std::string out;
  char last = 0;
  int run = 0;
  for (size_t pos = 0; pos < s.size();) {
    char32_t cp = next_code_point(s, pos);
    char c;
    if (is_upper(cp)) c = 'X';
    else if (is_alpha(cp)) c = 'x';
    else if (is_digit(cp)) c = 'd';
    else if (cp < 0x80) c = static_cast<char>(cp);
    else c = '*';
    // The run is counted on the mapped class, not on the character, so "Internationally" gives
    // "Xxxxx" and "iPhone12" gives "xXxxxxdd".
    run = (c == last) ? run + 1 : 1;
    last = c;
    if (run <= 4) out += c;
  }
  return out;
}

// Steps back over continuation bytes to each lead byte, so a character is not cut in half; returns
// an owned copy, unlike suffix_view.
std::string suffix(std::string_view s, size_t n) {
  size_t pos = s.size();
  size_t count = 0;
  while (pos > 0 && count < n) {
    --pos;
    while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) --pos;
    ++count;
  }
  return std::string(s.substr(pos));
}

// Asking for more code points than there are returns the whole string.
std::string prefix(std::string_view s, size_t n) {
  size_t pos = 0;
  for (size_t count = 0; pos < s.size() && count < n; ++count) next_code_point(s, pos);
  return std::string(s.substr(0, pos));
}

}  // namespace langpipe::text
