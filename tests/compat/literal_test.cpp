// literal_eval against the results of Python 3.11's ast.literal_eval, shown
// through py_repr (so both the tree and its repr are checked).
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat.h"

namespace zembrota::compat {
namespace {

// A Python literal and the repr expected after reading it. The two differ wherever the source has
// several spellings for one value: 0x_1f comes back as 31, (1) as 1, and 'a' 'b' "c" as 'abc'.
struct LiteralCase {
  const char* text;
  const char* repr;
};

class LiteralEval : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(LiteralEval, ReprMatchesPython) {
  // One comparison covers reader and printer together, so a failing row can come from either. An
  // exception from literal_eval also fails the row.
  EXPECT_EQ(py_repr(literal_eval(GetParam().text)), GetParam().repr) << GetParam().text;
}

// Expected reprs come from Python, except the surrogate pair written as two
// escapes, which Python keeps as two lone surrogates and we join.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiteralEval,
    ::testing::Values(
        LiteralCase{"[1, 2, 3]", "[1, 2, 3]"},
        LiteralCase{"('a', 1)", "('a', 1)"},
        LiteralCase{"(1,)", "(1,)"},
        LiteralCase{"()", "()"},
        LiteralCase{"(1)", "1"},
        LiteralCase{"{'k': [1, 2.5, None, True, False]}", "{'k': [1, 2.5, None, True, False]}"},
        LiteralCase{"{}", "{}"},
        LiteralCase{"{1, 2}", "{1, 2}"},
        LiteralCase{"set()", "set()"},
        LiteralCase{"-5", "-5"},
        LiteralCase{"- 5", "-5"},
        LiteralCase{"-(5)", "-5"},
        LiteralCase{"+3", "3"},
        LiteralCase{"-2.5", "-2.5"},
        LiteralCase{"1e3", "1000.0"},
        LiteralCase{"1E-3", "0.001"},
        LiteralCase{".5", "0.5"},
        LiteralCase{"5.", "5.0"},
        LiteralCase{"1_000", "1000"},
        LiteralCase{"0x_1f", "31"},
        LiteralCase{"0o17", "15"},
        LiteralCase{"0b101", "5"},
        LiteralCase{"00", "0"},
        LiteralCase{"1_0.5e1_0", "105000000000.0"},
        LiteralCase{"'it\\'s'", "\"it's\""},
        LiteralCase{"\"say \\\"hi\\\"\"", "'say \"hi\"'"},
        LiteralCase{"'a' 'b' \"c\"", "'abc'"},
        LiteralCase{"'\\n\\t\\\\\\x41\\u00e9\\U0001F600\\101\\0'", "'\\n\\t\\\\Aé😀A\\x00'"},
        LiteralCase{"r'\\d+\\n'", "'\\\\d+\\\\n'"},
        LiteralCase{"u'x'", "'x'"},
        LiteralCase{"'''tri\nple'''", "'tri\\nple'"},
        LiteralCase{"'\\N{EURO SIGN}'", "'€'"},
        LiteralCase{"'\\q'", "'\\\\q'"},
        LiteralCase{"'ab\\\ncd'", "'abcd'"},
        LiteralCase{"[1, # note\n 2,\n]", "[1, 2]"},
        LiteralCase{"\n[1]\n", "[1]"},
        LiteralCase{"{'a': 1, 'a': 2}", "{'a': 2}"},
        LiteralCase{"{1: 'x', 1.0: 'y', True: 'z'}", "{1: 'z'}"},
        LiteralCase{"{(1, 2): 'p'}", "{(1, 2): 'p'}"},
        LiteralCase{"-9223372036854775808", "-9223372036854775808"},
        LiteralCase{"9223372036854775807", "9223372036854775807"},
        LiteralCase{"[[[]]]", "[[[]]]"},
        LiteralCase{"1, 2", "(1, 2)"},
        LiteralCase{"1,", "(1,)"},
        LiteralCase{"{'nested': {'deep': [(1, 'a'), {'x': None}]}}", "{'nested': {'deep': [(1, 'a'), {'x': None}]}}"},
        LiteralCase{"'café'", "'café'"},
        LiteralCase{"'\\ud83d\\ude00'", "'😀'"},
        LiteralCase{"'\"'", "'\"'"},
        LiteralCase{"'\\''", "\"'\""},
        LiteralCase{"'both \\' and \"'", "'both \\' and \"'"},
        LiteralCase{" \t[1]", "[1]"}, LiteralCase{"'\\777\\08'", "'\u01ff\\x008'"}, LiteralCase{"[1.5, -0.0, 1e400, -1e400]", "[1.5, -0.0, inf, -inf]"}));

TEST(LiteralEvalTree, KindsAndAccess) {
  PyValue v = literal_eval("{'name': 'x', 'ids': (1, 2), 'ok': True, 'none': None, 'r': 2.5}");
  // ASSERT rather than EXPECT: the lines below dereference what find() returns, which makes no
  // sense unless the value is a dict.
  ASSERT_EQ(v.kind(), PyValue::Kind::Dict);
  EXPECT_EQ(v.find("name")->as_str(), "x");
  EXPECT_EQ(v.find("ids")->kind(), PyValue::Kind::Tuple);
  EXPECT_EQ(v.find("ids")->items().at(1).as_int(), 2);
  EXPECT_TRUE(v.find("ok")->as_bool());
  // A stored None is a real entry: find() returns a pointer to a None value, which differs from
  // the null pointer for an absent key.
  EXPECT_TRUE(v.find("none")->is_none());
  EXPECT_DOUBLE_EQ(v.find("r")->as_float(), 2.5);
  // An absent key gives a null pointer, so callers must check before using ->.
  EXPECT_EQ(v.find("missing"), nullptr);
  // Keys can also be looked up by value, not just by text; here no key equals the integer 1.
  EXPECT_EQ(v.find(PyValue::integer(1)), nullptr);
}

TEST(LiteralEvalTree, PythonEquality) {
  // Numbers compare by value across kinds, so 1, 1.0 and True are equal. The dict row {1: 'x',
  // 1.0: 'y', True: 'z'} above relies on the same rule to end up with a single key.
  EXPECT_EQ(literal_eval("1"), literal_eval("1.0"));
  EXPECT_EQ(literal_eval("True"), literal_eval("1"));
  // Lists and tuples differ even with equal items, while dicts and sets below ignore order.
  EXPECT_FALSE(literal_eval("[1, 2]") == literal_eval("(1, 2)"));
  EXPECT_EQ(literal_eval("{'a': 1, 'b': 2}"), literal_eval("{'b': 2, 'a': 1}"));
  EXPECT_EQ(literal_eval("{1, 2}"), literal_eval("{2, 1}"));
  // 9007199254740993 is 2^53 + 1, which a double cannot hold. Converting the integer to double
  // first would round it to 2^53 and make the two equal, so the comparison has to be exact.
  EXPECT_FALSE(literal_eval("9007199254740993") == literal_eval("9007199254740992.0"));
  EXPECT_FALSE(literal_eval("'1'") == literal_eval("1"));
}

// Stands for an exception class, since a type cannot be stored in a table row; the switch in the
// test maps it back.
enum class Error { Syntax, Value, Type };

// The kind follows the stage at which Python gives up. Text that does not parse is a SyntaxError
// ("[1, 2"), text that parses but is no literal is a ValueError ("foo", "1+2"), and an unhashable
// dict key or set member is a TypeError ("{[1]: 2}").
struct BadLiteral {
  const char* text;
  Error error;
};

class LiteralEvalErrors : public ::testing::TestWithParam<BadLiteral> {};

TEST_P(LiteralEvalErrors, RaiseWhatPythonRaises) {
  const auto& c = GetParam();
  // EXPECT_THROW needs the class at compile time, hence one branch per kind. An exception of an
  // unrelated type fails the row too.
  switch (c.error) {
    case Error::Syntax: EXPECT_THROW(literal_eval(c.text), SyntaxError) << c.text; break;
    case Error::Value: EXPECT_THROW(literal_eval(c.text), ValueError) << c.text; break;
    case Error::Type: EXPECT_THROW(literal_eval(c.text), TypeError) << c.text; break;
  }
}

// Python's own exception for each; bytes, complex numbers and ints beyond 64
// bits are values Python accepts and we refuse with a ValueError.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiteralEvalErrors,
    ::testing::Values(BadLiteral{"", Error::Syntax}, BadLiteral{"foo", Error::Value},
                      BadLiteral{"[1, 2", Error::Syntax}, BadLiteral{"1 2", Error::Syntax},
                      BadLiteral{"--5", Error::Value}, BadLiteral{"-True", Error::Value},
                      BadLiteral{"-'a'", Error::Value}, BadLiteral{"1+2", Error::Value},
                      BadLiteral{"[1,2][0]", Error::Value}, BadLiteral{"f(1)", Error::Value},
                      BadLiteral{"{[1]: 2}", Error::Type}, BadLiteral{"{{1}: 2}", Error::Type},
                      BadLiteral{"{([1],): 2}", Error::Type}, BadLiteral{"{[1], 2}", Error::Type},
                      BadLiteral{"b'x'", Error::Value}, BadLiteral{"f'x'", Error::Value},
                      BadLiteral{"1j", Error::Value}, BadLiteral{"01", Error::Syntax},
                      BadLiteral{"0_8", Error::Syntax}, BadLiteral{"'abc", Error::Syntax},
                      BadLiteral{"'a\nb'", Error::Syntax}, BadLiteral{"'''abc", Error::Syntax},
                      BadLiteral{"1,\n2", Error::Syntax}, BadLiteral{"\n  [1]", Error::Syntax},
                      BadLiteral{"{**a}", Error::Value}, BadLiteral{"[1,,2]", Error::Syntax},
                      BadLiteral{"(1 2)", Error::Syntax}, BadLiteral{"9223372036854775808", Error::Value},
                      BadLiteral{"'\\x4'", Error::Syntax}, BadLiteral{"'\\N{NO SUCH NAME}'", Error::Syntax},
                      BadLiteral{"1e", Error::Syntax}, BadLiteral{"{1: 2, 3}", Error::Syntax},
                      BadLiteral{"x'a'", Error::Syntax}, BadLiteral{"lambda: 1", Error::Value},
                      BadLiteral{"True False", Error::Syntax}, BadLiteral{"0x", Error::Syntax},
                      BadLiteral{"1_", Error::Syntax}, BadLiteral{"1__0", Error::Syntax}));

