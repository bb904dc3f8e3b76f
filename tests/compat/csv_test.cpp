// Python's csv.reader in the default dialect, and the UTF-8 decode check.
#include <gtest/gtest.h>

#include "modules/nlp/platform/compat_csv.h"

namespace zembrota::compat {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A lone \r ends a row just as \n and \r\n do, and a blank line gives a row with no cells, not one
// with an empty cell. A quote opens quoting only at the start of a cell: a"b keeps its quote,
// while text after a closing quote joins the cell, so "ab"c reads as abc. The strings holding a
// NUL pass their length, since construction from a plain literal would stop at it.
TEST(CsvRows, AsPythonsDefaultDialectReadsThem) {
  const std::vector<std::pair<std::string, Rows>> cases = {
      {"", {}},
      {"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"a\rb\n", {{"a"}, {"b"}}},
      {"a,\n,\n", {{"a", ""}, {"", ""}}},
      {"a\n\nb\n", {{"a"}, {}, {"b"}}},
      {"\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}},
      {"\"two\nlines\",z\n", {{"two\nlines", "z"}}},
      {"a\"b,c\n", {{"a\"b", "c"}}},
      {"\"ab\"c,d\n", {{"abc", "d"}}},
      {" a , b \n", {{" a ", " b "}}},
      {"\"open\nto the end", {{"open\nto the end"}}},
      {"NA,null,#x\n", {{"NA", "null", "#x"}}},
      {"a,b,", {{"a", "b", ""}}},
      {"a,b,c\nd\ne,f,g,h\n,\n", {{"a", "b", "c"}, {"d"}, {"e", "f", "g", "h"}, {"", ""}}},
      {"\"ab\"\"cd\"ef gh,i\"j\"\r\n", {{"ab\"cdef gh", "i\"j\""}}},
      {"a cell longer than a short string,\"and a quoted one, also long\"\n",
       {{"a cell longer than a short string", "and a quoted one, also long"}}},
  };
  for (const auto& [text, rows] : cases) EXPECT_EQ(csv_rows(text), rows) << text;
  // A NUL anywhere, also inside a cell's text or its quotes.
  for (const std::string& text : {std::string("a,b\n1,\0", 7), std::string("a,bc\0d\n", 7), std::string("\"x\0y\",z\n", 8)})
    EXPECT_THROW(csv_rows(text), CsvError) << text.size();
}

TEST(Utf8, DecodeCheck) {
  EXPECT_TRUE(is_valid_utf8("Año ñandú €"));
  EXPECT_TRUE(is_valid_utf8(""));
  // The byte 0xE9 announces a three-byte character, but the text ends right after it.
  EXPECT_FALSE(is_valid_utf8("caf\xe9"));
  EXPECT_FALSE(is_valid_utf8("\xed\xa0\x80"));  // a surrogate
  EXPECT_FALSE(is_valid_utf8("\xe2\x82"));      // cut short
}

}  // namespace
}  // namespace zembrota::compat
