// Schema metadata lookups, the populated-schema test, main-attribute name
// normalisation, the merge of duplicate attributes, and the module's shared
// constants.
#include <gtest/gtest.h>

#include "modules/nlp/native_road/sro_query_builder/module_state.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"

namespace {

using namespace zembrota::sro_query_builder;
using zembrota::Frame;
using zembrota::compat::PyValue;
using hostkit::Value;

// Small hand-built frames serve as the schema, and most lookup tests compare row labels, which
// shows exactly which rows were picked and in what order. The builders return a new frame on each
// call, so a test can drop a column or append a row without affecting another. The later tests
// need no frames: they feed cells to the name normaliser, merge attribute records that hold their
// modifier lists by shared pointer, and pin the constants.
Frame attributes() {
  return Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ATTRIBUTE_TYPE_NAME", "CONSTRAINT_VALUE"},
                          {{"Product", "name", "VARCHAR(255)", "[\"a\"]"},
                           {"Customer", "name", "NUMERIC(10, 2)", "[\"b\"]"},
                           {"Customer", "name", "TEXT", "[\"c\"]"},
                           {"Customer", "Code", "DATE", "[]"}});
}

// The text "7" and the number 7 have separate rows, 2 and 3, so a lookup that confused the two
// kinds would show up in the labels.
Frame entity_types() {
  return Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_DB_NAME"},
                          {{"Customer", "customer"}, {"Product", "product"}, {"7", "seven"}, {Value(7), "number"}});
}

// The last row holds real "*" cells, which lets a test tell a star passed as an argument from a
// star stored in the data.
Frame relations() {
  return Frame::from_rows({"SUBJECT_ENTITY_TYPE_NAME", "ENTITY_RELATION_NAME", "OBJECT_ENTITY_TYPE_NAME"},
                          {{"Order", "customer", "Customer"},
                           {"Invoice", "customer", "Customer"},
                           {"Order", "lines", "OrderLine"},
                           {"*", "*", "*"}});
}

// The labels come from the frame's index, so a filtered result still carries the row numbers of
// the frame it was taken from, counted from 0.
std::vector<std::string> labels_of(const Frame& f) {
  std::vector<std::string> out;
  for (const Value& v : f.index()) out.push_back(v.to_text());
  return out;
}

// The subject is the same in every record, so two records differ only in what the caller passes.
// The modifier list is held by pointer: a caller that keeps a copy of the pointer sees later
// changes to the list.
schema_attribute_class attr(std::string name, std::string var, ModifierListPtr modifiers, std::string label = "L") {
  return {.schema_attribute_name = std::move(name), .schema_attribute_var_name = std::move(var),
          .schema_attribute_label = std::move(label), .schema_attribute_subject_name = "S",
          .schema_attribute_subject_var_name = "S", .schema_attribute_modifiers = std::move(modifiers)};
}

// ---------------------------------------------------------------- lookups

TEST(SchemaLookups, AttributeInfoTakesTheFirstTypeAndEveryConstraint) {
  const AttributeInfo product = get_attribute_info(Value("name"), Value("Product"), attributes());
  // The length is cut off: "VARCHAR(255)" gives "VARCHAR".
  EXPECT_EQ(product.attribute_type, "VARCHAR");
  EXPECT_EQ(product.constraint_value_array, std::vector<Value>{"[\"a\"]"});

  // Two rows match here. The type comes from the first, so TEXT is ignored, while the constraints
  // of both are kept in row order.
  const AttributeInfo customer = get_attribute_info(Value("name"), Value("Customer"), attributes());
  EXPECT_EQ(customer.attribute_type, "NUMERIC");
  EXPECT_EQ(customer.constraint_value_array, (std::vector<Value>{"[\"b\"]", "[\"c\"]"}));

  // No case-insensitive pass; a missing type column leaves only the type empty.
  EXPECT_EQ(get_attribute_info(Value("code"), Value("Customer"), attributes()).constraint_value_array.size(), 0u);
  Frame untyped = attributes();
  untyped.drop_column("ATTRIBUTE_TYPE_NAME");
  const AttributeInfo info = get_attribute_info(Value("Code"), Value("Customer"), untyped);
  EXPECT_EQ(info.attribute_type, "");
  EXPECT_EQ(info.constraint_value_array, std::vector<Value>{"[]"});
  // The constraint column is required, unlike the type column: without it the lookup throws.
  Frame without_constraints = attributes();
  without_constraints.drop_column("CONSTRAINT_VALUE");
  EXPECT_THROW(get_attribute_info(Value("name"), Value("Product"), without_constraints), std::out_of_range);
}

