// str()/repr(), round(), int(), float() and truthiness against values taken
// from Python 3.11.
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat.h"

namespace zembrota::compat {
namespace {

using nlohmann::ordered_json;
// Shared by the rounding and parsing tables as well as the repr table; the negative side is
// written -INF.
constexpr double INF = std::numeric_limits<double>::infinity();

// A UTF-8 text and its expected repr. As a const char* the text ends at its first NUL, which is
// why a text with a NUL inside has a test of its own.
struct TextCase {
  const char* text;
  const char* repr;
};

class TextRepr : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextRepr, MatchesPython) { EXPECT_EQ(py_repr_text(GetParam().text), GetParam().repr); }

TEST(TextReprBytes, NulAndInvalidUtf8) {
  // The length is given because a std::string built from the bare literal would stop at the NUL
  // and hold just "a".
  EXPECT_EQ(py_repr_text(std::string("a\0b", 3)), "'a\\x00b'");
  // Bytes that are no UTF-8 show as U+FFFD, which is printable.
  EXPECT_EQ(py_repr_text("a\xff"), "'a\uFFFD'");
}

INSTANTIATE_TEST_SUITE_P(Cases, TextRepr,
                         ::testing::Values(
        TextCase{"abc", "'abc'"},
        TextCase{"", "''"},
        TextCase{"it's", "\"it's\""},
        TextCase{"say \"hi\"", "'say \"hi\"'"},
        TextCase{"both ' and \"", "'both \\' and \"'"},
        TextCase{"\n\t\r\\", "'\\n\\t\\r\\\\'"},
        TextCase{"\x01"  "\x1f"  "\x7f", "'\\x01\\x1f\\x7f'"},
        TextCase{"\u0080\u00a0", "'\\x80\\xa0'"},
        TextCase{"é ñ", "'é ñ'"},
        TextCase{"\u200b", "'\\u200b'"},
        TextCase{"\u2028", "'\\u2028'"},
        TextCase{"😀", "'😀'"},
        TextCase{"\ue000", "'\\ue000'"},
        TextCase{"\U000e0001", "'\\U000e0001'"},
        TextCase{"\u3000", "'\\u3000'"},
        TextCase{"\u00ad", "'\\xad'"},
        // Plain runs around the characters a repr escapes or walks by code point.
        TextCase{"order_total > 10 \\ net", "'order_total > 10 \\\\ net'"},
        TextCase{"the 'first' one", "\"the 'first' one\""},
        TextCase{"caf\u00e9 du coin\tEND\x01x", "'caf\u00e9 du coin\\tEND\\x01x'"},
        TextCase{"á", "'á'"}));

// A double and the shortest decimal text that reads back as the same double, laid out as Python
// does it.
struct FloatCase {
  double value;
  const char* repr;
};

class FloatRepr : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatRepr, MatchesPython) { EXPECT_EQ(float_repr(GetParam().value), GetParam().repr); }

// The rows sit on both sides of each change of layout: 9999999999999998.0 is written out while
// 1e+16 takes an exponent, and 0.0001 is written out while 9.999999999999999e-05 is not. Whole
// numbers keep a ".0", zero keeps its sign, and 0.30000000000000004 needs all 17 digits to differ
// from 0.3.
INSTANTIATE_TEST_SUITE_P(Cases, FloatRepr,
                         ::testing::Values(
        FloatCase{0.0, "0.0"},
        FloatCase{-0.0, "-0.0"},
        FloatCase{1.0, "1.0"},
        FloatCase{0.1, "0.1"},
        FloatCase{1e-05, "1e-05"},
        FloatCase{0.0001, "0.0001"},
        FloatCase{1e+16, "1e+16"},
        FloatCase{1000000000000000.0, "1000000000000000.0"},
        FloatCase{123456789.0, "123456789.0"},
        FloatCase{1.5e-07, "1.5e-07"},
        FloatCase{2.5, "2.5"},
        FloatCase{1e+22, "1e+22"},
        FloatCase{0.3333333333333333, "0.3333333333333333"},
        FloatCase{0.6666666666666666, "0.6666666666666666"},
        FloatCase{100.0, "100.0"},
        FloatCase{1.7976931348623157e+308, "1.7976931348623157e+308"},
        FloatCase{5e-324, "5e-324"},
        FloatCase{1.2345678901234568e+16, "1.2345678901234568e+16"},
        FloatCase{9999999999999998.0, "9999999999999998.0"},
        FloatCase{0.30000000000000004, "0.30000000000000004"},
        FloatCase{-1.25e-10, "-1.25e-10"},
        FloatCase{0.0001, "0.0001"},
        FloatCase{9.999999999999999e-05, "9.999999999999999e-05"},
                             FloatCase{NAN, "nan"}, FloatCase{INF, "inf"}, FloatCase{-INF, "-inf"}));

