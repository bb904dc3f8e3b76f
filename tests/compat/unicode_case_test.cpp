// Lower case of any text as the full Unicode case mapping gives it, also where
// a text of Latin letters alone is lowered without it.
#include <gtest/gtest.h>

#include <string>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "modules/nlp/platform/py_text.h"

namespace {

// Malformed bytes become U+FFFD in fromUTF8, so broken input still has a defined expected value.
// The root locale keeps language-specific rules out, such as the Turkish dotless i.
std::string icu_lower(const std::string& text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string utf8_of(UChar32 code_point) {
  std::string out;
  icu::UnicodeString(code_point).toUTF8String(out);
  return out;
}

TEST(UnicodeCase, LowerAsTheFullCaseMapping) {
  struct Case {
    std::string text, lowered;
  };
  const Case cases[] = {
      {"¿Cuántos AÑOS tiene?", "¿cuántos años tiene?"},
      {"ÀÉÎÕÜ ÇÑ ØÞ", "àéîõü çñ øþ"},
      {"2×3 ÷ ß ÿ µ ª º ¡", "2×3 ÷ ß ÿ µ ª º ¡"},
      {"Ÿ ΣΑΣ İ", icu_lower("Ÿ ΣΑΣ İ")},
      {"Año ΔΈΛΤΑ", icu_lower("Año ΔΈΛΤΑ")},
      {"CAF\xC3", icu_lower("CAF\xC3")},
      {"A\xC3(B", icu_lower("A\xC3(B")},
      {"A\xC2\xC2", icu_lower("A\xC2\xC2")},
      {"\xA9X", icu_lower("\xA9X")},
  };
  for (const auto& c : cases) EXPECT_EQ(zembrota::py_text::lower(c.text), c.lowered) << c.text;
  // The range spans Latin-1 Supplement and Latin Extended-A, with characters of two UTF-8 bytes
  // each. Every code point stands once between letters and once at the end, since lowering may
  // depend on position: U+00C0 gives "AbÀZÀ" and expects "abàzà".
  for (UChar32 code_point = 0x80; code_point <= 0x17F; ++code_point) {
    const std::string text = "Ab" + utf8_of(code_point) + "Z" + utf8_of(code_point);
    EXPECT_EQ(zembrota::py_text::lower(text), icu_lower(text)) << code_point;
  }
}

}  // namespace
