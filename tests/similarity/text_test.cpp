// strip() as Python's str.strip() on UTF-8 texts: Unicode white space at both
// ends, whether the ends are ASCII or not; bytes that are no valid UTF-8 are
// never white space.
#include <gtest/gtest.h>

#include <string>

#include "modules/nlp/nlp_chat_logic/similarity_core/text.h"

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

}  // namespace
