// Apply options: recognising them, removing the option's object from the
// apply sentence, and removing the option from a copy of the previous
// sentence's schemas (which keeps shared records shared, and leaves the
// previous schemas alone).
#include <gtest/gtest.h>

#include "modules/nlp/answering/ask_answerer/native_step/action_determination.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/query_refiner/apply_options.h"

namespace {

using namespace zembrota::query_refiner;
namespace sqb = zembrota::sro_query_builder;
using sqb::ModifierItem;
using sqb::ModifierList;
using sqb::ModifierListPtr;

sqb::SynonymsTable vocabulary() {
  return std::make_shared<const zembrota::Frame>(zembrota::schema_loader::parse_synonyms_csv(
      "term,synonym,keyword_type,interpretation\n"
      "apply,apply,action_to_execute,\napply_order,order,action_to_execute,\napply_order,sort,action_to_execute,\n"
      "apply_group,group,action_to_execute,\napply_filter,filter,action_to_execute,\nquery,list,action_to_execute,\n"
      "apply_order,order,object_modifier,\napply_group,grouping,object_modifier,\napply_filter,filters,object_modifier,\n"
      "top,top,limit_operand,\ndescending,descending,order_type,\ndescending,highest,order_type,\n"
      "sum,sum,attribute_aggregate_modifier,\n"));
}

TEST(ApplyRecognition, ActionsAndKeywords) {
  for (const char* yes : {"apply_order", "apply_group", "apply_filter"}) EXPECT_TRUE(is_apply_option_action(yes)) << yes;
  for (const char* no : {"apply", "query", "", "Apply_order"}) EXPECT_FALSE(is_apply_option_action(no)) << no;
  EXPECT_EQ(apply_option_of("apply_group"), std::optional<std::string>("group"));

  struct Case {
    std::vector<std::string> keywords;
    std::optional<std::string> action;
  };
  for (const auto& c : std::vector<Case>{{{}, std::nullopt},
                                         {{"", "  "}, std::nullopt},
                                         {{"query", "sum apply_filter"}, "apply_filter"},
                                         {{"apply_group apply_order"}, "apply_group"},
                                         {{"apply_order", "apply_group"}, "apply_order"},
                                         {{"sum\t\tapply_group"}, "apply_group"}})
    EXPECT_EQ(apply_action_named_by(c.keywords), c.action);

  const auto words = vocabulary();
  EXPECT_TRUE(_is_keyword("TOP", {"limit_operand"}, "en", words));
  EXPECT_FALSE(_is_keyword("5", {"limit_operand"}, "en", words));
  EXPECT_FALSE(_is_keyword("top", {"order_type"}, "en", words));
  EXPECT_TRUE(is_apply_verb("Apply", "en", words));
  EXPECT_FALSE(is_apply_verb(std::nullopt, "en", words));
  EXPECT_FALSE(is_apply_verb("order", "en", words));

  struct Verb {
    std::string verb;
    std::vector<std::string> objects;
    std::string action;
  };
  for (const auto& c : std::vector<Verb>{{"order", {"total"}, "apply_order"},
                                         {"Filter", {}, "apply_filter"},
                                         {"apply", {"order", "hire_date"}, "apply_order"},
                                         {"apply", {"grouping"}, "apply_group"},
                                         {"apply", {"nothing"}, "query"},
                                         {"list", {}, "query"},
                                         {"ponder", {}, "query"}})
    EXPECT_EQ(zembrota::ask_answerer::determine_action_to_execute(c.verb, c.objects, {}, "en", words).action_to_execute,
              c.action)
        << c.verb;
}

zembrota::svo_reader::SVO_sub_sentence_class apply_sentence(std::size_t tokens) {
  using namespace zembrota::svo_reader;
  return SVO_sub_sentence_class(SvoFields{
      .type = "Sentence",
      .subjects = new_list<std::string>({"you"}),
      .object_tokens = new_list<langpipe::Token>(std::vector<langpipe::Token>(tokens)),
      .objects = new_list<std::string>({"order", "initial_cost"}),
      .object_modifiers = std::make_shared<ModifierEntries>(ModifierEntries{{{"the"}}, {{"of"}}}),
  });
}

TEST(ApplyRemoval, OptionObjectsLeaveACopy) {
  const auto words = vocabulary();
  const auto given = apply_sentence(2);
  const auto copy = without_option_objects(given, "apply_order", "en", words);
  EXPECT_EQ(*copy.objects, std::vector<std::string>{"initial_cost"});
  EXPECT_EQ(copy.object_tokens->size(), 1u);
  EXPECT_EQ(*copy.object_modifiers, (zembrota::svo_reader::ModifierEntries{{{"of"}}}));
  EXPECT_EQ(given.objects->size(), 2u);  // the given lists are never changed
  EXPECT_EQ(copy.subjects, given.subjects);  // unchanged fields stay shared

  EXPECT_EQ(without_option_objects(given, "apply_group", "en", words).objects->size(), 2u);

  const auto uneven = apply_sentence(3);
  const auto uneven_copy = without_option_objects(uneven, "apply_order", "en", words);
  EXPECT_EQ(uneven_copy.object_tokens, uneven.object_tokens);  // not parallel: left as it was
  EXPECT_EQ(uneven_copy.object_modifiers->size(), 1u);
}

ModifierListPtr groups(std::vector<ModifierItem> items) { return std::make_shared<ModifierList>(std::move(items)); }

std::string repr(const ModifierListPtr& list) { return sqb::modifier_list_repr(list); }

TEST(ApplyRemoval, ModifierGroupsKeptPerAction) {
  const auto words = vocabulary();
  const ModifierListPtr top = sqb::new_modifier_group({"top", "5"});
  const ModifierListPtr given = groups({top, sqb::new_modifier_group({"descending"}), ModifierItem("highest"),
                                        sqb::new_modifier_group({"sum"}), sqb::new_modifier_group({"higher", "than", "1"})});
  const auto order = _modifier_groups_without(given, "apply_order", "en", words);
  EXPECT_EQ(repr(order), "[['top', '5'], ['sum'], ['higher', 'than', '1']]");
  EXPECT_EQ(order->front().group(), top);  // a kept group is the given group itself
  const auto filter = _modifier_groups_without(given, "apply_filter", "en", words);
  EXPECT_EQ(repr(filter), "[['top', '5'], ['descending'], ['highest'], ['sum']]");
  EXPECT_EQ(repr(_modifier_groups_without(groups({}), "apply_order", "en", words)), "[]");
  EXPECT_EQ(repr(_modifier_groups_without(groups({sqb::new_modifier_group({"descending"})}), "apply_order", "en", words)),
            "[]");
}

// A previous sentence ordered by an attribute with a filter on it: the order
// element and the attribute record hold one modifier list, as the
// conversion leaves them.
std::vector<sqb::SRO_sentence_schema_class> previous_schemas() {
  sqb::schema_attribute_class amount;
  amount.schema_attribute_name = "total_amount";
  amount.schema_attribute_modifiers = groups({sqb::new_modifier_group({"higher", "than", "100"}),
                                              sqb::new_modifier_group({"descending"}), sqb::new_modifier_group({"top", "5"})});
  sqb::schema_subject_entity_type_class order;
  order.schema_entity_type_name = "Order";
  sqb::SRO_sentence_schema_class schema;
  schema.sentence_schema_subjects = sqb::ElementList{sqb::Element(sqb::ElementList{order})};
  schema.sentence_schema_attributes = sqb::ElementList{sqb::Element(sqb::ElementList{amount})};
  schema.sentence_schema_orders = sqb::ElementList{sqb::ElementList{amount}, sqb::ElementList{}};
  schema.sentence_schema_groups = sqb::ElementList{sqb::Element(sqb::ElementList{order})};
  schema.sentence_executable_command = "SELECT ...";
  return {schema};
}

const sqb::schema_attribute_class& first_attribute(const std::optional<sqb::ElementList>& lists) {
  return *lists->front().items()->front().attribute();
}

TEST(ApplyRemoval, PreviousSchemasLoseTheOptionInACopy) {
  const auto words = vocabulary();
  const auto given = previous_schemas();
  const std::string before = given[0].sentence_schema_attributes->front().str();

  auto filtered = previous_SRO_schemas_without_option(given, "apply_filter", "en", words);
  const auto& attribute = first_attribute(filtered[0].sentence_schema_attributes);
  const auto& ordered = first_attribute(filtered[0].sentence_schema_orders);
  EXPECT_EQ(repr(attribute.schema_attribute_modifiers), "[['descending'], ['top', '5']]");
  // The order element and its attribute record are still one list.
  EXPECT_EQ(ordered.schema_attribute_modifiers, attribute.schema_attribute_modifiers);
  EXPECT_EQ(filtered[0].sentence_schema_orders->size(), 2u);
  EXPECT_EQ(filtered[0].sentence_executable_command, given[0].sentence_executable_command);
  // Nothing reachable from the previous schemas changed, now or later.
  attribute.schema_attribute_modifiers->clear();
  EXPECT_EQ(given[0].sentence_schema_attributes->front().str(), before);

  auto reordered = previous_SRO_schemas_without_option(given, "apply_order", "en", words);
  EXPECT_TRUE(reordered[0].sentence_schema_orders->at(0).items()->empty());
  EXPECT_EQ(reordered[0].sentence_schema_orders->size(), 2u);
  EXPECT_EQ(repr(first_attribute(reordered[0].sentence_schema_attributes).schema_attribute_modifiers),
            "[['higher', 'than', '100'], ['top', '5']]");
  EXPECT_EQ(reordered[0].sentence_schema_groups->at(0).items()->size(), 1u);

  auto regrouped = previous_SRO_schemas_without_option(given, "apply_group", "en", words);
  EXPECT_TRUE(regrouped[0].sentence_schema_groups->at(0).items()->empty());
  EXPECT_EQ(repr(first_attribute(regrouped[0].sentence_schema_attributes).schema_attribute_modifiers),
            repr(first_attribute(given[0].sentence_schema_attributes).schema_attribute_modifiers));
  EXPECT_TRUE(previous_SRO_schemas_without_option({}, "apply_order", "en", words).empty());
}

TEST(ApplyRemoval, SchemasReadFromStoredJsonAreRelinked) {
  auto stored = sqb::SRO_sentence_schema_class::from_json_str(previous_schemas()[0].to_json_str());
  std::vector<sqb::SRO_sentence_schema_class> schemas = {stored};
  EXPECT_NE(first_attribute(schemas[0].sentence_schema_orders).schema_attribute_modifiers,
            first_attribute(schemas[0].sentence_schema_attributes).schema_attribute_modifiers);
  relink_shared_modifiers(schemas);
  EXPECT_EQ(first_attribute(schemas[0].sentence_schema_orders).schema_attribute_modifiers,
            first_attribute(schemas[0].sentence_schema_attributes).schema_attribute_modifiers);
  auto filtered = previous_SRO_schemas_without_option(schemas, "apply_filter", "en", vocabulary());
  EXPECT_EQ(repr(first_attribute(filtered[0].sentence_schema_orders).schema_attribute_modifiers),
            "[['descending'], ['top', '5']]");
}

}  // namespace
