// Seeding from earlier schemas, the delimit helpers and the copies that keep
// one candidate's changes away from another's.
#include <gtest/gtest.h>

#include "accounting/typed_statement.h"
#include "conversion_fixtures.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"

namespace convtest {
namespace {

// Tests the helpers that start a conversion from earlier schemas and those that keep copied lists
// apart from their sources. schema_with builds an earlier schema whose subjects and attributes sit
// in a group inside the outer list, and empty_lists supplies the six lists that seeding appends
// to. The lists are held by pointer, so some tests compare pointers as well as contents: seeding
// must write into the list it was given, while a change to a copy must not reach its source. The
// last test compares typed statements instead.
SRO_sentence_schema_class schema_with(std::vector<std::string> subjects, const std::string& command = " ") {
  SRO_sentence_schema_class s;
  ElementList group;
  for (const auto& name : subjects) group.push_back(Element(subject_record(name)));
  // Two levels deep: the outer list holds one group, and the group holds the records. With no
  // names the group is there but empty.
  s.sentence_schema_subjects = ElementList{Element(group)};
  s.sentence_schema_relations = ElementList{Element(ElementList{})};
  s.sentence_schema_objects = ElementList{};
  s.sentence_schema_attributes = ElementList{Element(ElementList{Element(attribute_record("Product", "color"))})};
  s.sentence_executable_command = command;
  return s;
}

SixElementLists empty_lists() {
  return {new_element_list(), new_element_list(), new_element_list(),
          new_element_list(), new_element_list(), new_element_list()};
}

TEST(Seeding, AppendsEveryRecordKindByKindBehindWhatTheListsHold) {
  SixElementLists lists = empty_lists();
  lists.subjects->push_back(Element(subject_record("Country")));
  const auto before = lists.subjects;
  // Country comes first, then Customer and Order, then Product and Order, which makes five. Order
  // is kept twice, as seeding doesn't merge equal records, and the two attributes are the same
  // Product color from each schema.
  std::vector<SRO_sentence_schema_class> earlier{schema_with({"Customer", "Order"}), schema_with({"Product", "Order"})};
  SixElementLists seeded = append_SRO_sentences_schemas_to_sentence_schema_entities(lists, &earlier);
  EXPECT_EQ(seeded.subjects, before);  // the very list passed in
  ASSERT_EQ(seeded.subjects->size(), 5u);
  EXPECT_EQ((*seeded.subjects)[0].entity_type()->schema_entity_type_name, "Country");
  EXPECT_EQ((*seeded.subjects)[4].entity_type()->schema_entity_type_name, "Order");
  EXPECT_EQ(seeded.attributes->size(), 2u);
  EXPECT_TRUE(seeded.objects->empty());
}

TEST(Seeding, NoSchemasOrAnEmptyListChangeNothing) {
  SixElementLists lists = empty_lists();
  EXPECT_TRUE(append_SRO_sentences_schemas_to_sentence_schema_entities(lists, nullptr).subjects->empty());
  std::vector<SRO_sentence_schema_class> none;
  EXPECT_TRUE(append_SRO_sentences_schemas_to_sentence_schema_entities(lists, &none).subjects->empty());
}

TEST(Seeding, AMissingListFails) {
  SRO_sentence_schema_class broken = schema_with({"Customer"});
  // A list that is absent throws, unlike one that is present and empty, such as the objects list
  // of schema_with.
  broken.sentence_schema_groups.reset();
  std::vector<SRO_sentence_schema_class> earlier{broken};
  EXPECT_THROW(append_SRO_sentences_schemas_to_sentence_schema_entities(empty_lists(), &earlier), std::invalid_argument);
}

TEST(DelimitHelpers, AnyExecutableCommand) {
  EXPECT_FALSE(_any_executable_command(nullptr));
  std::vector<SRO_sentence_schema_class> schemas;
  EXPECT_FALSE(_any_executable_command(&schemas));
  // None of these counts as a command: an empty text, white space with a line break, and below an
  // absent value. One real command at the end of the list is then enough.
  schemas = {schema_with({}, ""), schema_with({}, " \n "), schema_with({})};
  schemas[2].sentence_executable_command.reset();
  EXPECT_FALSE(_any_executable_command(&schemas));
  schemas.push_back(schema_with({}, "SELECT 1"));
  EXPECT_TRUE(_any_executable_command(&schemas));
}

TEST(DelimitHelpers, MainSentenceTextsAreDistinctTrimmedAndInOrder) {
  // The clause and the last record equal the first text once trimmed and add nothing, two more are
  // blank, and the fifth stays because case matters.
  SvoStructures records{sub_sentence("Sentence", {}, {}, {""}, "  only red products "),
                        sub_sentence("Clause", {}, {}, {""}, "only red products"),
                        sub_sentence("Sentence", {}, {}, {""}, ""),
                        sub_sentence("Sentence", {}, {}, {""}, "   "),
                        sub_sentence("Sentence", {}, {}, {""}, "only Red products"),
                        sub_sentence("Sentence", {}, {}, {""}, "only red products")};
  EXPECT_EQ(_main_sentence_texts(records), (std::vector<std::string>{"only red products", "only Red products"}));
  EXPECT_TRUE(_main_sentence_texts({}).empty());
}

TEST(DelimitHelpers, CopiesOfElementsAreIndependentBothWays) {
  ElementList subjects{Element(subject_record("Customer"))};
  ElementList attributes{Element(attribute_record("Product", "color"))};
  FourElementLists copies = _copy_sentence_schema_elements(subjects, {}, {}, attributes);
  // The original changes at both depths, a longer list and a new modifier in an existing record,
  // and then a record of the copy changes. A copy that still shared its records would pass the
  // size check and fail the modifier checks.
  subjects.push_back(Element(subject_record("Order")));
  subjects[0].entity_type()->schema_entity_type_modifiers->emplace_back(new_modifier_group({"big"}));
  copies.attributes->front().attribute()->schema_attribute_modifiers->emplace_back(new_modifier_group({"red"}));
  ASSERT_EQ(copies.subjects->size(), 1u);
  EXPECT_TRUE(groups_of(copies.subjects->front().entity_type()->schema_entity_type_modifiers).empty());
  EXPECT_TRUE(groups_of(attributes[0].attribute()->schema_attribute_modifiers).empty());
  // Empty input gives four empty lists, not null pointers, so the results can be dereferenced.
  FourElementLists empty = _copy_sentence_schema_elements({}, {}, {}, {});
  EXPECT_TRUE(empty.subjects->empty() && empty.objects->empty() && empty.relations->empty() && empty.attributes->empty());
}

TEST(SubSentenceCopies, KeepSharingWithinTheSentenceAndWriteBackIntoTheOriginals) {
  SvoStructures originals{sub_sentence("Sentence", {"customers"}, {"red products"})};
  // A second record of the same root part holds the very same subject list.
  SVO_sub_sentence_class second = sub_sentence("Sentence", {}, {"orders"});
  second.subjects = originals[0].subjects;
  originals.push_back(second);

  SvoStructures copies = deep_copy_sub_sentences(originals);
  EXPECT_NE(copies[0].subjects, originals[0].subjects);
  EXPECT_EQ(copies[0].subjects, copies[1].subjects);  // shared among the copies as among the originals
  copies[0].objects->at(0) = "red";
  copies[0].objects->push_back("products");
  copies[0].subjects->push_back("clients");
  EXPECT_EQ(*originals[0].objects, (std::vector<std::string>{"red products"}));

  write_back_sub_sentence_terms(copies, originals);
  EXPECT_EQ(*originals[0].objects, (std::vector<std::string>{"red", "products"}));
  // The term customers is listed once: both records hold the same subject list, so the write-back
  // has to replace its contents; appending would repeat the terms.
  EXPECT_EQ(*originals[1].subjects, (std::vector<std::string>{"customers", "clients"}));
  EXPECT_EQ(originals[0].subjects, originals[1].subjects);
}

// "Which kilns were never fired? Give their names.": the follow-up's
// statement, seeded with the earlier sentence's elements, must keep the
// records the earlier one kept by a construct (rows that must not exist, a
// row limit); a condition on a value travels with its element and is the
// composer's to keep.
TEST(Seeding, AFollowUpKeepsWhatTheEarlierStatementKeptItsRecordsBy) {
  // The cases keep raw pointers into this string, so it must outlive them.
  const std::string never =
      R"q(SELECT "kiln"."kiln_id" FROM "kiln" WHERE NOT EXISTS (SELECT 1 FROM "firing" WHERE "firing"."kiln_id" = "kiln"."kiln_id"))q";
  struct Case {
    const char* earlier;
    const char* follow_up;
    bool dropped;
  } cases[] = {
      {never.c_str(), R"q(SELECT "kiln"."kiln_name" FROM "kiln")q", true},
      {never.c_str(),
       R"q(SELECT "kiln"."kiln_name" FROM "kiln" WHERE NOT EXISTS (SELECT 1 FROM "firing" WHERE "firing"."kiln_id" = "kiln"."kiln_id"))q",
       false},
      {R"q(SELECT "kiln"."kiln_id" FROM "kiln" ORDER BY "kiln"."heat" DESC LIMIT 1)q",
       R"q(SELECT "kiln"."kiln_name" FROM "kiln" ORDER BY "kiln"."heat" DESC)q", true},
      {R"q(SELECT "kiln"."kiln_id" FROM "kiln" WHERE "kiln"."heat" > 900)q",
       R"q(SELECT "kiln"."kiln_name" FROM "kiln")q", false},
  };
  // Losing NOT EXISTS is reported and repeating it is not; losing LIMIT 1 is reported even though
  // the ordering stays; losing the heat > 900 condition isn't.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.follow_up);
    ConversionState state;
    state.seed_statements = {accountingtest::typed_statement(c.earlier)};
    SRO_sentence_schema_class follow_up;
    follow_up.sentence_typed_query = accountingtest::typed_statement(c.follow_up);
    EXPECT_EQ(!earlier_conditions_dropped(state, {follow_up}).empty(), c.dropped);
  }
  // With no seed statements and no typed query there is nothing to compare, and the answer is
  // empty.
  EXPECT_TRUE(earlier_conditions_dropped(ConversionState{}, {SRO_sentence_schema_class{}}).empty());
}

}  // namespace
}  // namespace convtest
