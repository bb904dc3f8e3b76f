// Scanning RQL text by code point: the top level of a text is outside quoted
// strings ('...' or "...", a quote of the other kind being an ordinary
// character; a doubled quote closes and reopens the string, so a scan stays
// inside it) and at parenthesis level 0. White space, upper case and digits
// follow the Unicode character properties.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <limits>

#include "modules/nlp/views/rql_converter/orm_conversion.h"
#include "modules/nlp/views/rql_converter/orm_text.h"

namespace zembrota::rql_converter {

namespace orm_text {

// Ill-formed UTF-8 does not fail: each bad sequence becomes one U+FFFD. The positions used by the
// scans here count code points, not bytes, so "é(" has its parenthesis at 1 although it starts at
// byte 2.
std::u32string code_points(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    // U8_NEXT moves `i` past the sequence it reads, even a bad one, so the loop ends without an
    // increment of its own.
    U8_NEXT(bytes, i, length, c);
    out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

// The way back from code_points. A value UTF-8 cannot encode, such as a surrogate, is left out
// rather than reported.
std::string utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    uint8_t buffer[4];
    int32_t n = 0;
    UBool error = false;
    U8_APPEND(buffer, n, 4, static_cast<UChar32>(c), error);
    if (!error) out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  }
  return out;
}

bool is_space(char32_t c) { return u_isspace(static_cast<UChar32>(c)) != 0; }
// This is the one-to-one case mapping, so upper-casing never changes a text's length. The scans
// rely on that when they add a keyword's size to a position in the text.
char32_t upper(char32_t c) { return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))); }
bool is_digit(char32_t c) { return u_isdigit(static_cast<UChar32>(c)) != 0; }

std::u32string trimmed(std::u32string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_space(text[begin])) ++begin;
  while (end > begin && is_space(text[end - 1])) --end;
  return std::u32string(text.substr(begin, end - begin));
}

std::string trim(std::string_view text) { return utf8(trimmed(code_points(text))); }

std::u32string upper_text(std::u32string_view text) {
  std::u32string out(text);
  for (char32_t& c : out) c = upper(c);
  return out;
}

// `upper_word` must be upper case already, since only the text's side is converted. The word needs
// white space or an end of the text on both sides: "A UNION B" matches at 2, "(A)UNION(B)"
// nowhere.
bool word_at(std::u32string_view text, std::size_t at, std::u32string_view upper_word) {
  if (upper_word.empty() || at + upper_word.size() > text.size()) return false;
  for (std::size_t k = 0; k < upper_word.size(); ++k)
    if (upper(text[at + k]) != upper_word[k]) return false;
  const bool before = at == 0 || is_space(text[at - 1]);
  const std::size_t after = at + upper_word.size();
  return before && (after == text.size() || is_space(text[after]));
}

namespace {

bool word_char(char32_t c) { return c == U'_' || u_isalnum(static_cast<UChar32>(c)); }

// The upper-cased keyword at `at`, not glued to letters, digits or "_".
bool keyword_at(std::u32string_view text, std::size_t at, std::u32string_view upper_keyword) {
  if (at + upper_keyword.size() > text.size()) return false;
  for (std::size_t k = 0; k < upper_keyword.size(); ++k)
    if (upper(text[at + k]) != upper_keyword[k]) return false;
  const std::size_t after = at + upper_keyword.size();
  // Punctuation may touch the keyword here, which word_at would refuse: "WHERE(X" holds the
  // keyword WHERE, while "WHERE_X" does not.
  return (at == 0 || !word_char(text[at - 1])) && (after == text.size() || !word_char(text[after]));
}

// Calls `visit(i)` for each position of `s` outside quoted strings and
// parentheses that holds no parenthesis, until it returns false.
template <typename Visit>
void scan_top_level(std::u32string_view s, Visit visit) {
  int level = 0;
  QuoteState quotes;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char32_t c = s[i];
    // Quote characters are consumed before the visit, so a visitor sees neither them nor what they
    // enclose.
    if ((c == U'\'' && !quotes.in_double) || (c == U'"' && !quotes.in_single)) {
      quotes.step(c);
      continue;
    }
    if (quotes.inside()) continue;
    if (c == U'(') {
      ++level;
      continue;
    }
    if (c == U')') {
      // The level stays at 0 on a stray ")", so the text after it still counts as top level.
      if (level > 0) --level;
      continue;
    }
    if (level == 0 && !visit(i)) return;
  }
}

}  // namespace

