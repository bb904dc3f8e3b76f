#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/expression.h"

namespace {

using hostkit::ExpressionValue;

ExpressionValue variables() {
  return ExpressionValue::parse(R"({"status": "overdue", "amount": 250, "paid": 100.5, "count": 0,
    "region": "north", "tags": ["a", "b"], "customer": {"id": 7}, "empty": "", "flag": true, "nothing": null})");
}

ExpressionValue eval(const std::string& text, std::vector<std::string>* asked = nullptr) {
  const ExpressionValue vars = variables();
  return hostkit::evaluate_expression(text, [&](const std::string& name) -> ExpressionValue {
    if (asked) asked->push_back(name);
    auto it = vars.find(name);
    return it == vars.end() ? ExpressionValue() : *it;
  });
}

// Every operator with the values it meets in plan conditions: results as
// Python gives them (1 == 1.0 == True, texts only equal texts, // and % floor).
TEST(Expression, OperatorTable) {
  struct Case {
    const char* text;
    const char* want;  // JSON of the result
  };
  const Case cases[] = {
      {"status == 'overdue'", "true"},
      {"status != \"overdue\"", "false"},
      {"amount > 100", "true"},
      {"amount >= 250", "true"},
      {"amount < 250", "false"},
      {"paid <= 100.5", "true"},
      {"1 < amount < 300", "true"},
      {"1 < amount < 200", "false"},
      {"1 == 1.0", "true"},
      {"True == 1", "true"},
      {"'1' == 1", "false"},
      {"nothing == None", "true"},
      {"missing is None", "true"},
      {"amount is not None", "true"},
      {"flag is True", "true"},
      {"1 is True", "false"},
      {"region in ['north', 'east']", "true"},
      {"region not in ('north', 'east')", "false"},
      {"'a' in tags", "true"},
      {"'ort' in region", "true"},
      {"'id' in customer", "true"},
      {"status == 'overdue' and amount > 100", "true"},
      {"status == 'paid' or amount > 100", "true"},
      {"not flag", "false"},
      {"not not count", "false"},
      {"empty or 'fallback'", "\"fallback\""},
      {"count and missing", "0"},
      {"amount - paid", "149.5"},
      {"amount + 1", "251"},
      {"amount * 2", "500"},
      {"amount / 100", "2.5"},
      {"7 // 2", "3"},
      {"-7 // 2", "-4"},
      {"-7 % 3", "2"},
      {"7.5 % 2", "1.5"},
      {"-amount", "-250"},
      {"+flag", "1"},
      {"(amount - paid) > 100 and not (count > 0)", "true"},
      {"2 + 3 * 4", "14"},
      {"(2 + 3) * 4", "20"},
      {"'ab' + 'cd'", "\"abcd\""},
      {"[1, 2] + [3]", "[1,2,3]"},
      {"[1, [2, 3]] == [1.0, [2, 3]]", "true"},
      {"[1, 2] < [1, 3]", "true"},
      {"'abc' < 'abd'", "true"},
      {"1e3 == 1000", "true"},
      {".5 == 0.5", "true"},
      {"'it\\'s' == \"it's\"", "true"},
      {"()", "[]"},
      {"(1,)", "[1]"},
      {"true and null", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_NO_THROW(hostkit::validate_expression(c.text));
    EXPECT_EQ(eval(c.text), ExpressionValue::parse(c.want));
  }
}

// Texts that are not expressions of the language, and those that would reach
// beyond the resolver, are refused before anything is resolved.
TEST(Expression, RefusesInvalidText) {
  struct Case {
    std::string text, message_part;
  };
  const std::vector<Case> cases = {
      {"len(tags) > 1", "function calls are not allowed"},
      {"__import__('os')", "function calls are not allowed"},
      {"customer.id == 7", "attribute access is not allowed"},
      {"'x'.upper()", "attribute access is not allowed"},
      {"tags[0] == 'a'", "subscripts are not allowed"},
      {"status = 'overdue'", "'=' is not a comparison"},
      {"2 ** 8", "'**' is not allowed"},
      {"amount >", "unexpected end of expression"},
      {"", "empty expression"},
      {"   ", "empty expression"},
      {"(amount > 1", "unexpected end of expression"},
      {"amount > 1)", "unexpected ')'"},
      {"'open", "unterminated text at position 0"},
      {"amount $ 2", "unexpected character '$' at position 7"},
      {"12abc", "invalid number"},
      {"lambda: 1", "unexpected character ':'"},
      {"f'{amount}'", "{amount}"},
      {"a if b else c", "unexpected 'if'"},
      {"99999999999999999999", "number too large"},
      {"{'a': 1}", "unexpected character '{'"},
      {std::string(hostkit::kMaxExpressionLength + 1, '1'), "longer than 2000 characters"},
      {std::string(40, '(') + "1" + std::string(40, ')'), "nested deeper than 32 levels"},
      {std::string(40, '-') + "1", "nested deeper than 32 levels"},
      {"not " + std::string(40, '[') + std::string(40, ']'), "nested deeper than 32 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    try {
      hostkit::validate_expression(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const hostkit::ExpressionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
    std::vector<std::string> asked;
    EXPECT_THROW(eval(c.text, &asked), hostkit::ExpressionError);
    EXPECT_TRUE(asked.empty());
  }
  // Exactly at the limits is still an expression.
  EXPECT_NO_THROW(hostkit::validate_expression(std::string(hostkit::kMaxExpressionLength - 1, ' ') + "1"));
  EXPECT_NO_THROW(hostkit::validate_expression(std::string(31, '(') + "1" + std::string(31, ')')));
}

// A valid expression that fails on the values it meets raises the other error
// type, so that callers can tell a bad rule from bad data.
TEST(Expression, EvaluationFailuresAreTheirOwnError) {
  const char* cases[] = {
      "amount > 'x'",      // ordering across kinds
      "missing > 3",       // None has no order
      "amount / count",    // division by zero
      "amount // 0",
      "amount % 0",
      "1 in amount",       // nothing to look in
      "1 in region",       // 'in <string>' needs a text
      "status - 1",
      "-status",
      "9223372036854775807 + 1",
      "status * 3",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_NO_THROW(hostkit::validate_expression(text));
    EXPECT_THROW(eval(text), hostkit::ExpressionEvaluationError);
  }
}

// Names go only through the resolver, in evaluation order, and `and`/`or`
// stop as soon as the outcome is known.
TEST(Expression, ResolvesNamesLazilyThroughTheResolver) {
  std::vector<std::string> asked;
  EXPECT_EQ(eval("count > 0 and amount > 1", &asked), ExpressionValue(false));
  EXPECT_EQ(asked, std::vector<std::string>{"count"});
  asked.clear();
  EXPECT_EQ(eval("flag or amount", &asked), ExpressionValue(true));
  EXPECT_EQ(asked, std::vector<std::string>{"flag"});
  asked.clear();
  EXPECT_EQ(eval("unknown_name == None and region", &asked), ExpressionValue("north"));
  EXPECT_EQ(asked, (std::vector<std::string>{"unknown_name", "region"}));
  // An error of the resolver passes through unchanged.
  EXPECT_THROW(hostkit::evaluate_expression("x", [](const std::string&) -> ExpressionValue {
                 throw std::out_of_range("no variables");
               }),
               std::out_of_range);
}

TEST(Expression, TruthFollowsPython) {
  for (const char* falsy : {"null", "false", "0", "0.0", "\"\"", "[]", "{}"})
    EXPECT_FALSE(hostkit::expression_truth(ExpressionValue::parse(falsy))) << falsy;
  for (const char* truthy : {"true", "-1", "0.1", "\" \"", "[0]", "{\"a\": null}"})
    EXPECT_TRUE(hostkit::expression_truth(ExpressionValue::parse(truthy))) << truthy;
}

// Reals past the range of a double are bad text, as integers past theirs are
// (the plans manager's validator answers them as a bad condition, a plan run
// logs them as an invalid condition); reals too small to represent read as
// 0.0, as Python reads them.
TEST(Expression, RealsOutsideTheRangeOfADouble) {
  const std::vector<std::string> texts = {"1e999", "-1e999", "amount < 1.5e400", "1" + std::string(400, '0') + ".0"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    try {
      hostkit::validate_expression(text);
      ADD_FAILURE() << "accepted";
    } catch (const hostkit::ExpressionError& e) {
      EXPECT_NE(std::string(e.what()).find("number out of range"), std::string::npos) << e.what();
    }
    EXPECT_THROW(eval(text), hostkit::ExpressionError);
  }
  EXPECT_EQ(eval("1e-400 == 0"), ExpressionValue(true));
  EXPECT_EQ(eval("1e-400"), ExpressionValue(0.0));
  EXPECT_EQ(eval("1e308 > 1e307"), ExpressionValue(true));
  EXPECT_NO_THROW(hostkit::validate_expression("amount < 1.7e308"));
}

}  // namespace