TEST(SchemaLookups, EntityTypesFallBackToLowerCaseOnlyForTextNames) {
  // No name equals "customer" exactly, so the lower-case comparison finds "Customer" in row 0.
  EXPECT_EQ(labels_of(obtain_entity_type_metadata(Value("customer"), entity_types())), std::vector<std::string>{"0"});
  Frame both = entity_types();
  // The new row gets label 4. It matches exactly, so the fallback is not used and row 0 stays out
  // of the result.
  both.append_row({"customer", "lower"});
  EXPECT_EQ(labels_of(obtain_entity_type_metadata(Value("customer"), both)), std::vector<std::string>{"4"});
  // A number matches only the numeric cell in row 3, not the text "7" in row 2.
  EXPECT_EQ(labels_of(obtain_entity_type_metadata(Value(7), entity_types())), std::vector<std::string>{"3"});
  EXPECT_TRUE(labels_of(obtain_entity_type_metadata(Value("unknown"), entity_types())).empty());
}

TEST(SchemaLookups, AttributesFallBackToLowerCaseWhenBothNamesAreText) {
  EXPECT_EQ(labels_of(obtain_entity_attribute_metadata(Value("customer"), Value("CODE"), attributes())),
            std::vector<std::string>{"3"});
  // With a null attribute name there is no lower-case pass, and "customer" has no exact match, so
  // nothing is found.
  EXPECT_TRUE(labels_of(obtain_entity_attribute_metadata(Value("customer"), Value(), attributes())).empty());
}

