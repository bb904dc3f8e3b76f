// Relation names between entity types: every relation one way (with "*" and
// the exclusion list) and the relation a verb names in either direction.
#include <gtest/gtest.h>

#include "relations_fixtures.h"

namespace {

using namespace reltest;

TableRef items() {
  static const TableRef table = relations_table({{"Item", "item_has_prices", "Price"},
                                                 {"Item", "zz_valued_by", "Price", "zz valued by"},
                                                 {"Item", "item_parts", "Item"},
                                                 {"Item", "stocked_in", "Warehouse"},
                                                 {"CWUser", "owns_item", "Item"}});
  return table;
}

std::size_t rows(const Frame& f) { return f.rows(); }

TEST(AllRelationNames, VerbChoosesAmongRelationsOfThePair) {
  QuietLogScope quiet;
  const AllRelationNames r = determine_all_relation_names_in_schema("Item", "has", "Price", *items());
  EXPECT_EQ(r.relation_name, "item_has_prices");
  EXPECT_EQ(rows(r.relation_names), 1u);
  EXPECT_EQ(rows(r.possible_relation_names), 2u);
  // Letter case does not matter; the threshold has no effect.
  EXPECT_EQ(determine_all_relation_names_in_schema("item", "has", "price", *items(), {.match_probability_threshold = 0})
                .relation_name,
            "item_has_prices");
}

TEST(AllRelationNames, RetriesTakeTheNextRankedName) {
  QuietLogScope quiet;
  {
    RelationCandidateChoiceScope attempt(1);
    EXPECT_EQ(determine_all_relation_names_in_schema("Item", "has", "Price", *items()).relation_name, "zz_valued_by");
  }
  RelationCandidateChoiceScope attempt(5);
  EXPECT_EQ(determine_all_relation_names_in_schema("Item", "has", "Price", *items()).relation_name, "zz_valued_by");
}

TEST(AllRelationNames, WildcardsSelfRelationsAndExclusions) {
  QuietLogScope quiet;
  // From Item to anything: never Item itself.
  EXPECT_EQ(rows(determine_all_relation_names_in_schema("Item", "", "*", *items()).possible_relation_names), 3u);
  // Into Item from anything outside the exclusion list, Item itself included.
  const auto into = determine_all_relation_names_in_schema("*", "", "Item", *items());
  EXPECT_EQ(rows(into.possible_relation_names), 1u);
  EXPECT_EQ(into.possible_relation_names.at(0, "ENTITY_RELATION_NAME"), Value("item_parts"));
  const auto self = determine_all_relation_names_in_schema("Item", "has", "Item", *items());
  EXPECT_EQ(self.relation_name, " ");
  EXPECT_EQ(rows(self.possible_relation_names), 0u);
  // Excluded even when asked for, unless the list is emptied.
  EXPECT_EQ(rows(determine_all_relation_names_in_schema("CWUser", "owns", "*", *items()).possible_relation_names), 0u);
  EXPECT_EQ(determine_all_relation_names_in_schema("CWUser", "owns", "*", *items(),
                                                   {.schema_entity_types_to_exclude = {}})
                .relation_name,
            "owns_item");
}

TEST(AllRelationNames, BlankVerbChoosesNothingButListsCandidates) {
  QuietLogScope quiet;
  for (const char* verb : {"", "   "}) {
    const auto r = determine_all_relation_names_in_schema("Item", verb, "Price", *items());
    EXPECT_EQ(r.relation_name, " ");
    EXPECT_EQ(rows(r.relation_names), 0u);
    EXPECT_EQ(rows(r.possible_relation_names), 2u);
  }
}

BothWaysRelation both_ways(const std::string& subject, const std::string& verb, const std::string& object,
                           const TableRef& relations, const AttributeTable& attributes = nullptr) {
  QuietLogScope quiet;
  return determine_both_ways_relation_name_in_schema(subject, verb, object, "SUBJ", "OBJ", relations, attributes,
                                                     vocabulary());
}

TEST(BothWaysRelationName, ForwardsAndBackwards) {
  auto r = both_ways("Item", "has", "Price", items());
  EXPECT_EQ(r.schema_relation_name, "item_has_prices");
  EXPECT_EQ(r.schema_relation_direction, "to");
  EXPECT_EQ(r.schema_relation_subject_name, "Item");
  EXPECT_EQ(r.schema_relation_subject_variable_name, "SUBJ");

  r = both_ways("price", "has", "item", items());
  EXPECT_EQ(r.schema_relation_name, "item_has_prices");
  EXPECT_EQ(r.schema_relation_direction, "from");
  EXPECT_EQ(r.schema_relation_subject_name, "item");
  EXPECT_EQ(r.schema_relation_object_name, "price");
  EXPECT_EQ(r.schema_relation_subject_variable_name, "OBJ");
  EXPECT_EQ(r.schema_relation_object_variable_name, "SUBJ");
}

TEST(BothWaysRelationName, NamesOutsideAsciiMatchInAnyLetterCase) {
  const TableRef table = relations_table({{"Categor\u00EDa", "categor\u00EDa_tiene_\u00EDtems", "\u00CDtem"},
                                          {"\u00CDtem", "\u00EDtem_en_almac\u00E9n", "Almac\u00E9n"}});
  struct Case {
    std::string subject, object, relation, direction;
  };
  const std::vector<Case> cases = {
      {"CATEGOR\u00CDA", "\u00EDtem", "categor\u00EDa_tiene_\u00EDtems", "to"},
      {"\u00EDtem", "categor\u00EDa", "categor\u00EDa_tiene_\u00EDtems", "from"},
      {"\u00CDTEM", "ALMAC\u00C9N", "\u00EDtem_en_almac\u00E9n", "to"},
      {"\u00CDtem", "\u00EDtem", " ", "to"},
  };
  for (const auto& c : cases) {
    const auto r = both_ways(c.subject, "tiene", c.object, table);
    EXPECT_EQ(r.schema_relation_name, c.relation) << c.subject << " " << c.object;
    EXPECT_EQ(r.schema_relation_direction, c.direction) << c.subject << " " << c.object;
  }
  QuietLogScope quiet;
  EXPECT_EQ(rows(determine_all_relation_names_in_schema("CATEGOR\u00CDA", "", "*", *table).possible_relation_names), 1u);
}

TEST(BothWaysRelationName, ForwardRelationWinsWhenBothDirectionsExist) {
  const TableRef table = relations_table({{"A", "a_to_b", "B"}, {"B", "b_to_a", "A"}});
  const auto r = both_ways("B", "relates", "A", table);
  EXPECT_EQ(r.schema_relation_name, "b_to_a");
  EXPECT_EQ(r.schema_relation_direction, "to");
}

TEST(BothWaysRelationName, NothingFound) {
  for (const std::string& verb : {std::string("has"), std::string("")}) {
    const auto r = both_ways("Item", verb, verb.empty() ? "Price" : "Warehouse2", items());
    EXPECT_EQ(r.schema_relation_name, " ");
    EXPECT_EQ(r.schema_relation_direction, "to");
    EXPECT_EQ(r.schema_relation_subject_name, "Item");
  }
  EXPECT_EQ(both_ways("Item", "has", "Item", items()).schema_relation_name, " ");
  EXPECT_EQ(both_ways("Item", "has", "Price", relations_table({})).schema_relation_name, " ");
}

TEST(BothWaysRelationName, AttemptOneTakesTheSecondRankedName) {
  RelationCandidateChoiceScope attempt(1);
  EXPECT_EQ(both_ways("Item", "has", "Price", items()).schema_relation_name, "zz_valued_by");
  EXPECT_EQ(both_ways("Item", "stocked", "Warehouse", items()).schema_relation_name, "stocked_in");
}

TEST(BothWaysRelationName, DemoSchemaRelatesCustomersAndOrders) {
  const DemoTables demo = demo_tables();
  auto r = both_ways("Customer", "placed", "Order", demo.relations, demo.attributes);
  EXPECT_EQ(r.schema_relation_name, "Order");
  EXPECT_EQ(r.schema_relation_direction, "to");
  r = both_ways("OrderLine", "contains", "Product", demo.relations, demo.attributes);
  EXPECT_EQ(r.schema_relation_name, "Product");
  EXPECT_EQ(r.schema_relation_subject_name, "OrderLine");
}

TEST(BothWaysRelationName, AttributeTermStandsForTheRelation) {
  const DemoTables demo = demo_tables();
  // No relation joins Customer to "email", but it is an attribute of Customer.
  auto r = both_ways("Customer", "has", "email", demo.relations, demo.attributes);
  EXPECT_EQ(r.schema_relation_name, "email");
  EXPECT_EQ(r.schema_relation_direction, "to");
  // The other way round: the subject term is an attribute of the object.
  r = both_ways("email", "of", "Customer", demo.relations, demo.attributes);
  EXPECT_EQ(r.schema_relation_name, "email");
  EXPECT_EQ(r.schema_relation_direction, "from");
  EXPECT_EQ(r.schema_relation_subject_name, "Customer");
}

// With no verb to choose by, a term stands for a relation only when it names
// an attribute of the subject or a relation between the two (a reflected
// foreign key is named after the table it refers to); the object's own
// attribute joins nothing to a subject that has no relation to it.
TEST(BothWaysRelationName, BlankVerbTakesTheRelationTheTermNames) {
  const TableRef reflected = relations_table({{"order", "customer", "customer", {}, "*1"},
                                              {"customer", "order", "order", {}, "1*"},
                                              {"order", "employee", "employee", {}, "*1"}});
  const DemoTables demo = demo_tables();
  struct Case {
    std::string subject, object;
    TableRef relations;
    AttributeTable attributes;
    std::string relation, direction;
  };
  const std::vector<Case> cases = {
      {"order", "customer", reflected, nullptr, "customer", "to"},
      {"customer", "order", reflected, nullptr, "order", "to"},
      {"Customer", "Order", demo.relations, demo.attributes, "Order", "to"},
      // No relation between them at all: the term names the object's own
      // attribute (employee_name), which relates nothing to a country.
      {"Country", "Employee", demo.relations, demo.attributes, " ", "to"},
      // A relation between them that the term does not name is not guessed.
      {"customer", "employee", relations_table({{"customer", "account_manager", "employee"}}), nullptr, " ", "to"},
  };
  for (const Case& c : cases) {
    const auto r = both_ways(c.subject, "", c.object, c.relations, c.attributes);
    EXPECT_EQ(r.schema_relation_name, c.relation) << c.subject << " - " << c.object;
    EXPECT_EQ(r.schema_relation_direction, c.direction) << c.subject << " - " << c.object;
  }
}

}  // namespace
