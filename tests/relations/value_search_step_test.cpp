// A term that names no entity type nor attribute but a stored value: found by
// the value search over the demo company's database, its entity type joins
// the sentence with its relation and its attribute carries the term.
#include <gtest/gtest.h>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/native_road/sro_query_builder/relations/modifier_values.h"
#include "relations_fixtures.h"
#include "support/demo_database.h"
#include "support/test_support.h"

namespace {

using namespace reltest;

// Classification services that list the searchable entity types and attributes.
ClassificationServices searchable(std::vector<std::string> types, std::vector<std::string> attributes) {
  ClassificationServices s;
  // The lists are captured by value because the callbacks run after searchable() has returned,
  // when its parameters are gone. Each call builds a new one-column Frame with a row per name.
  s.initialize_entity_types_classification = [types] {
    return std::make_shared<const Frame>(
        Frame::from_columns({{"entity_type_name", std::vector<Value>(types.begin(), types.end())}}));
  };
  s.initialize_attribute_types_classification = [attributes] {
    return std::make_shared<const Frame>(
        Frame::from_columns({{"attribute_type_name", std::vector<Value>(attributes.begin(), attributes.end())}}));
  };
  // The training data is empty and the model below is only a non-null handle to an int, so no
  // trained classifier takes part in these tests.
  s.train_entity_types_classification_data = [](const hostkit::Record*, const std::string&, const Frame*,
                                                const std::vector<std::string>&, const std::vector<std::string>&) {
    return ClassificationData{};
  };
  s.initialize_nlp_model = [](const std::string&, const ClassificationData&) -> ClassificationPipeline {
    return std::make_shared<const int>(0);
  };
  // The token table comes back without rows whatever the tokens are, so what the tests find for a
  // word such as Madrid has to come from the stored values.
  s.create_tokens_list = [](const ClassificationPipeline&, const std::vector<SvoToken>&,
                            const std::vector<SvoToken>&) { return Frame(); };
  s.is_subjects_pos = [](std::string_view pos) { return pos == "NOUN" || pos == "PROPN"; };
  return s;
}

// Gives each test its own SQLite copy of the demo database in a temporary directory, the callbacks
// of searchable() and a ConversionState ready for use. Members are destroyed in reverse order of
// declaration, so dir_ goes last and sentence_record_ outlives state_, which holds its address.
class ValueSearchTerm : public ::testing::Test {
 protected:
  void SetUp() override {
    hostkit::host_models();
    hostkit::demo::register_demo_models();
    hostkit::db::configure_host_database("sqlite:///" + (dir_.path() / "demo.db").string());
    // The address is configured and the copied file is in place before get_engine() is called on
    // the next line, because ensure_demo_database() works on the engine of that file.
    testsupport::copy_demo_database(dir_.path() / "demo.db");
    hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
    bind_classification_services(searchable({"City", "Country"}, {"city_name", "country_name"}));
    sentence_record_.set("nl_sentence_language", "en");
    state_.entity = &sentence_record_;
    state_.schema_entity_types = demo_.entity_types;
  }
  // Clears the database address while the temporary directory still exists: TearDown runs before
  // the members are destroyed.
  void TearDown() override { hostkit::db::configure_host_database(""); }