// One round(value, ndigits) call. A negative ndigits rounds to the left of the decimal point, so
// 1251.0 with -2 gives 1300.0.
struct RoundCase {
  double value;
  int ndigits;
  double expected;
};

class RoundHalfEven : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEven, MatchesPython) {
  const auto& c = GetParam();
  double got = round_half_even(c.value, c.ndigits);
  // Compares the reprs because == would mislead twice: NaN is unequal to itself, so correct NaN
  // rows would fail, and 0.0 equals -0.0, so a lost sign in round(-0.4) would go unseen.
  EXPECT_EQ(float_repr(got), float_repr(c.expected)) << "round(" << float_repr(c.value) << ", " << c.ndigits << ")";
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundHalfEven,
                         ::testing::Values(
        RoundCase{2.5, 0, 2.0},
        RoundCase{3.5, 0, 4.0},
        RoundCase{-2.5, 0, -2.0},
        RoundCase{0.5, 0, 0.0},
        RoundCase{1.5, 0, 2.0},
        RoundCase{-0.5, 0, -0.0},
        RoundCase{-0.4, 0, -0.0},
        RoundCase{2.675, 2, 2.67},
        RoundCase{1.005, 2, 1.0},
        RoundCase{0.125, 2, 0.12},
        RoundCase{0.375, 2, 0.38},
        RoundCase{1.25, 1, 1.2},
        RoundCase{1.35, 1, 1.4},
        RoundCase{1250.0, -2, 1200.0},
        RoundCase{1350.0, -2, 1400.0},
        RoundCase{1251.0, -2, 1300.0},
        RoundCase{50.0, -2, 0.0},
        RoundCase{51.0, -2, 100.0},
        RoundCase{49.0, -2, 0.0},
        RoundCase{150.0, -2, 200.0},
        RoundCase{0.5, -1, 0.0},
        RoundCase{5.0, -1, 0.0},
        RoundCase{15.0, -1, 20.0},
        RoundCase{25.0, -1, 20.0},
        RoundCase{123.456, 1, 123.5},
        RoundCase{123.456, -1, 120.0},
        RoundCase{0.30000000000000004, 15, 0.3},
        RoundCase{0.30000000000000004, 16, 0.3},
        RoundCase{1e+300, -300, 1e+300},
        RoundCase{1e-300, 300, 1e-300},
        RoundCase{7.0, 5, 7.0},
        RoundCase{2.5e-08, 8, 2e-08},
        RoundCase{3.5e-08, 8, 4e-08},
        RoundCase{1234.5678, -5, 0.0},
        RoundCase{9.995, 2, 9.99},
        RoundCase{99.5, 0, 100.0},
        RoundCase{-3.5, 0, -4.0},
        RoundCase{-1.5, 0, -2.0},
        RoundCase{0.49999999999999994, 0, 0.0},
        RoundCase{2.5000000000000004, 0, 3.0},
        RoundCase{-1e-300, 0, -0.0},
        RoundCase{4503599627370495.5, 0, 4503599627370496.0},
        RoundCase{4503599627370497.0, 0, 4503599627370497.0},
        RoundCase{-1.2345678901234568e+16, 0, -1.2345678901234568e+16},
        RoundCase{0.049999999999999996, 1, 0.0},
        RoundCase{4.35, 1, 4.3},
        RoundCase{2.345, 2, 2.35},
        RoundCase{-2.345, 2, -2.35},
        RoundCase{1.23456789e+20, -18, 1.23e+20},
        RoundCase{5e-324, 323, 0.0},
                             RoundCase{NAN, 2, NAN}, RoundCase{INF, 2, INF}, RoundCase{-INF, 0, -INF},
                             RoundCase{0.0, 3, 0.0}, RoundCase{-0.0, 3, -0.0}, RoundCase{123.456, 400, 123.456},
                             RoundCase{123.456, -400, 0.0}));

