// The matcher with the vocabularies packaged with the module (the templates
// the host starts from), over the demo company's schema.
#include <gtest/gtest.h>

#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_value_synonyms.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "sro_fixtures.h"

namespace {

using namespace zembrota::sro_query_builder;

// The tests read a vocabulary table with packaged(), then pass it with the demo schema to the
// matcher, and an unmatched term shows up as the name " ". One test splits a whole sentence into
// keywords instead, and the last one matches against a table extended with attribute values. Each
// test loads its own table, so the tests can run in any order.
class PackagedVocabulary : public ::testing::Test {
 protected:
  SynonymsTable packaged(const std::string& locale) {
    // A working folder without a host copy, so the packaged template is read.
    testsupport::ScopedCwd cwd(dir.path());
    // ADD_FAILURE records the failure without leaving the function, because the fatal gtest macros
    // can't be used in a function that returns a value. The test therefore goes on with whatever
    // table came back, even a null one.
    auto table = zembrota::schema_loader::initialize_synonyms(locale, nullptr, {.cache_synonyms = false});
    if (!table || table->rows() == 0) ADD_FAILURE() << "no packaged vocabulary for " << locale;
    return table;
  }
  std::string entity_of(const std::string& locale, const std::string& term, const SynonymsTable& table) {
    const auto schema = srotest::demo_schema(locale);
    // The schema lives only until this function returns, so the name is copied out as a string
    // rather than handed back as a reference into the match.
    return entity_type_fields(determine_SO_entity_type_in_schema(term, new_modifier_list(), &schema->entity_types,
                                                                 "Object", 85, table)
                                  .record)
        .schema_entity_type_name;
  }

  srotest::QuietLog quiet;
  // gtest builds a new fixture object for each test, so each one starts with its own folder.
  testsupport::TempDir dir;
};

TEST_F(PackagedVocabulary, EntityTypesByTheirEverydayNames) {
  const auto en = packaged("en");
  EXPECT_EQ(entity_of("en", "towns", en), "City");
  EXPECT_EQ(entity_of("en", "product families", en), "Category");
  EXPECT_EQ(entity_of("en", "clients", en), "Customer");
  EXPECT_EQ(entity_of("en", "giraffes", en), " ");
  const auto es = packaged("es");
  EXPECT_EQ(entity_of("es", "familias de productos", es), "Category");
  EXPECT_EQ(entity_of("es", "trabajadores", es), "Employee");
  EXPECT_EQ(entity_of("es", "jirafas", es), " ");
}

TEST_F(PackagedVocabulary, KeywordsOfAnAsk) {
  const auto en = packaged("en");
  // Only two keyword types are asked for, so "show" becomes "query" and "average" becomes "avg".
  // The word "clients" stays among the non-keywords, although the same table matches it to
  // Customer, and the remaining words keep their sentence order.
  const auto found = identify_keywords("en", "show the average credit limit of clients",
                                       {.include_keyword_types = {"action_to_execute", "attribute_aggregate_modifier"},
                                        .synonyms_df = en});
  EXPECT_EQ(found.keywords, "query avg");
  EXPECT_EQ(found.non_keywords, (std::vector<std::string>{"the", "credit", "limit", "of", "clients"}));
}

TEST_F(PackagedVocabulary, AttributeSynonymsAndValueSynonyms) {
  srotest::DemoDatabase database;
  const auto en = packaged("en");
  const auto schema = srotest::demo_schema("en");
  const auto m = determine_attribute_in_schema(" ", "market segment", 0, nullptr, &schema->entity_attributes, nullptr,
                                               nullptr, en);
  // An ASSERT, not an EXPECT, because the next line reads element 0 and an empty result has none.
  ASSERT_EQ(m.schema_attributes.size(), 1u);
  EXPECT_EQ(m.schema_attributes[0].schema_attribute_name, "segment");

  const AttributeTable attributes(schema, &schema->entity_attributes);
  const auto augmented = augment_synonyms_with_attribute_value_synonyms(en, &schema->entity_types, attributes, "en");
  // This call takes the augmented table, not the packaged one. The term is lower case, but the
  // modifier comes back as "Wholesale", so the match yields both the entity type and the value to
  // filter on.
  const auto wholesale = determine_SO_entity_type_in_schema("wholesale", new_modifier_list(), &schema->entity_types,
                                                            "Object", 85, augmented.synonyms_df);
  EXPECT_EQ(entity_type_fields(wholesale.record).schema_entity_type_name, "Customer");
  EXPECT_EQ(modifier_list_repr(entity_type_fields(wholesale.record).schema_entity_type_modifiers), "[['Wholesale']]");
}

}  // namespace
