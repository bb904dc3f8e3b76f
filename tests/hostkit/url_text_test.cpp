#include <gtest/gtest.h>

#include "hostkit/url_text.h"

namespace {

// Encoding keeps the unreserved characters and those asked for; decoding
// reads upper- and lower-case escapes and leaves a '%' that starts none.
TEST(UrlText, EncodesAndDecodes) {
  struct Case {
    std::string text, keep, encoded;
  };
  const Case cases[] = {
      {"plain-Text_1.2~", "", "plain-Text_1.2~"},
      {"a b?c%d&e=f", "", "a%20b%3Fc%25d%26e%3Df"},
      {"/abs/path:x", "/:", "/abs/path:x"},
      {"p@ss:w/rd", "", "p%40ss%3Aw%2Frd"},
      {"ñ", "", "%C3%B1"},
      {std::string("\0\xff", 2), "", "%00%FF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoded);
    EXPECT_EQ(hostkit::percent_encode(c.text, c.keep), c.encoded);
    EXPECT_EQ(hostkit::percent_decode(c.encoded), c.text);
  }
  const std::pair<std::string, std::string> decoded[] = {
      {"%c3%b1", "ñ"}, {"100%", "100%"}, {"%4", "%4"}, {"%zz%41", "%zzA"}, {"%2541", "%41"}, {"a%", "a%"},
  };
  for (const auto& [text, want] : decoded) EXPECT_EQ(hostkit::percent_decode(text), want) << text;
}

}  // namespace