TEST(RoundHalfEvenLimits, OverflowIsAnError) {
  // The nearest multiple of 1e308 is 2e308, which no double can hold. Python raises OverflowError
  // here, so returning infinity would be wrong.
  EXPECT_THROW(round_half_even(1.7976931348623157e308, -308), std::overflow_error);
}

// One int() call on a text. When ok is false the value is filler that the test does not read.
struct IntCase {
  const char* text;
  // The smallest value is taken from numeric_limits in the table because 9223372036854775808 does
  // not fit a signed 64-bit literal that could then be negated.
  std::int64_t value;
  bool ok;
};

class PyInt : public ::testing::TestWithParam<IntCase> {};

// Accepted texts may have Unicode white space around them (U+00A0, U+3000), one sign directly
// before the digits, single underscores between digits, and decimal digits of other scripts:
// U+0663 U+0664 reads as 34. Leading zeros are fine here, although literal_eval refuses 01.
TEST_P(PyInt, MatchesPython) {
  const auto& c = GetParam();
  // A refused row checks the exception type alone; the wording is fixed in PyIntMessages below.
  if (c.ok) EXPECT_EQ(py_int(c.text), c.value) << c.text;
  else EXPECT_THROW(py_int(c.text), ValueError) << c.text;
}

// Python reads any size of int; beyond 64 bits we refuse with a ValueError.
INSTANTIATE_TEST_SUITE_P(Cases, PyInt,
                         ::testing::Values(
        IntCase{"08", 8, true},
        IntCase{" 42 ", 42, true},
        IntCase{"-7", -7, true},
        IntCase{"+7", 7, true},
        IntCase{"1_000", 1000, true},
        IntCase{"0", 0, true},
        IntCase{"-0", 0, true},
        IntCase{"\t\n12\x0d"  "\n", 12, true},
        IntCase{"\u00a012\u3000", 12, true},
        IntCase{"\u0663\u0664", 34, true},
        IntCase{"9223372036854775807", 9223372036854775807, true},
        IntCase{"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), true},
        IntCase{"", 0, false}, // invalid literal for int() with base 10: ''
        IntCase{" ", 0, false}, // invalid literal for int() with base 10: ' '
        IntCase{"1.0", 0, false}, // invalid literal for int() with base 10: '1.0'
        IntCase{"1e3", 0, false}, // invalid literal for int() with base 10: '1e3'
        IntCase{"_1", 0, false}, // invalid literal for int() with base 10: '_1'
        IntCase{"1_", 0, false}, // invalid literal for int() with base 10: '1_'
        IntCase{"1__0", 0, false}, // invalid literal for int() with base 10: '1__0'
        IntCase{"- 5", 0, false}, // invalid literal for int() with base 10: '- 5'
        IntCase{"0x10", 0, false}, // invalid literal for int() with base 10: '0x10'
        IntCase{"12a", 0, false}, // invalid literal for int() with base 10: '12a'
        IntCase{"\u0661\u0662", 12, true},
        IntCase{"9223372036854775808", 0, false},  // beyond 64 bits
        IntCase{"+", 0, false}, // invalid literal for int() with base 10: '+'
        IntCase{"1 2", 0, false}, // invalid literal for int() with base 10: '1 2'
        IntCase{"\u0663.\u0663", 0, false}));

TEST(PyIntMessages, QuoteTheTextAsPythonDoes) {
  try {
    py_int("12a");
    FAIL();
  } catch (const ValueError& e) {
    // The text is quoted by the repr rules, so a change to py_repr_text's choice of quotes would
    // be expected to show in these messages.
    EXPECT_STREQ(e.what(), "invalid literal for int() with base 10: '12a'");
  }
  try {
    py_float("it's");
    FAIL();
  } catch (const ValueError& e) {
    // The apostrophe makes the repr switch to double quotes.
    EXPECT_STREQ(e.what(), "could not convert string to float: \"it's\"");
  }
}

// One float() call on a text; as with IntCase, value counts just for rows where ok is true.
struct FloatParseCase {
  const char* text;
  double value;
  bool ok;
};

class PyFloat : public ::testing::TestWithParam<FloatParseCase> {};

TEST_P(PyFloat, MatchesPython) {
  const auto& c = GetParam();
  if (!c.ok) {
    EXPECT_THROW(py_float(c.text), ValueError) << c.text;
    // Leaves early so that a refused text is not parsed again outside EXPECT_THROW.
    return;
  }
  double got = py_float(c.text);
  // NaN rows are tested by isnan, which also ignores the sign: "-NaN" need only give some NaN. The
  // other rows compare reprs, so that -0.0 and 0.0 would count as different.
  if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(got)) << c.text;
  else EXPECT_EQ(float_repr(got), float_repr(c.value)) << c.text;
}