// The trimmed text between a keyword and the first delimiter after it, or the end of the text.
// With WHERE and the delimiter HAVING, "ANY X WHERE X is E HAVING COUNT(X) > 1" gives "X is E".
// When the keyword occurs more than once, the last occurrence decides. No occurrence gives
// nullopt, whereas a clause with nothing in it gives "".
std::optional<std::string> top_level_clause_body(std::string_view text, std::string_view keyword,
                                                 const std::vector<std::string>& delimiters) {
  const std::u32string s = code_points(text);
  const std::u32string wanted = upper_text(code_points(keyword));
  std::vector<std::u32string> ends;
  for (const auto& delimiter : delimiters) ends.push_back(upper_text(code_points(delimiter)));
  constexpr std::size_t kClosed = std::u32string::npos;
  std::size_t open = kClosed;  // where the body of an open clause starts
  std::size_t body_start = kClosed;
  std::size_t body_end = kClosed;
  scan_top_level(s, [&](std::size_t i) {
    // Delimiters count only while a clause is open, and they are tested before the keyword, so a
    // word that is both closes one body and then opens the next.
    if (open != kClosed)
      for (const auto& end : ends)
        if (keyword_at(s, i, end)) {
          body_start = open;
          body_end = i;
          open = kClosed;
          break;
        }
    if (keyword_at(s, i, wanted)) open = i + wanted.size();
    return true;
  });
  // No delimiter followed the keyword, so the body runs to the end of the text.
  if (open != kClosed) {
    body_start = open;
    body_end = s.size();
  }
  if (body_start == kClosed) return std::nullopt;
  return utf8(trimmed(std::u32string_view(s).substr(body_start, body_end - body_start)));
}

void QuoteState::step(char32_t c) {
  if (c == U'\'' && !in_double) in_single = !in_single;
  else if (c == U'"' && !in_single) in_double = !in_double;
}

}  // namespace orm_text

using namespace orm_text;

// Cuts at top-level separators and returns the trimmed parts without the separators. Blank parts
// are dropped: "a, ,b" split at "," gives "a" and "b". Quotes and nested parentheses are copied
// unchanged into the part they belong to.
std::vector<std::string> _split_top_level(std::string_view text, const std::vector<std::string>& separators) {
  std::vector<std::u32string> word_separators;
  bool comma = false;
  for (const auto& separator : separators) {
    if (separator.empty()) continue;
    // A comma cuts wherever it stands at the top level. Other separators go through word_at, so
    // they need white space or an end of the text around them.
    if (separator == ",") comma = true;
    else word_separators.push_back(upper_text(code_points(separator)));
  }
  const std::u32string s = code_points(text);
  std::vector<std::string> parts;
  std::u32string buffer;
  const auto close = [&] {
    std::u32string part = trimmed(buffer);
    if (!part.empty()) parts.push_back(utf8(part));
    buffer.clear();
  };
  int level = 0;
  QuoteState quotes;
  std::size_t i = 0;
  while (i < s.size()) {
    const char32_t c = s[i];
    if ((c == U'\'' && !quotes.in_double) || (c == U'"' && !quotes.in_single)) {
      quotes.step(c);
      buffer.push_back(c);
      ++i;
      continue;
    }
    if (quotes.inside()) {
      buffer.push_back(c);
      ++i;
      continue;
    }
    // The level changes before the test below, so an opening parenthesis is already inside its
    // group and is simply copied.
    if (c == U'(') ++level;
    else if (c == U')' && level > 0) --level;
    if (level == 0) {
      if (c == U',' && comma) {
        close();
        ++i;
        continue;
      }
      bool cut = false;
      for (const auto& word : word_separators) {
        if (word_at(s, i, word)) {
          close();
          i += word.size();
          cut = true;
          break;
        }
      }
      if (cut) continue;
    }
    buffer.push_back(c);
    ++i;
  }
  close();
  return parts;
}

