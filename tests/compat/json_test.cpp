// json_dumps / json_loads against outputs taken from Python 3.11's json module.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat.h"

namespace zembrota::compat {
namespace {

using nlohmann::ordered_json;

// One row of the dump table: the input is parsed, dumped with the row's options and compared byte
// for byte with the expected text. Starting from JSON text lets a row say whether a number is an
// integer or a float (1 against 1.0), a difference the dump has to keep.
struct DumpCase {
  const char* input;  // JSON text (parsed with nlohmann, key order kept)
  DumpOptions options;
  const char* expected;
};

// Holds no state; the name ties the TEST_P body to the table below, so all three must use the same
// one.
class JsonDumps : public ::testing::TestWithParam<DumpCase> {};

TEST_P(JsonDumps, MatchesPython) {
  const auto& c = GetParam();
  // The ordered type matters: plain nlohmann::json sorts members by key, so a row such as {"b": 1,
  // "a": ...} would be reordered before json_dumps saw it, and the sort_keys row would prove
  // nothing.
  EXPECT_EQ(json_dumps(ordered_json::parse(c.input), c.options), c.expected) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonDumps,
    ::testing::Values(
        DumpCase{R"({"a": 1, "b": [1, 2.5, "x"], "c": null, "d": true})", {},
                 R"({"a": 1, "b": [1, 2.5, "x"], "c": null, "d": true})"},
        DumpCase{R"({"a": 1, "b": [1, 2.5, "x"], "c": null, "d": true})", {.indent = 2},
                 "{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2.5,\n    \"x\"\n  ],\n  \"c\": null,\n  \"d\": true\n}"},
        DumpCase{R"({"a": 1, "b": [1, 2.5, "x"], "c": {}, "d": []})", {.indent = 4},
                 "{\n    \"a\": 1,\n    \"b\": [\n        1,\n        2.5,\n        \"x\"\n    ],\n    \"c\": {},\n"
                 "    \"d\": []\n}"},
        DumpCase{R"({"a": [1, {"x": []}]})", {.indent = 0}, "{\n\"a\": [\n1,\n{\n\"x\": []\n}\n]\n}"},
        DumpCase{R"({"b": 1, "a": {"d": 1, "c": 2}})", {.sort_keys = true}, R"({"a": {"c": 2, "d": 1}, "b": 1})"},
        DumpCase{R"({"b": 1, "a": {"d": 1, "c": 2}})", {}, R"({"b": 1, "a": {"d": 1, "c": 2}})"},
        DumpCase{R"({"a": 1, "b": 2})", {.item_separator = ",", .key_separator = ":"}, R"({"a":1,"b":2})"},
        // An explicit ", " with indent leaves the trailing space Python leaves.
        DumpCase{R"({"a": [1, 2]})", {.indent = 2, .item_separator = ", "}, "{\n  \"a\": [\n    1, \n    2\n  ]\n}"},
        DumpCase{"\"caf\u00e9 \u20ac \U0001F600\"", {}, R"("caf\u00e9 \u20ac \ud83d\ude00")"},
        DumpCase{"\"caf\u00e9 \u20ac \U0001F600\"", {.ensure_ascii = false}, "\"caf\u00e9 \u20ac \U0001F600\""},
        DumpCase{R"("q\"b\\ \n\r\t\b\f \u0001 \u001f \u007f /")", {},
                 R"("q\"b\\ \n\r\t\b\f \u0001 \u001f \u007f /")"},
        DumpCase{R"("q\"b\\ \n\r\t\b\f \u0001 \u001f \u007f /")", {.ensure_ascii = false},
                 "\"q\\\"b\\\\ \\n\\r\\t\\b\\f \\u0001 \\u001f \x7f /\""},
        DumpCase{"[1.0, 0.1, 1e-05, 1e16, 1e+22, 123456789012345.6, 1e15, 0.0001, -0.0, 1.5e-7, 2.5, 100.0, 3.14159, "
                 "1.7976931348623157e308, 5e-324]",
                 {},
                 "[1.0, 0.1, 1e-05, 1e+16, 1e+22, 123456789012345.6, 1000000000000000.0, 0.0001, -0.0, 1.5e-07, 2.5, "
                 "100.0, 3.14159, 1.7976931348623157e+308, 5e-324]"},
        DumpCase{"[9223372036854775807, -9223372036854775808, 18446744073709551615, 0, -1]", {},
                 "[9223372036854775807, -9223372036854775808, 18446744073709551615, 0, -1]"},
        DumpCase{"[1]", {.indent = -3}, "[\n1\n]"}, DumpCase{"[]", {.indent = 2}, "[]"}, DumpCase{"{}", {}, "{}"}, DumpCase{"\"\"", {}, "\"\""}));