// Values out of range are no error: 1e400 becomes infinity and 1e-400 becomes 0.0. An underscore
// needs a digit on both sides, in the exponent too, so 1e1_0 is 1e10 while 1_.5 and 1e_3 are
// refused. The C function strtod would read 0x1p3 as 8 and would stop quietly at the comma in 1,5;
// both must be refused here. The words inf, infinity and nan match in any letter case but only
// whole, so "in" and "nana" fail.
INSTANTIATE_TEST_SUITE_P(Cases, PyFloat,
                         ::testing::Values(
        FloatParseCase{"1.5", 1.5, true},
        FloatParseCase{" -2.25 ", -2.25, true},
        FloatParseCase{"1_000.5", 1000.5, true},
        FloatParseCase{"1e3", 1000.0, true},
        FloatParseCase{"1E-3", 0.001, true},
        FloatParseCase{".5", 0.5, true},
        FloatParseCase{"5.", 5.0, true},
        FloatParseCase{"+.5e+2", 50.0, true},
        FloatParseCase{"nan", NAN, true},
        FloatParseCase{"-NaN", NAN, true},
        FloatParseCase{"inf", INF, true},
        FloatParseCase{"-Infinity", -INF, true},
        FloatParseCase{"iNfInItY", INF, true},
        FloatParseCase{"+inf", INF, true},
        FloatParseCase{"1e400", INF, true},
        FloatParseCase{"-1e400", -INF, true},
        FloatParseCase{"1e-400", 0.0, true},
        FloatParseCase{"08.50", 8.5, true},
        FloatParseCase{"\u00a03.5\n", 3.5, true},
        FloatParseCase{"\u0661\u066b\u0665", 0.0, false}, // could not convert string to float: '١٫٥'
        FloatParseCase{"\u0661.\u0665", 1.5, true},
        FloatParseCase{"", 0.0, false}, // could not convert string to float: ''
        FloatParseCase{"abc", 0.0, false}, // could not convert string to float: 'abc'
        FloatParseCase{"1_.5", 0.0, false}, // could not convert string to float: '1_.5'
        FloatParseCase{"1._5", 0.0, false}, // could not convert string to float: '1._5'
        FloatParseCase{"_1.5", 0.0, false}, // could not convert string to float: '_1.5'
        FloatParseCase{"1.5_", 0.0, false}, // could not convert string to float: '1.5_'
        FloatParseCase{"1e", 0.0, false}, // could not convert string to float: '1e'
        FloatParseCase{"1e_3", 0.0, false}, // could not convert string to float: '1e_3'
        FloatParseCase{"1e1_0", 10000000000.0, true},
        FloatParseCase{"e5", 0.0, false}, // could not convert string to float: 'e5'
        FloatParseCase{".", 0.0, false}, // could not convert string to float: '.'
        FloatParseCase{"in", 0.0, false}, // could not convert string to float: 'in'
        FloatParseCase{"nana", 0.0, false}, // could not convert string to float: 'nana'
        FloatParseCase{"1,5", 0.0, false}, // could not convert string to float: '1,5'
        FloatParseCase{"0x1p3", 0.0, false}, // could not convert string to float: '0x1p3'
        FloatParseCase{"1 .5", 0.0, false}, // could not convert string to float: '1 .5'
        FloatParseCase{"- 1", 0.0, false}));

