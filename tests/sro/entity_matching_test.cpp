// Entity-type matching: the order of the tiers, what each tier reads of the
// synonyms table, the attribute-value injection and the record it builds.
#include <gtest/gtest.h>

#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "sro_fixtures.h"

namespace {

using namespace zembrota::sro_query_builder;
using zembrota::Frame;
using hostkit::Value;

Frame entity_types() {
  return Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"}, {{"Encounter", "Consulta"},
                                                                            {"Practitioner", "Profesional"},
                                                                            {"Patient", "Encounter"},
                                                                            {"Medication", "Medicamento"}});
}

// A synonyms table as the attribute-value synonyms leave it: hand-written rows
// first, then rows derived from the values of Encounter.type.
SynonymsTable augmented() {
  Frame table = Frame::from_rows({"term", "synonym", "keyword_type", "interpretation", "source_attribute"},
                                 {{"Practitioner", "doctor", "entity_type", "", Value()},
                                  {"Patient", "doctor", "entity_type", "", Value()},
                                  {"Medication", "drugs", "", "", Value()},
                                  {"Practitioner", "medic", "attribute", "", Value()},
                                  {"Encounter", "Appointment", "entity_type", Value(), "type"},
                                  {"Encounter", "Surgery", "entity_type", Value(), "type"}});
  return std::make_shared<const Frame>(std::move(table));
}

EntityTypeMatch match(const std::string& term, const SynonymsTable& synonyms, const Frame* types,
                      const ModifierListPtr& modifiers = new_modifier_list(), const EntityTypeMatchOptions& options = {},
                      const std::string& role = "Object") {
  return determine_SO_entity_type_in_schema(term, modifiers, types, role, 85, synonyms, options);
}

TEST(SchemaNameBySynonym, LooksUpOnlyAnUnresolvedName) {
  const auto table = srotest::vocabulary("en");
  EXPECT_EQ(determine_schema_name_by_synonym(" ", "BUYERS", {.synonyms_df = table}), "Customer");
  EXPECT_EQ(determine_schema_name_by_synonym("Order", "buyers", {.synonyms_df = table}), "Order");
  EXPECT_EQ(determine_schema_name_by_synonym(" ", "show", {.synonyms_df = table}), " ");
  EXPECT_EQ(determine_schema_name_by_synonym(" ", "show", {.include_keyword_types = {"*"}, .synonyms_df = table}),
            "list");
  EXPECT_EQ(determine_schema_name_by_synonym(" ", "purchases", {.synonyms_df = table}), "Order");  // empty type
  EXPECT_EQ(determine_schema_name_by_synonym(" ", "buyers", {}), " ");
  // One literal for two entity types: the first row decides.
  EXPECT_EQ(determine_schema_name_by_synonym(" ", "Doctor", {.synonyms_df = augmented()}), "Practitioner");
}

TEST(EntityTypeNames, NormalFormEquatesBothConventions) {
  for (const char* name : {"PractitionerRole", "practitioner_role", "Practitioner_Role"})
    EXPECT_EQ(_normalize_entity_type_name_for_matching(name), "practitionerrole");
}

TEST(EntityTypeMatching, ExactSynonymScoresAsAPerfectMatch) {
  srotest::QuietLog quiet;
  const Frame types = entity_types();
  const auto m = match("DOCTOR", augmented(), &types);
  const auto& r = entity_type_fields(m.record);
  EXPECT_EQ(r.schema_entity_type_name, "Practitioner");
  EXPECT_EQ(r.schema_entity_type_label, "Practitioner");
  EXPECT_EQ(r.schema_entity_type_var_name, "PRACTITIONER");
  EXPECT_EQ(m.match_probability, 100);
  // A synonym of another keyword type is never used for entity types.
  EXPECT_EQ(entity_type_fields(match("medic", augmented(), &types).record).schema_entity_type_name, " ");
}