  testsupport::TempDir dir_;
  hostkit::Record sentence_record_{hostkit::host_models().NLSentence};
  DemoTables demo_ = demo_tables();
  ConversionState state_;
};

// Madrid is resolved as the object of "live in", with Customer as the subject. The value is found
// under city_name, so City becomes the object, a relation leads from Customer to City, and the
// attribute takes the word as a similarity condition.
TEST_F(ValueSearchTerm, StoredValueBringsEntityTypeRelationAndSimilarAttribute) {
  QuietLogScope quiet;
  svo_reader::SVO_sub_sentence_class record({.type = "Sentence"});
  record.objects->push_back("Madrid");
  SvoSubSentenceRef view;
  view.object_tokens = {SvoToken{.text = "Madrid", .pos_ = "PROPN", .whole_entity_text = "Madrid"}};
  view.object_modifiers = {new_modifier_list({{}})};
  auto subjects = new_element_list({Element(subject_record("Customer"))});

  // Semantic matching is off, so it cannot supply the match. The 3 among the numbers is the
  // relation sequence on entry: it comes back as 4 here, and unchanged in the next test, where
  // nothing is added.
  const SOTermResolution r = determine_and_append_sentence_SO_as_entity_type_or_attribute_in_schema(
      state_, "Customer", "live in", "Madrid", "Object", {.record = &record, .view = &view}, 1, 0, 3, 1, subjects,
      new_element_list(), new_element_list(), new_element_list(), demo_.entity_types, demo_.relations,
      demo_.attributes, vocabulary(), "en", {.use_semantic_matching = false});

  ASSERT_EQ(r.schema_objects->size(), 1u);
  EXPECT_EQ(r.schema_objects->front().entity_type()->schema_entity_type_name, "City");
  ASSERT_EQ(r.schema_relation_elements->size(), 1u);
  const schema_relation_class& relation = *r.schema_relation_elements->front().relation();
  EXPECT_EQ(relation.schema_relation_subject_name, "Customer");
  EXPECT_EQ(relation.schema_relation_name, "City");
  EXPECT_EQ(relation.schema_relation_object_var_name, "CITY");
  ASSERT_EQ(r.schema_attribute_elements->size(), 1u);
  const schema_attribute_class& attribute = *r.schema_attribute_elements->front().attribute();
  EXPECT_EQ(attribute.schema_attribute_name, "city_name");
  ASSERT_FALSE(attribute.schema_attribute_modifiers->empty());
  // The condition is the last modifier and a nested group, not a bare word, so is_group() is
  // asserted before group() is read.
  const ModifierItem& similar = attribute.schema_attribute_modifiers->back();
  ASSERT_TRUE(similar.is_group());
  EXPECT_EQ(modifier_words(similar.group()), (std::vector<std::string>{"similar", "Madrid"}));
  ASSERT_TRUE(r.schema_SO_added.has_value());
  // What is reported as added for the term is the attribute, not the entity type City that came
  // with it.
  EXPECT_EQ(r.schema_SO_added->attribute()->schema_attribute_name, "city_name");
  EXPECT_EQ(r.schema_relation_sequence, 4);  // one for the entity type the search added
}

// With determine_attributes_from_classification off, the same term resolves to nothing: no object,
// no attribute, and the sequence stays at the 3 passed in.
TEST_F(ValueSearchTerm, SearchIsNotMadeWhenItIsSwitchedOff) {
  QuietLogScope quiet;
  svo_reader::SVO_sub_sentence_class record({.type = "Sentence"});
  record.objects->push_back("Madrid");
  SvoSubSentenceRef view;
  view.object_tokens = {SvoToken{.text = "Madrid", .pos_ = "PROPN", .whole_entity_text = "Madrid"}};
  const SOTermResolution r = determine_and_append_sentence_SO_as_entity_type_or_attribute_in_schema(
      state_, "Customer", "live in", "Madrid", "Object", {.record = &record, .view = &view}, 1, 0, 3, 1,
      new_element_list({Element(subject_record("Customer"))}), new_element_list(), new_element_list(),
      new_element_list(), demo_.entity_types, demo_.relations, demo_.attributes, vocabulary(), "en",
      {.determine_attributes_from_classification = false, .use_semantic_matching = false});
  EXPECT_TRUE(r.schema_objects->empty());
  EXPECT_TRUE(r.schema_attribute_elements->empty());
  EXPECT_EQ(r.schema_relation_sequence, 3);
}

// ---- modifier words of an entity type term that name stored values

class ModifierValues : public ValueSearchTerm {
 protected:
  void SetUp() override {
    // The base SetUp binds City and Country only, so it has to run first; called after the wider
    // lists, it would bind its narrower ones over them.
    ValueSearchTerm::SetUp();
    bind_classification_services(searchable({"City", "Customer", "Order", "Product"},
                                            {"city_name", "customer_name", "segment", "order_status", "color",
                                             "product_name"}));
  }

  // The modifier search for `entity_type` (already among the objects) with the given groups.
  std::size_t search(const std::string& entity_type, std::vector<std::vector<std::string>> groups,
                     const std::string& locale = "en",
                     const zembrota::data_substrate::DbConnector* connector = nullptr) {
    // objects_ is made anew on each call with the term's entity type as its only element, while
    // relations_ and attributes_ are passed as they stand and keep what earlier calls added. A
    // test that searches more than once resets the lists it checks. Results arrive in the
    // fixture's own members, because the function adds to the lists it is given.
    objects_ = new_element_list({Element(object_record(entity_type))});
    // The returned count is of attribute records, not of values or entity types: "Madrid or
    // Barcelona" gives 1, and so does a search that also adds two entity types.
    return add_attributes_of_modifier_values(state_, {.SO_entity_type_name = entity_type,
                                                      .SO_modifiers = new_modifier_list(groups),
                                                      .SO_element_type = "Object",
                                                      .locale = locale,
                                                      .schema_subjects = subjects_,
                                                      .schema_objects = objects_,
                                                      .schema_relation_elements = relations_,
                                                      .schema_attribute_elements = attributes_,
                                                      .schema_relations = demo_.relations,
                                                      .schema_entity_attributes = demo_.attributes,
                                                      .synonyms_df = vocabulary(),
                                                      .DbConnector_entity = connector});
  }

