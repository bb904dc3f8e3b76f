// The literal values a "perform" sentence hands to plans and tool chains:
// the modifiers of its attributes that hold no comparison or conjunction
// word of the locale, each whole and unchanged.
#include <gtest/gtest.h>

#include "modules/nlp/nlp_chat_logic/action_executor/perform_action.h"
#include "modules/nlp/platform/frame.h"

namespace {

using zembrota::Frame;
using zembrota::action_executor::obtain_attribute_values_from_modifiers;

std::shared_ptr<const Frame> operand_synonyms() {
  return std::make_shared<const Frame>(Frame::from_rows(
      {"term", "synonym", "keyword_type", "interpretation"},
      {{">", "greater than", "comparison_operand", ""},
       {"and", "and", "conjunction_operand", ""},
       {"or", "or", "conjunction_operand", ""},
       {"query", "show", "action_to_execute", ""}}));
}

TEST(PerformValues, ModifiersWithoutOperandWordsAreValues) {
  struct Case {
    const char* name;
    std::vector<std::string> modifiers;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"a value of two words", {"blue chair"}, {"blue chair"}},
      {"a comparison", {"greater than"}, {}},
      {"a comparison with a number, left out whole", {"greater than 5"}, {}},
      {"values joined by a conjunction", {"north and east"}, {}},
      {"blank modifiers", {"", "   "}, {}},
      {"spacing and case kept", {"Big  Box"}, {"Big  Box"}},
      {"a keyword of another type is a value", {"show"}, {"show"}},
      {"repeats kept in place", {"x", "or", "x"}, {"x", "x"}},
  };
  const auto synonyms = operand_synonyms();
  for (const auto& c : cases) EXPECT_EQ(obtain_attribute_values_from_modifiers(c.modifiers, "en", synonyms), c.values) << c.name;
  // No vocabulary: no keyword is known.
  EXPECT_EQ(obtain_attribute_values_from_modifiers({"greater than", " "}, "en", nullptr), std::vector<std::string>{"greater than"});
}

}  // namespace