TEST(EntityTypeMatching, FuzzySynonymThenNamesThenWords) {
  srotest::QuietLog quiet;
  const Frame types = entity_types();
  const auto fuzzy = match("drug", augmented(), &types);  // 2*4/9 of "drugs"
  EXPECT_EQ(entity_type_fields(fuzzy.record).schema_entity_type_name, "Medication");
  EXPECT_EQ(entity_type_fields(fuzzy.record).schema_entity_type_label, "Medication");
  EXPECT_EQ(fuzzy.match_probability, 89);

  // A locale label that is also another entity type's name: the first row
  // carrying the text decides, and names come before labels.
  const auto label = match("encounter", augmented(), &types);
  EXPECT_EQ(entity_type_fields(label.record).schema_entity_type_name, "Encounter");
  EXPECT_EQ(entity_type_fields(label.record).schema_entity_type_label, "Consulta");

  const auto words = match("medicamento recetado", nullptr, &types);
  EXPECT_EQ(entity_type_fields(words.record).schema_entity_type_name, " ");
  const auto by_words = match("profesional", nullptr, &types);
  EXPECT_EQ(entity_type_fields(by_words.record).schema_entity_type_name, "Practitioner");
  EXPECT_EQ(by_words.match_probability, 100);
}

TEST(EntityTypeMatching, ANearSynonymGivesWayToACloserNameOrLabel) {
  srotest::QuietLog quiet;
  const Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"},
                                       {{"Action", "Action"}, {"Country", "Country"}, {"Shipment", "Delivery"}});
  const auto synonyms = std::make_shared<const Frame>(
      Frame::from_rows({"term", "synonym", "keyword_type", "interpretation"},
                       {{"Country", "nations", "entity_type", ""}, {"Shipment", "deliveries", "entity_type", ""}}));
  struct Case {
    const char* term;
    const char* entity_type;
  };
  for (const Case& c : {Case{"Actions", "Action"}, Case{"actions", "Action"}, Case{"nation", "Country"},
                        Case{"Nations", "Country"}, Case{"delivery", "Shipment"}})
    EXPECT_EQ(entity_type_fields(match(c.term, synonyms, &types).record).schema_entity_type_name, c.entity_type)
        << c.term;
}

// A term that is the plural of a table's name or label names it; the names
// are read again when the entity types frame holds others, even the same
// frame edited in place.
TEST(EntityTypeMatching, APluralNamesItsTableAsTheFrameNowSpellsIt) {
  Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"},
                                 {{"Shipment", "Delivery"}, {"Depot", "Almacén"}});
  EXPECT_EQ(entity_type_named_by_term("Deliveries", types), "Shipment");
  EXPECT_EQ(entity_type_named_by_term("almacenes", types), "Depot");
  EXPECT_EQ(entity_type_named_by_term("Parcels", types), std::nullopt);
  types.column("ENTITY_TYPE_NAME_LOCALE")[0] = Value("Parcel");
  EXPECT_EQ(entity_type_named_by_term("Deliveries", types), std::nullopt);
  EXPECT_EQ(entity_type_named_by_term("Parcels", types), "Shipment");
  types.column("ENTITY_TYPE_NAME")[1] = Value("Store");
  EXPECT_EQ(entity_type_named_by_term("almacenes", types), "Store");
}

// A word the lexicon gave a table names it as written; a word spelt near it
// ("liners" of "lines") is no evidence of it, while a near spelling of a
// written synonym still is.
TEST(EntityTypeMatching, TheLexiconsWordsAreMatchedAsWritten) {
  srotest::QuietLog quiet;
  const Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"},
                                       {{"Routes", "Routes"}, {"Depots", "Depots"}});
  const std::string lexicon(zembrota::schema_loader::kLexiconInterpretation);
  const auto synonyms = std::make_shared<const Frame>(Frame::from_rows(
      {"term", "synonym", "keyword_type", "interpretation"},
      {{"Routes", "lines", "entity_type", lexicon}, {"Depots", "terminals", "entity_type", lexicon},
       {"Depots", "yards", "entity_type", ""}}));
  struct Case {
    const char* term;
    const char* entity_type;
  };
  for (const Case& c : {Case{"lines", "Routes"}, Case{"Terminals", "Depots"}, Case{"liners", " "},
                        Case{"terminal", " "}, Case{"yard", "Depots"}})
    EXPECT_EQ(entity_type_fields(match(c.term, synonyms, &types).record).schema_entity_type_name, c.entity_type)
        << c.term;
}