TEST(SchemaLookups, RelationArgumentsStarActAsWildcards) {
  EXPECT_EQ(labels_of(obtain_relation_metadata(Value("customer"), relations())), (std::vector<std::string>{"0", "1"}));
  // The arguments after the frame are the subject and then the object. The first argument is the
  // relation name, and a star there leaves it open, so both Order rows come back.
  EXPECT_EQ(labels_of(obtain_relation_metadata(Value("*"), relations(), Value("Order"))),
            (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(obtain_relation_metadata(Value("*"), relations()).rows(), 4u);
  // A "*" cell is an ordinary value.
  EXPECT_EQ(labels_of(obtain_relation_metadata(Value("*"), relations(), Value("*"), Value("Customer"))),
            (std::vector<std::string>{"0", "1"}));
}

TEST(SchemaLookups, PopulatedMeansSubjectsObjectsOrAttributes) {
  EXPECT_FALSE(identify_a_populated_SRO_sentence_schema({}));
  SRO_sentence_schema_class with_attribute;
  // The subject list holds only an empty inner list, so it is the attribute that makes this schema
  // count as populated.
  with_attribute.sentence_schema_subjects = ElementList{Element(ElementList{})};
  with_attribute.sentence_schema_attributes = ElementList{Element(ElementList{attr("a", "A", nullptr)})};
  EXPECT_TRUE(identify_a_populated_SRO_sentence_schema({with_attribute}));

  SRO_sentence_schema_class only_relations;
  // A relation and an ordering are both filled in here, yet neither counts.
  only_relations.sentence_schema_relations =
      ElementList{Element(ElementList{schema_relation_class{"A", "A", "A", "r", "r", "B", "B", "B"}})};
  only_relations.sentence_schema_orders = ElementList{Element(ElementList{attr("a", "A", nullptr)})};
  EXPECT_FALSE(identify_a_populated_SRO_sentence_schema({only_relations}));
  // One populated schema in the list is enough, even after an unpopulated one.
  EXPECT_TRUE(identify_a_populated_SRO_sentence_schema({only_relations, with_attribute}));
}

// ---------------------------------------------------------------- main-attribute names

TEST(MainAttributeNames, EveryCellShapeGivesAFlatListOfNames) {
  struct Case {
    PyValue raw;
    std::vector<std::string> names;
  };
  // Text that reads as a quoted list is unpacked, its items trimmed and empty ones dropped: "['a',
  // ' b ', '']" gives a and b. Text such as "[a, b]", with bare words, stays one name. A lone None
  // gives no names, but beside another item it becomes the text "None". A list that is the only
  // item is opened up, while one with neighbours is kept as its printed text.
  const std::vector<Case> cases = {
      {PyValue::none(), {}},
      {PyValue::str(""), {}},
      {PyValue::str("   "), {}},
      {PyValue::str("  name  "), {"name"}},
      {PyValue::str("['a', ' b ', '']"), {"a", "b"}},
      {PyValue::str("[\"customer_name\"]"), {"customer_name"}},
      {PyValue::str("[a, b]"), {"[a, b]"}},
      {PyValue::str("[a, b"), {"[a, b"}},
      {PyValue::str("a, b"), {"a, b"}},
      {PyValue::list({PyValue::list({PyValue::str("x"), PyValue::str("y")})}), {"x", "y"}},
      {PyValue::list({PyValue::none()}), {}},
      {PyValue::list({PyValue::str("x"), PyValue::none()}), {"x", "None"}},
      {PyValue::list({PyValue::integer(1), PyValue::real(2.5)}), {"1", "2.5"}},
      {PyValue::str("[['a', 'b'], 'c']"), {"['a', 'b']", "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(_normalize_attribute_name_list(c.raw), c.names) << zembrota::compat::py_repr(c.raw);

  EXPECT_EQ(_normalize_attribute_name_list(std::vector<Value>{}), std::vector<std::string>{});
  EXPECT_EQ(_normalize_attribute_name_list(std::vector<Value>{Value()}), std::vector<std::string>{});
  // A single text cell inside a vector is also unpacked, so a list stored as text in a frame
  // column gives separate names.
  EXPECT_EQ(_normalize_attribute_name_list(std::vector<Value>{Value("[\"a\", \"b\"]")}),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(_normalize_attribute_name_list(Value(3)), std::vector<std::string>{"3"});
}

// ---------------------------------------------------------------- merging attributes

TEST(AttributeMerge, CombinesTheWordsOfEveryMentionIntoTheFirstRecord) {
  auto first_groups = new_modifier_list({{"larger", "than", "5"}});
  // This copies the pointer, not the list, so both names refer to one object.
  auto held_elsewhere = first_groups;  // e.g. the sub-sentence element's list
  // Records are merged when the name and variable name agree: the first, third and fifth here.
  // "price" with variable P2 stays separate.
  std::vector<schema_attribute_class> input = {
      attr("price", "P", first_groups, "first label"), attr("qty", "Q", new_modifier_list({{"x"}})),
      attr("price", "P", new_modifier_list({{"10"}}), "second label"), attr("price", "P2", new_modifier_list({{"y"}})),
      attr("price", "P", new_modifier_list({{"10"}, {"again"}}))};
  const auto merged = deduplicate_schema_attributes_and_combine_their_modifiers(input);

  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged[0].schema_attribute_label, "first label");
  // All groups are flattened into one, in order of mention, and repeated words are kept, so "10"
  // appears twice.
  EXPECT_EQ(modifier_list_repr(merged[0].schema_attribute_modifiers), "[['larger', 'than', '5', '10', '10', 'again']]");
  EXPECT_EQ(merged[1].schema_attribute_var_name, "Q");
  EXPECT_EQ(modifier_list_repr(merged[1].schema_attribute_modifiers), "[['x']]");  // untouched
  EXPECT_EQ(merged[2].schema_attribute_var_name, "P2");
  // The first input record carries the result; the list it held before was extended in place.
  EXPECT_EQ(input[0].schema_attribute_modifiers, merged[0].schema_attribute_modifiers);
  // Only the second mention's group reached the old list. By the third, the record held a new
  // combined list, so code sharing the old pointer never sees "again".
  EXPECT_EQ(modifier_list_repr(held_elsewhere), "[['larger', 'than', '5'], ['10']]");
  std::vector<schema_attribute_class> none;
  EXPECT_TRUE(deduplicate_schema_attributes_and_combine_their_modifiers(none).empty());
}

TEST(AttributeMerge, BareWordsJoinTheCombinedGroup) {
  // A modifier list may mix bare words with groups; merging puts both into the one group, in their
  // original order.
  auto loose = std::make_shared<ModifierList>(ModifierList{ModifierItem("bare"), ModifierItem(new_modifier_group({"g"}))});
  std::vector<schema_attribute_class> input = {attr("a", "A", loose), attr("a", "A", new_modifier_list({{"x"}}))};
  const auto merged = deduplicate_schema_attributes_and_combine_their_modifiers(input);
  EXPECT_EQ(modifier_list_repr(merged[0].schema_attribute_modifiers), "[['bare', 'g', 'x']]");
}

// ---------------------------------------------------------------- shared constants

TEST(ModuleConstants, ReservedWordsStructuralTypesAndTheRoundedAggregate) {
  // The exact count means that adding or removing a reserved word fails here until the number is
  // updated too.
  EXPECT_EQ(_SQL_RESERVED_WORDS().size(), 91u);
  // The word keeps its own case inside the quotes, so "Order" does not become "order".
  for (const char* word : {"user", "Order", "group", "date", "key", "values"})
    EXPECT_EQ(_quote_sql_identifier_if_reserved(word), "\"" + std::string(word) + "\"") << word;
  for (const char* word : {"name", "type", "count", "status", "year", "amount"})
    EXPECT_EQ(_quote_sql_identifier_if_reserved(word), word) << word;

  const auto& types = STRUCTURAL_KEYWORD_TYPES();
  EXPECT_EQ(types.size(), 12u);
  EXPECT_NE(std::find(types.begin(), types.end(), "possessive_pronoun"), types.end());
  EXPECT_NE(std::find(types.begin(), types.end(), "distinct_modifier"), types.end());
  EXPECT_NE(std::find(types.begin(), types.end(), "limit_operand"), types.end());
  // These two types must stay out of the list, and the size check above catches any other
  // addition.
  EXPECT_EQ(std::find(types.begin(), types.end(), "entity_type"), types.end());
  EXPECT_EQ(std::find(types.begin(), types.end(), "colloquial_term"), types.end());

  // The prefix and suffix only work as a pair: the suffix supplies the cast's type and the number
  // of decimals, and closes the brackets that the prefix opens.
  EXPECT_EQ(std::string(ROUNDED_AGGREGATE_PREFIX) + "AVG(price)" + std::string(ROUNDED_AGGREGATE_SUFFIX),
            "ROUND(CAST(AVG(price) AS DECIMAL(38, 10)), 2)");
}

}  // namespace
