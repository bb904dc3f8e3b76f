// strip() as Python's str.strip() on UTF-8 texts: Unicode white space at both
// ends, whether the ends are ASCII or not; bytes that are no valid UTF-8 are
// never white space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/nlp/base/similarity_core/text.h"

namespace text = zembrota::similarity_core::text;

namespace {

struct StripCase {
  std::string in;
  std::string out;
};

TEST(TextStrip, UnicodeWhiteSpaceAtBothEnds) {
  const std::string nbsp = "\xC2\xA0", ideographic = "\xE3\x80\x80", line_sep = "\xE2\x80\xA8";
  const StripCase cases[] = {
      {"", ""},
      {" \t\r\n\f\v\x1c\x1f", ""},
      {"  show the orders \n", "show the orders"},
      {"a", "a"},
      {" a b ", "a b"},
      {nbsp + "orders" + ideographic, "orders"},
      {" " + nbsp + " orders " + line_sep + " ", "orders"},
      {nbsp + ideographic + line_sep, ""},
      {"  categor\xC3\xAD" "as  ", "categor\xC3\xAD" "as"},
      {" \xC3\xA1rbol" + nbsp, "\xC3\xA1rbol"},
      {" x\xC2 ", "x\xC2"},          // a cut sequence is kept, the blank after it is not
      {"\xA0 x \xA0", "\xA0 x \xA0"},  // a lone trail byte is no white space
      {" \xE2\x80 ", "\xE2\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::strip(c.in), c.out) << "[" << c.in << "]";
}

// str.split(), " ".join(str.split()) and str.strip() of Python 3.11.
TEST(TextSplit, UnicodeWhiteSpaceSeparatesWordsAsPython) {
  struct Case {
    std::string text;
    std::vector<std::string> split;
    std::string stripped;
  };
  const Case cases[] = {
      {"", {}, ""},
      {" \t\n\r\v\f ", {}, ""},
      {"  big   customers ", {"big", "customers"}, "big   customers"},
      {"a\tb\nc\r\nd", {"a", "b", "c", "d"}, "a\tb\nc\r\nd"},
      // No-break space, ideographic space, line separator, en quad, the
      // information separators; not the zero-width space (U+200B).
      {"\u00a0x\u3000y\u2028z\u2000w\x1cv\u00a0", {"x", "y", "z", "w", "v"}, "x\u3000y\u2028z\u2000w\x1cv"},
      {"a\u200bb", {"a\u200bb"}, "a\u200bb"},
      // ASCII only: the information separators and the vertical tab split,
      // other control characters do not.
      {"\x1f" "a\x1d" "b\x1e c\x0b" "d\x1b" "e\x08" "f\x7f ", {"a", "b", "c", "d\x1b" "e\x08" "f\x7f"},
       "a\x1d" "b\x1e c\x0b" "d\x1b" "e\x08" "f\x7f"},
      {"\u00e9l \u00f1o", {"\u00e9l", "\u00f1o"}, "\u00e9l \u00f1o"},
      {std::string("\xff a \xfe"), {"\xff", "a", "\xfe"}, "\xff a \xfe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text::split(c.text), c.split);
    std::string joined;
    for (const auto& piece : c.split) joined += (joined.empty() ? "" : " ") + piece;
    EXPECT_EQ(text::collapse_whitespace(c.text), joined);
    EXPECT_EQ(text::strip(c.text), c.stripped);
  }
}

// str.lower(): ASCII letters only in an ASCII text; the full case mapping as
// soon as a byte above ASCII appears, wherever it is.
TEST(TextLower, AsciiAndFullCaseMapping) {
  const StripCase cases[] = {
      {"", ""},
      {"Show THE Orders 42 [x]", "show the orders 42 [x]"},
      {"@AZ[`az{", "@az[`az{"},
      {"CATEGOR\u00cdAS", "categor\u00edas"},
      {"ABC\u00c9", "abc\u00e9"},  // ASCII before the first byte above it
      {"\u00d1AND\u00da", "\u00f1and\u00fa"},
      {"\u0130STANBUL", "i\u0307stanbul"},  // one letter becomes two code points
      {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2"},  // the final sigma
  };
  for (const auto& c : cases) EXPECT_EQ(text::lower(c.in), c.out) << "[" << c.in << "]";
}

}  // namespace