// ---------------------------------------------------------------- str / repr of values

Value date(int y, unsigned m, unsigned d) { return Value(hostkit::Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}}); }

// Builds a time without a zone: local_days turns the calendar date into a count of days, and the
// parts of the clock time are added as durations, which brings the sum to microseconds.
Value datetime(int y, unsigned m, unsigned d, int h, int mi, int s, int us) {
  using namespace std::chrono;
  // The type std::chrono::day is spelled out because the variable being declared is also called
  // day, and inside its own initialiser that name already means the variable.
  auto day = local_days{year_month_day{year{y}, month{m}, std::chrono::day{d}}};
  return Value(hostkit::DateTime{day + hours{h} + minutes{mi} + seconds{s} + microseconds{us}});
}

TEST(ValueStrRepr, ScalarsAsPythonPrintsThem) {
  // Two expected texts per value, since str and repr part ways for texts and dates. The repr of a
  // datetime leaves out seconds when seconds and microseconds are both zero, as in (2024, 1, 5, 0,
  // 0), but must show a zero second when microseconds follow, as in (2024, 1, 5, 10, 30, 0, 500).
  // str writes the seconds in both cases and pads the fraction to six digits, .000500.
  struct Case {
    Value v;
    const char* str;
    const char* repr;
  } cases[] = {
      {Value(), "None", "None"},
      {Value(true), "True", "True"},
      {Value(false), "False", "False"},
      {Value(42), "42", "42"},
      {Value(-3.0), "-3.0", "-3.0"},
      {Value(1e-05), "1e-05", "1e-05"},
      {Value(NAN), "nan", "nan"},
      {Value("it's"), "it's", "\"it's\""},
      {Value(""), "", "''"},
      {date(2024, 1, 5), "2024-01-05", "datetime.date(2024, 1, 5)"},
      {datetime(2024, 1, 5, 0, 0, 0, 0), "2024-01-05 00:00:00", "datetime.datetime(2024, 1, 5, 0, 0)"},
      {datetime(2024, 1, 5, 10, 30, 15, 0), "2024-01-05 10:30:15", "datetime.datetime(2024, 1, 5, 10, 30, 15)"},
      {datetime(2024, 1, 5, 10, 30, 0, 500), "2024-01-05 10:30:00.000500",
       "datetime.datetime(2024, 1, 5, 10, 30, 0, 500)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(py_str(c.v), c.str);
    EXPECT_EQ(py_repr(c.v), c.repr);
  }
}

TEST(JsonStrRepr, ListsAndDictsAsPythonPrintsThem) {
  // Integers and floats have to stay apart after parsing: 1 prints as 1, and 1.0 inside the nested
  // list as 1.0.
  auto v = ordered_json::parse(R"(["a", 1, null, true, {"k": 2.5, "it's": [1.0, "x"]}, [], {}])");
  EXPECT_EQ(py_repr(v), R"(['a', 1, None, True, {'k': 2.5, "it's": [1.0, 'x']}, [], {}])");
  // Python's str of a container shows its items by repr, so the two agree here. A text on its own
  // is the case where they differ, as the next two lines show.
  EXPECT_EQ(py_str(v), py_repr(v));
  EXPECT_EQ(py_str(ordered_json("plain")), "plain");
  EXPECT_EQ(py_repr(ordered_json("plain")), "'plain'");
  EXPECT_EQ(py_str(ordered_json(1e16)), "1e+16");
}

TEST(PyValueStrRepr, ContainersAndStrings) {
  EXPECT_EQ(py_str(literal_eval("'x'")), "x");
  EXPECT_EQ(py_str(literal_eval("('x', 1)")), "('x', 1)");
  // An empty set cannot print as {}, which is the empty dict.
  EXPECT_EQ(py_repr(PyValue::set()), "set()");
  // The trailing comma is what marks a one-item tuple; (None) would read back as plain None.
  EXPECT_EQ(py_repr(PyValue::tuple({PyValue::none()})), "(None,)");
}

// ---------------------------------------------------------------- html.escape

TEST(HtmlEscape, MatchesPython) {
  // The ampersand must be escaped once. Replacing it after the angle brackets would turn a fresh
  // &lt; into &amp;lt;.
  EXPECT_EQ(html_escape("<a href=\"x\">Tom & Jerry's</a>"),
            "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#x27;s&lt;/a&gt;");
  // The second argument is Python's quote flag: when it is false both kinds of quote stay, and the
  // ampersand is still replaced.
  EXPECT_EQ(html_escape("\"'&", false), "\"'&amp;");
  EXPECT_EQ(html_escape("caf\u00e9"), "caf\u00e9");
}

// Numeric references of every UTF-8 length, and the ones an HTML parser reads
// otherwise than their number says.
TEST(HtmlUnescape, ReadsReferencesAsAnHtmlParser) {
  // A text with references and the text an HTML parser would read from it. The third row steps
  // through the UTF-8 lengths of one to four bytes. A surrogate (D800) and a number past the last
  // code point, 10FFFF, give U+FFFD. Number 128 is read as the windows-1252 byte 0x80, the euro
  // sign, and control character 1 is dropped.
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"&lt;b&gt; &amp; &quot;x&quot;", "<b> & \"x\""},
      {"caf&eacute;", "caf\u00e9"},
      {"&#65;&#x3b1;&#x20AC;&#x1F600;", "A\u03b1\u20ac\U0001F600"},
      {"&#xD800;", "\uFFFD"},
      {"&#x110000;", "\uFFFD"},
      {"&#128;", "\u20ac"},
      {"a&#1;b", "ab"},
      {"no reference", "no reference"},
  };
  for (const auto& c : cases) EXPECT_EQ(html_unescape(c.text), c.expected) << c.text;
}

// ---------------------------------------------------------------- truthiness

TEST(Truthy, FollowsPython) {
  EXPECT_FALSE(truthy(Value()));
  EXPECT_FALSE(truthy(Value(0)));
  EXPECT_FALSE(truthy(Value(0.0)));
  // Negative zero equals zero, so it is false as well.
  EXPECT_FALSE(truthy(Value(-0.0)));
  EXPECT_FALSE(truthy(Value("")));
  EXPECT_FALSE(truthy(Value(false)));
  // NaN is not equal to zero and therefore true.
  EXPECT_TRUE(truthy(Value(NAN)));
  // A text is judged by its length, not its content, so "0" and a single blank are true.
  EXPECT_TRUE(truthy(Value("0")));
  EXPECT_TRUE(truthy(Value(" ")));
  EXPECT_TRUE(truthy(Value(-1)));
  EXPECT_TRUE(truthy(date(1, 1, 1)));

  // The same rules for the literal tree: a container is false when empty, whatever its kind. The
  // lines with [0] and (None,) show that false items inside do not make it false.
  EXPECT_FALSE(truthy(literal_eval("[]")));
  EXPECT_FALSE(truthy(literal_eval("()")));
  EXPECT_FALSE(truthy(literal_eval("{}")));
  EXPECT_FALSE(truthy(literal_eval("set()")));
  EXPECT_FALSE(truthy(literal_eval("None")));
  EXPECT_FALSE(truthy(literal_eval("''")));
  EXPECT_TRUE(truthy(literal_eval("[0]")));
  EXPECT_TRUE(truthy(literal_eval("(None,)")));

  // And for JSON values, where a default-constructed ordered_json is null and so counts as None.
  EXPECT_FALSE(truthy(ordered_json::parse("[]")));
  EXPECT_FALSE(truthy(ordered_json::parse("{}")));
  EXPECT_FALSE(truthy(ordered_json::parse("\"\"")));
  EXPECT_FALSE(truthy(ordered_json::parse("0")));
  EXPECT_FALSE(truthy(ordered_json::parse("0.0")));
  EXPECT_FALSE(truthy(ordered_json()));
  EXPECT_TRUE(truthy(ordered_json::parse("[[]]")));
  EXPECT_TRUE(truthy(ordered_json::parse("\"a\"")));
}

}  // namespace
}  // namespace zembrota::compat