  const schema_attribute_class& attribute(std::size_t i) const { return *attributes_->at(i).attribute(); }
  // Reads the first modifier list of record i. Both the record and a first modifier must exist, so
  // tests assert the count from search() before they call it.
  std::vector<std::string> first_group(std::size_t i) const {
    return modifier_words(attribute(i).schema_attribute_modifiers->front().group());
  }

  ElementListRef subjects_ = new_element_list();
  ElementListRef objects_;
  ElementListRef relations_ = new_element_list();
  ElementListRef attributes_ = new_element_list();
};

// Madrid is a stored city name and the term is Customer, so City is added after Customer and one
// relation connects them. The group holds the bare word, without "similar", because the word
// equals the whole stored value.
TEST_F(ModifierValues, ValueOfAnotherEntityTypeJoinsItAndComparesWholeValue) {
  QuietLogScope quiet;
  ASSERT_EQ(search("Customer", {{"Madrid"}}), 1u);
  ASSERT_EQ(objects_->size(), 2u);
  EXPECT_EQ(objects_->back().entity_type()->schema_entity_type_name, "City");
  ASSERT_EQ(relations_->size(), 1u);
  EXPECT_EQ(relations_->front().relation()->schema_relation_subject_name, "Customer");
  EXPECT_EQ(attribute(0).schema_attribute_subject_name, "City");
  EXPECT_EQ(attribute(0).schema_attribute_name, "city_name");
  EXPECT_EQ(first_group(0), (std::vector<std::string>{"Madrid"}));
}

// The value belongs to the term's own entity type, so there is nothing to join: Order stays the
// only object and no relation is made. Only "cancelled" reaches the modifiers, in the letter case
// of the ask.
TEST_F(ModifierValues, ValueOfTheTermsOwnEntityTypeAddsOnlyTheAttribute) {
  QuietLogScope quiet;
  // "status" names a part of an attribute name and is no value; "with" is a function word.
  ASSERT_EQ(search("Order", {{"with", "status", "cancelled"}}), 1u);
  EXPECT_EQ(objects_->size(), 1u);
  EXPECT_TRUE(relations_->empty());
  EXPECT_EQ(attribute(0).schema_attribute_subject_name, "Order");
  EXPECT_EQ(attribute(0).schema_attribute_name, "order_status");
  EXPECT_EQ(first_group(0), (std::vector<std::string>{"cancelled"}));
}

// Every value a group names counts: those of one attribute join one record
// (the WHERE clause then takes either of them), a record of another attribute
// starts with the ask's or-word when one stands before its value, and a
// negated value keeps the ask's negation.
TEST_F(ModifierValues, EveryValueOfAGroupCountsAndValuesOfOneAttributeShareARecord) {
  QuietLogScope quiet;
  using Words = std::vector<std::string>;
  struct Case {
    std::string entity_type;
    Words group;
    std::string locale;
    // (attribute, modifier lists) of each record, in order.
    std::vector<std::pair<std::string, std::vector<Words>>> records;
  };
  // Three cases to trace. "Madrid or Barcelona" gives one city_name record with both values and no
  // "or". "Madrid or Wholesale" gives two records, the second starting with "or" because its
  // attribute differs. "not Madrid or Barcelona" gives one record with two lists, and the "or"
  // turns into "and not", since not (A or B) is the same as not A and not B.
  const std::vector<Case> cases = {
      {"Customer", {"Madrid", "or", "Barcelona"}, "en", {{"city_name", {{"Madrid", "Barcelona"}}}}},
      {"Customer", {"Madrid", "and", "Barcelona"}, "en", {{"city_name", {{"Madrid", "Barcelona"}}}}},
      {"Customer", {"Madrid", "Barcelona", "or", "Valencia"}, "en",
       {{"city_name", {{"Madrid", "Barcelona", "Valencia"}}}}},
      {"Customer", {"Madrid", "o", "Barcelona"}, "es", {{"city_name", {{"Madrid", "Barcelona"}}}}},
      {"Product", {"Red", "Black"}, "en", {{"color", {{"Red", "Black"}}}}},
      {"Customer", {"Madrid", "or", "Wholesale"}, "en",
       {{"city_name", {{"Madrid"}}}, {"segment", {{"or", "Wholesale"}}}}},
      {"Customer", {"Madrid", "o", "Wholesale"}, "es",
       {{"city_name", {{"Madrid"}}}, {"segment", {{"o", "Wholesale"}}}}},
      {"Customer", {"Madrid", "and", "Wholesale"}, "en", {{"city_name", {{"Madrid"}}}, {"segment", {{"Wholesale"}}}}},
      {"Customer", {"Madrid", "Wholesale"}, "en", {{"city_name", {{"Madrid"}}}, {"segment", {{"Wholesale"}}}}},
      // A value only part of a stored value is compared as a part, in a list of its own.
      {"Customer", {"Madrid", "or", "Levante"}, "en",
       {{"city_name", {{"Madrid"}}}, {"customer_name", {{"or", "similar", "Levante"}}}}},
      // A negation holds for the values after it, each negated and ANDed.
      {"Order", {"not", "Cancelled"}, "en", {{"order_status", {{"not", "Cancelled"}}}}},
      {"Order", {"no", "Cancelled"}, "es", {{"order_status", {{"no", "Cancelled"}}}}},
      {"Customer", {"not", "Madrid", "or", "Barcelona"}, "en",
       {{"city_name", {{"not", "Madrid"}, {"and", "not", "Barcelona"}}}}},
      {"Customer", {"Madrid", "not", "Barcelona"}, "en", {{"city_name", {{"Madrid"}, {"and", "not", "Barcelona"}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.group));
    // Without new lists attribute(0) would still be the record of the case before; search() renews
    // only objects_.
    attributes_ = new_element_list();
    relations_ = new_element_list();
    ASSERT_EQ(search(c.entity_type, {c.group}, c.locale), c.records.size());
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      EXPECT_EQ(attribute(i).schema_attribute_name, c.records[i].first);
      std::vector<Words> lists;
      // Every list of the record is collected, not just the first, so an extra or missing one
      // fails the comparison.
      for (const ModifierItem& list : *attribute(i).schema_attribute_modifiers) lists.push_back(modifier_words(list.group()));
      EXPECT_EQ(lists, c.records[i].second);
    }
  }
}

// Levante occurs inside a stored customer name and is not a whole value, so "similar" leads the
// group. A whole value such as Madrid stands there alone.
TEST_F(ModifierValues, PartOfAStoredValueIsComparedAsAPart) {
  QuietLogScope quiet;
  const std::string part = "Levante";
  ASSERT_EQ(search("Customer", {{part}}), 1u);
  EXPECT_EQ(attribute(0).schema_attribute_name, "customer_name");
  EXPECT_EQ(first_group(0), (std::vector<std::string>{"similar", part}));
}

// Besides returning 0, a word without a match must leave no half-made join behind: the term's own
// entity type has to remain the only object.
TEST_F(ModifierValues, WordsThatAreNoStoredValueAddNothing) {
  QuietLogScope quiet;
  const std::vector<std::vector<std::vector<std::string>>> lists = {
      {{"how", "in"}},          // function words
      {{"2024"}},               // no letter
      {{"Atlantis"}},           // no such value
      {{"segment", "status"}},  // schema names
      {{}},
  };
  for (const auto& groups : lists) {
    attributes_ = new_element_list();
    EXPECT_EQ(search("Customer", groups), 0u);
    EXPECT_TRUE(attributes_->empty());
    EXPECT_EQ(objects_->size(), 1u);
  }
}

// In an SQL LIKE pattern % matches any run of characters and _ any single one, so these words
// could match stored rows if they were read as patterns. All four groups go into one search, and
// the total of 0 covers them together.
TEST_F(ModifierValues, ValueTextTravelsBoundNotWritten) {
  QuietLogScope quiet;
  // A quote, wildcards and a comment in the words find nothing and change nothing.
  EXPECT_EQ(search("Customer", {{"x' OR '1'='1"}, {"%"}, {"_"}, {"--"}}), 0u);
  EXPECT_TRUE(attributes_->empty());
}

// The same term and word give 1 when no connector is passed, so the connector alone makes the
// difference here.
TEST_F(ModifierValues, NotSearchedForAConnectorDatabase) {
  QuietLogScope quiet;
  zembrota::data_substrate::DbConnector other(hostkit::host_models().DbConnector);
  other.set("database_alias", hostkit::Value("elsewhere"));
  EXPECT_EQ(search("Customer", {{"Madrid"}}, "en", &other), 0u);
  EXPECT_TRUE(attributes_->empty());
}

// The join takes two steps, Order to Customer and Customer to City, and "customers" supplies the
// middle one. The count is still 1, for the single attribute record, although two objects and two
// relations are added.
TEST_F(ModifierValues, ValueTwoRelationsAwayJoinsThroughTheEntityTypeItsGroupNames) {
  QuietLogScope quiet;
  // "orders of customers from Madrid": no relation joins orders and cities.
  ASSERT_EQ(search("Order", {{"customers", "Madrid"}}), 1u);
  ASSERT_EQ(objects_->size(), 3u);
  EXPECT_EQ(objects_->at(1).entity_type()->schema_entity_type_name, "Customer");
  EXPECT_EQ(objects_->at(2).entity_type()->schema_entity_type_name, "City");
  ASSERT_EQ(relations_->size(), 2u);
  EXPECT_EQ(attribute(0).schema_attribute_subject_name, "City");
  EXPECT_EQ(first_group(0), (std::vector<std::string>{"Madrid"}));
}

// Same term and value as above, but without "customers" beside it. The value is dropped whole, so
// no entity type, relation or attribute is left without the others.
TEST_F(ModifierValues, ValueThatNoRelationReachesAddsNothing) {
  QuietLogScope quiet;
  // Without an entity type named beside it, the city of an order is not guessed.
  EXPECT_EQ(search("Order", {{"Madrid"}}), 0u);
  EXPECT_EQ(objects_->size(), 1u);
  EXPECT_TRUE(relations_->empty());
  EXPECT_TRUE(attributes_->empty());
}

}  // namespace

namespace {

// Row i pairs types[i] with attributes[i], so both vectors need the same length, and an entity
// type with two attributes is listed twice, as "order" is below.
Frame attribute_names(std::vector<std::string> types, std::vector<std::string> attributes) {
  return zembrota::Frame::from_columns({{"ENTITY_TYPE_NAME", std::vector<Value>(types.begin(), types.end())},
                                        {"ENTITY_ATTR_NAME", std::vector<Value>(attributes.begin(), attributes.end())}});
}

// A word names the schema when it is an entity type or attribute name, or a
// word of one, in the singular or plural and whatever its case; the answer
// follows the table it is given, also when another table was asked about
// before (the derived names are kept per table).
TEST(SchemaNamingWords, WordsOfTheNamesInEitherNumberNameTheSchema) {
  // ShippedOn has no underscore. Its words are split at the capital letter, so "shipped" names the
  // schema as well as "shippedon".
  const Frame shop = attribute_names({"order", "order", "customer"}, {"order_status", "ShippedOn", "credit_limit"});
  const Frame clinic = attribute_names({"patient", "visit"}, {"blood_type", "visit_date"});
  struct Case {
    const char* word;
    const Frame* table;
    bool names;
  };
  // The order of the cases matters. "blood" is asked of the shop and then of the clinic, and
  // "status" of the shop again after the clinic, so names derived from one table and used for the
  // other would give a wrong answer.
  for (const Case& c : {Case{"order", &shop, true}, Case{"Orders", &shop, true}, Case{"status", &shop, true},
                        Case{"customers", &shop, true}, Case{"shipped", &shop, true}, Case{"shippedon", &shop, true},
                        Case{"credit_limit", &shop, true}, Case{"limits", &shop, true}, Case{"Cancelled", &shop, false},
                        Case{"blood", &shop, false}, Case{"blood", &clinic, true}, Case{"patients", &clinic, true},
                        Case{"order", &clinic, false}, Case{"status", &shop, true}, Case{"visits", &clinic, true}}) {
    EXPECT_EQ(zembrota::sro_query_builder::names_schema_element(c.word, *c.table), c.names)
        << c.word << (c.table == &shop ? " in the shop" : " in the clinic");
  }
  // A table without the expected columns gives false and no exception, even when the word stands
  // in some other column.
  const Frame no_names = zembrota::Frame::from_columns({{"OTHER", std::vector<Value>{Value("order")}}});
  EXPECT_FALSE(zembrota::sro_query_builder::names_schema_element("order", no_names));
}

}  // namespace