TEST(EntityTypeMatching, OnlyTheExactSynonymWithoutAnEntityTypesTable) {
  srotest::QuietLog quiet;
  EXPECT_EQ(entity_type_fields(match("doctor", augmented(), nullptr).record).schema_entity_type_name, "Practitioner");
  const auto none = match("practitioner", augmented(), nullptr);
  EXPECT_EQ(entity_type_fields(none.record).schema_entity_type_name, " ");
  EXPECT_EQ(entity_type_fields(none.record).schema_entity_type_var_name, " ");
  EXPECT_EQ(none.match_probability, 0);
}

TEST(EntityTypeMatching, AttributeValuesBecomeAModifierGroup) {
  srotest::QuietLog quiet;
  const Frame types = entity_types();
  auto callers = new_modifier_list({{"last", "week"}});
  const auto m = match("appointment", augmented(), &types, callers);
  const auto& r = entity_type_fields(m.record);
  EXPECT_EQ(r.schema_entity_type_name, "Encounter");
  // The value as stored, not as written; the caller's list is left alone.
  EXPECT_EQ(modifier_list_repr(r.schema_entity_type_modifiers), "[['last', 'week'], ['Appointment']]");
  EXPECT_EQ(modifier_list_repr(callers), "[['last', 'week']]");
  // The first group is the caller's own group.
  EXPECT_EQ((*r.schema_entity_type_modifiers)[0].group(), (*callers)[0].group());

  const auto fuzzy = match("surgerys", augmented(), &types);
  EXPECT_EQ(modifier_list_repr(entity_type_fields(fuzzy.record).schema_entity_type_modifiers), "[['Surgery']]");

  // The written term of a caller that already resolved the name.
  const auto passed = match("Encounter", augmented(), &types, callers, {.attribute_value_source_term = "SURGERY"});
  EXPECT_EQ(modifier_list_repr(entity_type_fields(passed.record).schema_entity_type_modifiers),
            "[['last', 'week'], ['Surgery']]");
  // Without a value, the record holds the caller's list itself.
  const auto plain = match("Encounter", augmented(), &types, callers);
  EXPECT_EQ(entity_type_fields(plain.record).schema_entity_type_modifiers, callers);
}

TEST(EntityTypeMatching, RoleGivesTheRecordKind) {
  srotest::QuietLog quiet;
  const Frame types = entity_types();
  EXPECT_TRUE(std::holds_alternative<schema_subject_entity_type_class>(
      match("patient", nullptr, &types, new_modifier_list(), {}, "Subject").record));
  EXPECT_TRUE(std::holds_alternative<schema_object_entity_type_class>(
      match("patient", nullptr, &types, new_modifier_list(), {}, "subject").record));
}

TEST(EntityTypeMatching, MeaningIsTheLastTierBehindItsGuards) {
  srotest::QuietLog quiet;
  srotest::load_query_builder();
  const Frame types = entity_types();
  srotest::FakeEmbeddings model({{"physician", {1, 0, 0}}, {"practitioner", {1, 0.1f, 0}}, {"profesional", {1, 0.1f, 0}}});
  const auto off = match("physician", nullptr, &types);
  EXPECT_EQ(entity_type_fields(off.record).schema_entity_type_name, " ");
  const auto on = match("physician", nullptr, &types, new_modifier_list(), {.use_semantic_matching = true});
  EXPECT_EQ(entity_type_fields(on.record).schema_entity_type_name, "Practitioner");
  EXPECT_EQ(entity_type_fields(on.record).schema_entity_type_label, "Profesional");
  EXPECT_EQ(on.match_probability, 100);

  // A term that names an attribute by spelling is not matched by meaning.
  const Frame attributes = Frame::from_rows({"ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE"}, {{"physician", "x"}});
  const auto guarded = match("physician", nullptr, &types, new_modifier_list(),
                             {.use_semantic_matching = true, .schema_entity_attributes = &attributes});
  EXPECT_EQ(entity_type_fields(guarded.record).schema_entity_type_name, " ");
}

}  // namespace
