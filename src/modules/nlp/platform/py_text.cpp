#include "modules/nlp/platform/py_text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace zembrota::py_text {
namespace {

bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

bool is_space(UChar32 c) {
  return (c >= 9 && c <= 13) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Calls `f(begin, end, is_space)` for each code point of `s`.
template <class F>
void each_code_point(std::string_view s, F&& f) {
  int32_t i = 0;
  const auto n = static_cast<int32_t>(s.size());
  while (i < n) {
    int32_t start = i;
    UChar32 c;
    U8_NEXT(s.data(), i, n, c);
    f(static_cast<std::size_t>(start), static_cast<std::size_t>(i), c >= 0 && is_space(c));
  }
}

// Lowers a well-formed UTF-8 text whose code points all lie below U+0100
// (Spanish, most Western European text) without the full case mapping:
// there, lowering is A-Z and U+00C0-U+00DE but U+00D7 each moved by 0x20,
// nothing else changes, and no rule depends on the context. False for any
// other text, which is then left partly lowered.
bool lower_latin1_in_place(std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c >= 'A' && c <= 'Z') text[i] = static_cast<char>(c + 0x20);
      continue;
    }
    if ((c != 0xC2 && c != 0xC3) || i + 1 == text.size()) return false;
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next < 0x80 || next > 0xBF) return false;
    if (c == 0xC3 && next <= 0x9E && next != 0x97) text[i + 1] = static_cast<char>(next + 0x20);
    ++i;
  }
  return true;
}

}  // namespace

std::string upper(std::string_view s) {
  if (is_ascii(s)) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
  }
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  u.toUpper(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string lower(std::string_view s) {
  // One pass for the usual ASCII text: copied and lowered together, left to
  // the full case mapping at the first byte above ASCII.
  std::string out(s);
  bool ascii = true;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  if (ascii) return out;
  if (lower_latin1_in_place(out)) return out;
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  u.toLower(icu::Locale::getRoot());
  out.clear();
  u.toUTF8String(out);
  return out;
}

std::vector<std::string> split(std::string_view s) {
  std::vector<std::string> words;
  if (is_ascii(s)) {
    // Each ASCII byte is a code point of its own: the words are cut byte by byte.
    auto space = [](char c) { return is_space(static_cast<unsigned char>(c)); };
    for (std::size_t i = 0, n = s.size(); i < n;) {
      while (i < n && space(s[i])) ++i;
      const std::size_t b = i;
      while (i < n && !space(s[i])) ++i;
      if (i > b) words.emplace_back(s.substr(b, i - b));
    }
    return words;
  }
  std::size_t word_start = std::string_view::npos;
  each_code_point(s, [&](std::size_t b, std::size_t, bool space) {
    if (space) {
      if (word_start != std::string_view::npos) words.emplace_back(s.substr(word_start, b - word_start));
      word_start = std::string_view::npos;
    } else if (word_start == std::string_view::npos) {
      word_start = b;
    }
  });
  if (word_start != std::string_view::npos) words.emplace_back(s.substr(word_start));
  return words;
}

std::string strip(std::string_view s) {
  // Most texts start and end in ASCII: an ASCII byte is always a code point of
  // its own in UTF-8, so those ends are trimmed byte by byte. An end that
  // reaches a byte above ASCII is left to the code point walk below.
  auto ascii_space = [](unsigned char c) { return c < 0x80 && is_space(c); };
  std::size_t b = 0, e = s.size();
  while (b < e && ascii_space(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && ascii_space(static_cast<unsigned char>(s[e - 1]))) --e;
  if (b == e) return {};
  if (static_cast<unsigned char>(s[b]) < 0x80 && static_cast<unsigned char>(s[e - 1]) < 0x80)
    return std::string(s.substr(b, e - b));
  std::size_t first = std::string_view::npos, last_end = 0;
  each_code_point(s, [&](std::size_t b, std::size_t e, bool space) {
    if (space) return;
    if (first == std::string_view::npos) first = b;
    last_end = e;
  });
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, last_end - first));
}

std::string collapse_whitespace(std::string_view s) {
  std::string out;
  for (const auto& word : split(s)) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

bool has_letter_or_digit(std::string_view s) {
  std::int32_t i = 0;
  const auto length = static_cast<std::int32_t>(s.size());
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(s.data(), i, length, c);
    if (c < 0) continue;
    if (u_isalpha(c) || u_getNumericValue(c) != U_NO_NUMERIC_VALUE) return true;
  }
  return false;
}

std::string title(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool previous_cased = false;
  int32_t i = 0;
  const auto n = static_cast<int32_t>(s.size());
  while (i < n) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s.data(), i, n, c);
    if (c < 0) {  // bytes that are not UTF-8 stay as they are
      out.append(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
      previous_cased = false;
      continue;
    }
    const bool cased = u_isupper(c) || u_islower(c) || u_istitle(c);
    const UChar32 mapped = !cased ? c : previous_cased ? u_tolower(c) : u_totitle(c);
    char buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, mapped);
    out.append(buffer, static_cast<std::size_t>(length));
    previous_cased = cased;
  }
  return out;
}

}  // namespace zembrota::py_text
