// The literal values a "perform" sentence hands to plans and tool chains:
// the modifiers of its attributes that hold no comparison or conjunction
// word of the locale, each whole and unchanged.
#include <gtest/gtest.h>

#include "modules/nlp/answering/action_executor/perform_action.h"
#include "modules/nlp/platform/frame.h"
#include "support/log_capture.h"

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

// An attribute whose subject is no entity type of the schema is skipped, and
// the log says which entity types there are; one without a name or subject
// is skipped too; the others give their values.
TEST(PerformValues, AttributesOutsideTheSchemaAreSkippedAndTheTypesListed) {
  namespace sqb = zembrota::sro_query_builder;
  const auto attribute = [](std::string name, std::string subject, std::vector<std::string> words) {
    sqb::schema_attribute_class a{.schema_attribute_name = std::move(name), .schema_attribute_subject_name = std::move(subject)};
    a.schema_attribute_modifiers = sqb::new_modifier_list({words});
    return a;
  };
  sqb::SRO_sentence_schema_class schema;
  schema.sentence_schema_attributes = sqb::ElementList{
      sqb::ElementList{attribute("status", "invoice", {"open"}), attribute("", "invoice", {"x"})},
      sqb::ElementList{attribute("region", "warehouse", {"north"})}};
  const auto types = std::make_shared<const Frame>(
      Frame::from_rows({"ENTITY_TYPE_NAME"}, {{hostkit::Value(std::string("invoice"))}, {hostkit::Value(std::string("customer"))}}));
  testsupport::LogCapture log;
  const auto values = zembrota::action_executor::perform_attribute_values({schema}, "en", nullptr, types, "ORM SQL");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0]["schema_attribute_name"], "status");
  EXPECT_EQ(values[0]["schema_attribute_value"], nlohmann::ordered_json::array({"open"}));
  EXPECT_EQ(log.count("Skipping unresolved schema attribute (no schema name/subject) in perform-type command:"), 1u);
  EXPECT_TRUE(log.contains("Skipping schema attribute whose subject is not in schema_entity_types: warehouse "
                           "| available entity types: ['invoice', 'customer'] | executable_command_type: ORM SQL"))
      << log.text();
}

}  // namespace