// JSON has no spelling for these values and nlohmann's own dump() writes null for them, so
// json_dumps has to handle them itself.
TEST(JsonDumpsFloats, NonFiniteAsPythonWritesThem) {
  // Built from doubles because nlohmann's parser rejects NaN and Infinity, which keeps them out of
  // the table above.
  ordered_json v = {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  EXPECT_EQ(json_dumps(v), "[NaN, Infinity, -Infinity]");
  EXPECT_THROW(json_dumps(v, {.allow_nan = false}), ValueError);
}

TEST(JsonDumpsFloats, IntAndFloatStayApart) {
  // nlohmann reads a list of pairs that start with a string as an object. The values land in its
  // signed, float and unsigned number kinds, and of these the float alone may gain a ".0".
  ordered_json v = {{"i", 3}, {"f", 3.0}, {"u", 3u}};
  EXPECT_EQ(json_dumps(v), R"({"i": 3, "f": 3.0, "u": 3})");
}

TEST(JsonDumpsText, InvalidUtf8BecomesReplacementCharacter) {
  // The literal is split after \xff because a hex escape swallows the hex digits that follow it,
  // and b is one. The text ends in the first two bytes of a three-byte character; each of them
  // gets its own U+FFFD, so one replacement follows a and two follow b.
  ordered_json v = std::string("a\xff" "b\xe2\x82");
  EXPECT_EQ(json_dumps(v), R"("a\ufffdb\ufffd\ufffd")");
  // EF BF BD is U+FFFD in UTF-8: the same three replacements, now as raw bytes.
  EXPECT_EQ(json_dumps(v, {.ensure_ascii = false}), "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\"");
}

// The sorted order comes from the container, not from sort_keys, which is left at its default
// here.
TEST(JsonDumpsText, PlainJsonIsAccepted) {
  nlohmann::json v = {{"b", 1}, {"a", 2}};  // std::map: already sorted
  EXPECT_EQ(json_dumps(v), R"({"a": 2, "b": 1})");
}

// ---------------------------------------------------------------- json_loads

TEST(JsonLoads, AcceptsPythonNonFiniteNumbers) {
  auto v = json_loads(R"({"a": NaN, "b": Infinity, "c": -Infinity, "d": [NaN]})");
  // NaN is unequal to itself, so EXPECT_EQ could not confirm it.
  EXPECT_TRUE(std::isnan(v["a"].get<double>()));
  EXPECT_EQ(v["b"].get<double>(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(v["c"].get<double>(), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(json_dumps(v), R"({"a": NaN, "b": Infinity, "c": -Infinity, "d": [NaN]})");
}

TEST(JsonLoads, KeepsKeyOrderAndNumberKinds) {
  // The spelling decides the kind: a point or an exponent makes a float, so 1e2 prints as 100.0,
  // while bare digits make an integer and -0 loses its sign. 18446744073709551615 is 2^64 - 1 and
  // still fits the unsigned kind; the 24-digit number does not and becomes a double.
  auto v = json_loads(R"( {"z": 1, "a": 1.0, "m": 1e2, "n": -0, "big": 18446744073709551615, "huge": 123456789012345678901234} )");
  EXPECT_EQ(json_dumps(v), R"({"z": 1, "a": 1.0, "m": 100.0, "n": 0, "big": 18446744073709551615, "huge": 1.2345678901234569e+23})");
  EXPECT_TRUE(v["z"].is_number_integer());
  EXPECT_TRUE(v["a"].is_number_float());
}

TEST(JsonLoads, RepeatedKeyKeepsFirstPlaceAndLastValue) {
  // The repeat overwrites the value in place, as assigning to a Python dict does: "a" stays first
  // and ends up as 3.
  EXPECT_EQ(json_dumps(json_loads(R"({"a": 1, "b": 2, "a": 3})")), R"({"a": 3, "b": 2})");
  // Large objects find repeats through an index: the same rule, whether the
  // repeat comes before or after the index is built.
  for (const int members : {15, 16, 17, 40}) {
    std::string text = "{", expected = "{";
    for (int i = 0; i < members; ++i) {
      text += (i ? ", " : "") + std::string("\"k") + std::to_string(i) + "\": " + std::to_string(i);
      // The first and last keys expect the value of their repeat. With 15 members, -i - 1 gives -1
      // for k0 and -15 for k14, the same as the -members appended to the text after the loop.
      expected += (i ? ", " : "") + std::string("\"k") + std::to_string(i) + "\": " +
                  std::to_string(i == 0 || i == members - 1 ? -i - 1 : i);
    }
    text += ", \"k0\": -1, \"k" + std::to_string(members - 1) + "\": " + std::to_string(-members) + "}";
    expected += "}";
    EXPECT_EQ(json_dumps(json_loads(text)), expected) << members;
  }
}

TEST(JsonLoads, StringEscapes) {
  auto v = json_loads(R"(["\u00e9\ud83d\ude00", "\"\\\/\b\f\n\r\t", "\ud800x"])");
  EXPECT_EQ(v[0].get<std::string>(), "\u00e9\U0001F600");
  EXPECT_EQ(v[1].get<std::string>(), "\"\\/\b\f\n\r\t");
  EXPECT_EQ(v[2].get<std::string>(), "\uFFFDx");
  // Here the compiler has already turned the escape into UTF-8 bytes, so this reads a raw
  // non-ASCII character rather than a JSON escape.
  EXPECT_EQ(json_loads("\"caf\u00e9\"").get<std::string>(), "caf\u00e9");
}

// A text that must be refused, with the whole message, so that wording and position are both
// fixed.
struct BadJson {
  const char* text;
  const char* message;  // Python's JSONDecodeError text
};

class JsonLoadsErrors : public ::testing::TestWithParam<BadJson> {};

TEST_P(JsonLoadsErrors, MatchPythonMessages) {
  // EXPECT_THROW cannot look at the message, hence the try block. An exception of another type is
  // not caught here and gtest reports it as a failure.
  try {
    json_loads(GetParam().text);
    FAIL() << "no error for " << GetParam().text;
  } catch (const JSONDecodeError& e) {
    EXPECT_STREQ(e.what(), GetParam().message);
  }
}

// The char offset counts code points from 0 and the column counts from 1 within its line. In "{\n
// \"a\": nan}" the word nan starts at char 8 and the newline is char 1, so the column is 7. In the
// row with two accented letters x is char 7, although it is byte 9. An unterminated string is
// reported at its opening quote, and "[1, 2" at the end of the text, char 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonLoadsErrors,
    ::testing::Values(BadJson{"", "Expecting value: line 1 column 1 (char 0)"},
                      BadJson{"[1, 2", "Expecting ',' delimiter: line 1 column 6 (char 5)"},
                      BadJson{"{\"a\" 1}", "Expecting ':' delimiter: line 1 column 6 (char 5)"},
                      BadJson{"{'a': 1}", "Expecting property name enclosed in double quotes: line 1 column 2 (char 1)"},
                      BadJson{"[1,]", "Expecting value: line 1 column 4 (char 3)"},
                      BadJson{"{\n \"a\": nan}", "Expecting value: line 2 column 7 (char 8)"},
                      BadJson{"1 2", "Extra data: line 1 column 3 (char 2)"},
                      BadJson{"\"abc", "Unterminated string starting at: line 1 column 1 (char 0)"},
                      BadJson{"\"a\tb\"", "Invalid control character at: line 1 column 3 (char 2)"},
                      BadJson{R"("\x")", "Invalid \\escape: line 1 column 2 (char 1)"},
                      BadJson{R"("\u12")", "Invalid \\uXXXX escape: line 1 column 3 (char 2)"},
                      BadJson{"[\"\u00e9\u00e9\", x]", "Expecting value: line 1 column 8 (char 7)"},
                      BadJson{"+1", "Expecting value: line 1 column 1 (char 0)"},
                      BadJson{"\xEF\xBB\xBF{}", "Unexpected UTF-8 BOM (decode using utf-8-sig): line 1 column 1 (char 0)"}));

TEST(JsonLoads, DeepNestingIsAnErrorNotACrash) {
  // A reader that calls itself for each bracket would need 100000 nested calls, enough to exhaust
  // a common stack, so it has to give up with its ordinary error first.
  std::string deep(100000, '[');
  EXPECT_THROW(json_loads(deep), JSONDecodeError);
}

TEST(JsonRoundTrip, DumpsOfLoadsIsIdentity) {
  // These texts are already in the default dump form, with blanks after commas and colons,
  // non-ASCII escaped and two exponent digits. Any other spelling would not come back unchanged.
  const char* texts[] = {R"({"a": [1, 2.5, {"b": null}], "c": "\u00e9", "d": false})",
                         R"([1e-07, 12345678.9, -1.5, 0.0])"};
  for (const char* t : texts) EXPECT_EQ(json_dumps(json_loads(t)), t);
}

// Values inside <script> must not be able to end the element, open a comment
// or break a line of the script.
// A value written straight to text reads as the tree of the same value
// written out, for every kind of value: texts that need escapes, non-finite
// floats, tuples, nesting, and dicts whose keys are not all texts (1 and "1"
// make one JSON key, the first place and the last value).
TEST(JsonOfValues, WrittenStraightAsTheirTreeIsWritten) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<PyValue> values = {
      PyValue::none(),
      PyValue::boolean(false),
      PyValue::integer(-42),
      PyValue::real(0.1),
      PyValue::real(1e22),
      PyValue::real(nan),
      PyValue::real(-inf),
      PyValue::str("caf\xc3\xa9 \"quoted\" \\ tab\t \xf0\x9f\x98\x80 \x01 \x7f \xff"),
      PyValue::list(),
      PyValue::dict(),
      PyValue::tuple({PyValue::integer(1), PyValue::str("a")}),
      PyValue::list({PyValue::list({PyValue::real(2.5)}), PyValue::dict({{PyValue::str("k"), PyValue::none()}})}),
      PyValue::dict({{PyValue::str("b"), PyValue::integer(1)}, {PyValue::str("a"), PyValue::list()}}),
      PyValue::dict({{PyValue::integer(1), PyValue::str("int")},
                     {PyValue::str("x"), PyValue::boolean(true)},
                     {PyValue::str("1"), PyValue::str("text")},
                     {PyValue::real(0.5), PyValue::none()},
                     {PyValue::boolean(true), PyValue::integer(2)}}),
  };
  for (const PyValue& value : values) {
    // The tree route serves as the reference, so this ties the two writers to each other rather
    // than to fixed texts. A change to the output of one has to be made in the other.
    const std::string expected = json_dumps(to_json(value));
    // Starts with some text in place because append_json_value must add at the end and leave what
    // is there alone.
    std::string written = "prefix ";
    append_json_value(written, value);
    EXPECT_EQ(written, "prefix " + expected);
  }
  std::string text;
  append_json_text(text, "line\nbreak \xc3\xb1");
  EXPECT_EQ(text, json_dumps(ordered_json("line\nbreak \xc3\xb1")));
  // JSON has no set. Nesting it in a list makes both routes meet it after they have entered a
  // container; what the target string holds after the throw is left open.
  const PyValue with_a_set = PyValue::list({PyValue::integer(1), PyValue::set({PyValue::integer(2)})});
  std::string unused;
  EXPECT_THROW(append_json_value(unused, with_a_set), TypeError);
  EXPECT_THROW(to_json(with_a_set), TypeError);
}

TEST(ScriptJson, EscapesWhatCouldLeaveTheScript) {
  struct Case {
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"</script><script>alert(1)</script>", R"("\u003c/script\u003e\u003cscript\u003ealert(1)\u003c/script\u003e")"},
      {"<!-- a & b -->", R"("\u003c!-- a \u0026 b --\u003e")"},
      {"line\u2028sep\u2029par", R"("line\u2028sep\u2029par")"},
      {"caf\u00e9 \"q\" 'a' `b` ${c} \\", R"("caf)" "\u00e9" R"( \"q\" 'a' `b` ${c} \\")"},
      {"a\nb", R"("a\nb")"},
      {"bad \xff byte", "\"bad \uFFFD byte\""},
      {"x<br>y&&z\u2028tail", R"("x\u003cbr\u003ey\u0026\u0026z\u2028tail")"},
  };
  for (const auto& c : cases) EXPECT_EQ(script_json(c.text), c.expected) << c.text;
}

TEST(ScriptJson, StructuresKeepTheirShape) {
  // Escaping touches the contents of strings alone; brackets, quotes, numbers and separators come
  // out as json_dumps writes them.
  const auto value = ordered_json::parse(R"({"x": [1, 2.5, null], "t": "<b>"})");
  EXPECT_EQ(script_json(value), R"({"x": [1, 2.5, null], "t": "\u003cb\u003e"})");
  EXPECT_EQ(script_json(value, {.item_separator = ",", .key_separator = ":"}),
            R"({"x":[1,2.5,null],"t":"\u003cb\u003e"})");
  // ensure_ascii (the default for values) escapes the separators by itself.
  EXPECT_EQ(script_json(ordered_json("\u2028\u00e9")), R"("\u2028\u00e9")");
  // A negative indent is no indent at all, as in json_dumps.
  EXPECT_EQ(script_json(ordered_json::parse(R"([1, "<"])"), {.indent = -2}), "[\n1,\n\"\\u003c\"\n]");
}

}  // namespace
}  // namespace zembrota::compat