namespace zembrota::compat {
namespace {

TEST(PyFormat, KeywordFieldsAsStrFormatReadsThem) {
  // The transparent std::less<> allows lookups by a string view or literal without first building
  // a std::string for the key.
  const std::map<std::string, std::string, std::less<>> values = {{"a", "x"}, {"name", "it's"}, {"wide", "año"}};
  // Widths and precisions count characters, not bytes: "año" is four bytes long, yet {wide:5} adds
  // two blanks and {wide:.2} keeps "añ". In {{{a}}} the outer pairs become single braces around
  // the field. Centring an odd remainder puts the extra fill on the right, so x in width 4 gets
  // one blank before it and two after.
  struct Case {
    const char* format;
    const char* expected;
  };
  // Expected texts from Python 3.11's "...".format(a='x', name="it's", wide='año').
  const Case cases[] = {
      {"{a} and {a}", "x and x"},
      {"{{a}} {{{a}}}", "{a} {x}"},
      {"}}{{", "}{"},
      {"{name!r}", "\"it's\""},
      {"{a!s}", "x"},
      {"[{a:>3}] [{a:<3}] [{a:^4}] [{a:*^5}]", "[  x] [x  ] [ x  ] [**x**]"},
      {"[{wide:5}] [{wide:.2}] [{wide:·>4}]", "[año  ] [añ] [·año]"},
      {"no fields", "no fields"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(py_format(c.format, values), c.expected) << c.format;
}

TEST(PyFormat, RefusesWhatPythonRefuses) {
  const std::map<std::string, std::string, std::less<>> values = {{"a", "x"}};
  // The message is compared in full. For the missing name it is just 'b' in quotes, since Python's
  // KeyError shows the repr of the key. {} and {1} ask for positional arguments, and none exist,
  // because py_format is given named values alone.
  struct Case {
    const char* format;
    const char* message;
  };
  const Case cases[] = {
      {"{b}", "'b'"},
      {"{", "Single '{' encountered in format string"},
      {"a}", "Single '}' encountered in format string"},
      {"{a", "expected '}' before end of string"},
      {"{}", "Replacement index 0 out of range for positional args tuple"},
      {"{1}", "Replacement index 1 out of range for positional args tuple"},
      {"{a!x}", "Unknown conversion specifier x"},
      {"{a:+}", "Sign not allowed in string format specifier"},
      {"{a:=5}", "'=' alignment not allowed in string format specifier"},
      {"{a:d}", "Unknown format code 'd' for object of type 'str'"},
      {"{a:5q3}", "Invalid format specifier '5q3' for object of type 'str'"},
  };
  for (const Case& c : cases) {
    try {
      py_format(c.format, values);
      // ADD_FAILURE notes the failure and goes on to the next row, where FAIL would leave the
      // whole test.
      ADD_FAILURE() << c.format;
    } catch (const std::exception& e) {
      // The rows raise different exception types, so the common base is caught and the message
      // compared; the types themselves are checked for three formats after the loop.
      EXPECT_EQ(std::string(e.what()), c.message) << c.format;
    }
  }
  EXPECT_THROW(py_format("{b}", values), KeyError);
  EXPECT_THROW(py_format("{}", values), IndexError);
  // An attribute lookup inside a field name is refused with a ValueError, even though a itself is
  // present in the map.
  EXPECT_THROW(py_format("{a.real}", values), ValueError);
}

}  // namespace
}  // namespace zembrota::compat