TEST(LiteralEvalLimits, DeepNestingIsASyntaxErrorNotACrash) {
  // The brackets are balanced, so depth alone can be the reason for the refusal. Together with the
  // 150 levels accepted below, this places the limit somewhere from 150 up to 299 levels.
  std::string deep = std::string(300, '[') + std::string(300, ']');
  EXPECT_THROW(literal_eval(deep), SyntaxError);
  std::string fine = std::string(150, '[') + std::string(150, ']');
  EXPECT_NO_THROW(literal_eval(fine));
}

TEST(LiteralEvalMessages, SayWhatWentWrong) {
  try {
    // The name that is no literal must appear in the message; the rest of the wording is left
    // free.
    literal_eval("[1, foo]");
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_NE(std::string(e.what()).find("foo"), std::string::npos) << e.what();
  }
  try {
    // The missing comma is after the newline, so the reported line has to count line breaks inside
    // brackets too.
    literal_eval("[1,\n 2 3]");
    FAIL();
  } catch (const SyntaxError& e) {
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
}

TEST(PyValueJson, ToJsonFollowsJsonDumps) {
  // JSON keys are texts, so 1, None, 2.5 and False become "1", "null", "2.5" and "false", spelled
  // as json.dumps does and not as str() would. The tuple becomes a list, and 2.0 stays a float.
  auto v = literal_eval("{'a': (1, 2.0), 1: None, None: True, 2.5: 'x', False: []}");
  EXPECT_EQ(json_dumps(to_json(v)), R"({"a": [1, 2.0], "1": null, "null": true, "2.5": "x", "false": []})");
  // A tuple is a valid Python dict key but has no JSON key form, so it is refused rather than
  // turned into text.
  EXPECT_THROW(to_json(literal_eval("{(1, 2): 3}")), TypeError);
  EXPECT_THROW(to_json(literal_eval("{1, 2}")), TypeError);
}

TEST(PyValueJson, FromJsonGivesListsAndDicts) {
  // A JSON array becomes a list, so a tuple sent through to_json and back does not return as a
  // tuple.
  auto v = from_json(json_loads(R"({"a": [1, 2.5, "x", null, true], "b": {}})"));
  EXPECT_EQ(py_repr(v), "{'a': [1, 2.5, 'x', None, True], 'b': {}}");
}

}  // namespace
}  // namespace zembrota::compat