namespace {

// The position of the ")" at which a scan from `from` (quotes respected, no
// floor to the level) comes back to level 0, or npos.
std::size_t closing_parenthesis(std::u32string_view s, std::size_t from) {
  int level = 0;
  QuoteState quotes;
  for (std::size_t i = from; i < s.size(); ++i) {
    // A quote that closes a string leaves `inside()` false and falls through to the tests below,
    // where it matches neither parenthesis.
    quotes.step(s[i]);
    if (quotes.inside()) continue;
    if (s[i] == U'(') ++level;
    else if (s[i] == U')' && --level == 0) return i;
  }
  return std::u32string_view::npos;
}

}  // namespace

bool _outer_parens_wrap(std::string_view expr) {
  const std::u32string s = trimmed(code_points(expr));
  if (s.empty() || s.front() != U'(' || s.back() != U')') return false;
  // Matching first and last characters are not enough: in "(a) AND (b)" the first parenthesis
  // closes at 2, not at the last position 10, so nothing wraps the whole.
  return closing_parenthesis(s, 0) == s.size() - 1;
}

std::string _strip_outer_parens(std::string_view expr) {
  std::string text = trim(expr);
  // Pairs come off one at a time with a trim between them, so "( (a) )" becomes "a" and "()"
  // becomes "".
  while (_outer_parens_wrap(text)) {
    const std::u32string s = code_points(text);
    text = utf8(trimmed(std::u32string_view(s).substr(1, s.size() - 2)));
  }
  return text;
}

// `start_idx` is the code point position of the "(", and the returned number is that of its ")".
// The text between them is not trimmed. A negative start, a start past the end or a parenthesis
// that never closes gives {"", -1}.
std::pair<std::string, long long> _extract_parenthesized(std::string_view text, long long start_idx) {
  const std::u32string s = code_points(text);
  if (start_idx < 0) return {"", -1};
  const auto start = static_cast<std::size_t>(start_idx);
  const std::size_t close = closing_parenthesis(s, start);
  if (close == std::u32string::npos) return {"", -1};
  return {utf8(std::u32string_view(s).substr(start + 1, close - start - 1)), static_cast<long long>(close)};
}

std::vector<std::string> _split_union_queries(std::string_view rql_string) {
  const std::vector<std::string> parts = _split_top_level(rql_string, {"UNION"});
  // Without at least two parts the text comes back as it was given, with its outer parentheses
  // kept.
  if (parts.size() < 2) return {std::string(rql_string)};
  std::vector<std::string> members;
  // A member written "()" becomes "" here, which `convert` refuses as an empty UNION member.
  for (const auto& part : parts) members.push_back(_strip_outer_parens(part));
  return members;
}

// The first top-level LIMIT followed by digits decides, and the number ends at the first character
// that is no digit. A LIMIT inside parentheses, such as a sub-query's, is not seen.
std::optional<long long> _extract_top_level_limit_value(std::optional<std::string_view> rql_text) {
  if (!rql_text || rql_text->empty()) return std::nullopt;
  const std::u32string s = code_points(*rql_text);
  static const std::u32string kLimit = U"LIMIT";
  std::optional<long long> limit;
  scan_top_level(s, [&](std::size_t i) {
    if (!word_at(s, i, kLimit)) return true;
    std::size_t at = i + kLimit.size();
    while (at < s.size() && is_space(s[at])) ++at;
    // A LIMIT without digits after it is passed over.
    if (at >= s.size() || !is_digit(s[at])) return true;
    long long value = 0;
    for (; at < s.size() && is_digit(s[at]); ++at) {
      // Digits of other scripts pass is_digit too, so the value comes from the character's
      // properties rather than from its distance to '0'.
      const int digit = u_charDigitValue(static_cast<UChar32>(s[at]));
      // Tested before multiplying, so `value` cannot overflow. At 922337203685477580 a further 7
      // still fits, while an 8 lowers the bound to 922337203685477579 and ends the scan with no
      // limit.
      if (value > (std::numeric_limits<long long>::max() - digit) / 10) return false;
      value = value * 10 + digit;
    }
    limit = value;
    return false;
  });
  return limit;
}

std::pair<std::string, bool> _strip_optional(std::string_view var_name) {
  if (!var_name.empty() && var_name.back() == '?') return {std::string(var_name.substr(0, var_name.size() - 1)), true};
  return {std::string(var_name), false};
}

}  // namespace zembrota::rql_converter
