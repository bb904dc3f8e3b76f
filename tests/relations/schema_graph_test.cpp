// The schema network graph and the shortest usable relation path.
#include <gtest/gtest.h>

#include "relations_fixtures.h"

namespace {

using namespace reltest;
using Path = std::vector<std::string>;

Path path_between(const std::string& from, const std::string& to, const TableRef& relations,
                  const RelationsPathOptions& options = {}) {
  return determine_both_ways_relations_path_in_schema_using_graph(from, "has", nullptr, to, relations, nullptr,
                                                                  options);
}

TEST(SchemaGraph, NodesInRowOrderAndOneEdgePerPair) {
  const TableRef table = relations_table(
      {{"actor", "plays", "film_actor"}, {"film_actor", "in", "film"}, {"film", "cast", "film_actor"},
       {"actor", "mentor", "actor"}});
  const SchemaNetworkGraph graph = create_schema_network_graph(*table);
  EXPECT_EQ(graph.nodes, (Path{"actor", "film_actor", "film"}));
  EXPECT_TRUE(graph.has_edge("film", "film_actor"));
  EXPECT_TRUE(graph.has_edge("actor", "actor"));  // a relation of an entity type with itself is a loop
  EXPECT_FALSE(graph.has_edge("actor", "film"));
  EXPECT_EQ(graph.adjacency[*graph.node_position("film_actor")].size(), 2u);
}

TEST(SchemaGraph, RowWithoutObjectStillPlacesItsSubject) {
  Frame table = *relations_table({{"A", "r", "B"}});
  table.append_row(std::vector<Value>(table.cols(), Value("x")));
  table.column("SUBJECT_ENTITY_TYPE_NAME").back() = Value("Lonely");
  table.column("OBJECT_ENTITY_TYPE_NAME").back() = Value();
  const SchemaNetworkGraph graph = create_schema_network_graph(table);
  EXPECT_EQ(graph.nodes, (Path{"A", "B", "Lonely"}));
  EXPECT_TRUE(graph.adjacency[2].empty());
}

TEST(SchemaGraph, AllShortestPathsInAFixedOrder) {
  const TableRef table = relations_table({{"A", "r1", "B"}, {"A", "r2", "C"}, {"B", "r3", "D"}, {"D", "r4", "C"}});
  const SchemaNetworkGraph graph = create_schema_network_graph(*table);
  EXPECT_EQ(all_shortest_paths(graph, "A", "D"), (std::vector<Path>{{"A", "B", "D"}, {"A", "C", "D"}}));
  EXPECT_EQ(all_shortest_paths(graph, "A", "A"), (std::vector<Path>{{"A"}}));
  EXPECT_TRUE(all_shortest_paths(graph, "A", "Z").empty());
}

TEST(SchemaGraph, PathsThroughASharedParentComeLast) {
  // Customer and Supplier both refer to City; Order refers to Customer and
  // Supplier: Customer-City-Supplier is found first, yet only says that the
  // two share a city.
  const TableRef table = relations_table({{"Customer", "city", "City", "", "*1"},
                                          {"Supplier", "city", "City", "", "*1"},
                                          {"Order", "customer", "Customer", "", "*1"},
                                          {"Order", "supplier", "Supplier", "", "*1"}});
  const SchemaNetworkGraph graph = create_schema_network_graph(*table);
  EXPECT_EQ(all_shortest_paths(graph, "Customer", "Supplier"),
            (std::vector<Path>{{"Customer", "Order", "Supplier"}, {"Customer", "City", "Supplier"}}));
  // Without cardinalities the enumeration order stands.
  const SchemaNetworkGraph plain = create_schema_network_graph(*relations_table(
      {{"Customer", "city", "City"}, {"Supplier", "city", "City"}, {"Order", "customer", "Customer"},
       {"Order", "supplier", "Supplier"}}));
  EXPECT_EQ(all_shortest_paths(plain, "Customer", "Supplier").front(), (Path{"Customer", "City", "Supplier"}));
}

// A small store in its own naming: members live in towns, towns lie in
// regions; a shipment refers to the member it goes to and to the clerk who
// sent it, and clerks live in towns too; a clerk refers to its lead clerk; a
// parcel refers to two towns (where it is picked up and where it is left).
TableRef store_references() {
  return relations_table({{"Member", "town", "Town", "", "*1"},
                          {"Town", "members", "Member", "", "1*"},  // the same reference read from the town
                          {"Town", "region", "Region", "", "*1"},
                          {"Shipment", "member", "Member", "", "*1"},
                          {"Shipment", "clerk", "Clerk", "", "*1"},
                          {"Clerk", "town", "Town", "", "*1"},
                          {"Clerk", "lead", "Clerk", "", "*1"},
                          {"Parcel", "pickup_town", "Town", "", "*1"},
                          {"Parcel", "drop_town", "Town", "", "*1"},
                          {"Region", "depots", "Depot", "", "1*"}});
}

TEST(ReferencePaths, ShortestClimbsFromARecordToWhatItRefersTo) {
  const TableRef table = store_references();
  struct Case {
    const char* from;
    const char* to;
    std::size_t most;
    std::vector<Path> paths;
  };
  const std::vector<Case> cases = {
      {"Member", "Town", 3, {{"Member", "Town"}}},
      {"Member", "Region", 3, {{"Member", "Town", "Region"}}},
      // the clerk's lead is a clerk too: the shortest climb stays the town's
      {"Clerk", "Region", 3, {{"Clerk", "Town", "Region"}}},
      // a shipment reaches a town through its member and through its clerk
      {"Shipment", "Town", 3, {{"Shipment", "Member", "Town"}, {"Shipment", "Clerk", "Town"}}},
      // two references between one pair are two ways up
      {"Parcel", "Town", 3, {{"Parcel", "Town"}, {"Parcel", "Town"}}},
      {"Parcel", "Region", 3, {{"Parcel", "Town", "Region"}, {"Parcel", "Town", "Region"}}},
      // references are climbed, not descended: a town refers to no member
      {"Town", "Member", 3, {}},
      {"Region", "Town", 3, {}},
      // a one-to-many row read from the parent is its child's reference
      {"Depot", "Region", 3, {{"Depot", "Region"}}},
      {"Depot", "Member", 3, {}},
      // no path longer than the entity types allowed
      {"Shipment", "Region", 3, {}},
      {"Member", "Region", 2, {}},
      {"Member", "Member", 3, {{"Member"}}},
      {"Member", "Nowhere", 3, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shortest_reference_paths_in_schema(table, c.from, c.to, c.most), c.paths) << c.from << " -> " << c.to;
}

TEST(ReferencePaths, DemoSchemaCustomerToCountry) {
  QuietLogScope quiet;
  const DemoTables demo = demo_tables();
  EXPECT_EQ(shortest_reference_paths_in_schema(demo.relations, "Customer", "Country", 3),
            (std::vector<Path>{{"Customer", "City", "Country"}}));
  EXPECT_EQ(shortest_reference_paths_in_schema(demo.relations, "Order", "City", 3).size(), 2u);
}

// The path through a link table: only the one shortest path whose middle
// table refers to both ends many to one.
TEST(SchemaGraph, LinkTablePath) {
  const TableRef link = relations_table({{"Enrolment", "student", "Student", "", "*1"},
                                         {"Enrolment", "class", "Class", "", "*1"},
                                         {"Class", "room", "Room", "", "*1"},
                                         {"Student", "city", "City", "", "*1"},
                                         {"Teacher", "city", "City", "", "*1"},
                                         {"Teacher", "room", "Room", "", "*1"}});
  const TableRef two_links = relations_table({{"Vote", "voter", "Person", "", "*1"},
                                              {"Vote", "ballot", "Ballot", "", "*1"},
                                              {"Signature", "signer", "Person", "", "*1"},
                                              {"Signature", "ballot", "Ballot", "", "*1"}});
  const TableRef no_cardinality = relations_table({{"Enrolment", "student", "Student"}, {"Enrolment", "class", "Class"}});
  struct Case {
    const char* what;
    const TableRef& table;
    std::string from, to;
    Path expected;
  };
  const std::vector<Case> cases = {
      {"both ends referred to by the table between", link, "Student", "Class", {"Student", "Enrolment", "Class"}},
      {"either direction", link, "Class", "Student", {"Class", "Enrolment", "Student"}},
      {"a shared parent is no link table", link, "Student", "Teacher", {}},
      {"a chain of references is no link table", link, "Enrolment", "Room", {}},
      {"related directly", link, "Enrolment", "Student", {}},
      {"two link tables: which one is not said", two_links, "Person", "Ballot", {}},
      {"no cardinality, no reference known", no_cardinality, "Student", "Class", {}},
      {"an end that is not in the schema", link, "Student", "Planet", {}},
      {"one end twice", link, "Student", "Student", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(link_table_path(c.table, c.from, c.to), c.expected) << c.what;
}

TEST(RelationPath, LinkEntityJoinsTwoEntityTypes) {
  LogCapture log;
  const TableRef table = relations_table({{"actor", "plays", "film_actor"}, {"film", "cast", "film_actor"}});
  EXPECT_EQ(path_between("actor", "film", table), (Path{"actor", "film_actor", "film"}));
  EXPECT_TRUE(log.contains("Found possible relation from: actor to film_actor"));
  EXPECT_TRUE(log.contains("Found possible relation from: film_actor to film"));
}

TEST(RelationPath, DirectRelationInEitherDirectionAndTheOneNodePath) {
  LogCapture log;
  const TableRef table = relations_table({{"B", "r", "A"}});
  EXPECT_EQ(path_between("A", "B", table), (Path{"A", "B"}));
  EXPECT_EQ(path_between("A", "A", table), (Path{"A"}));
  EXPECT_EQ(log.count("Found possible relation from:"), 1u);
}

TEST(RelationPath, ExcludedEntityTypesAndDistance) {
  QuietLogScope quiet;
  const TableRef two_ways =
      relations_table({{"A", "r1", "CWUser"}, {"A", "r2", "C"}, {"CWUser", "r3", "D"}, {"C", "r4", "D"}});
  EXPECT_EQ(path_between("A", "D", two_ways), (Path{"A", "C", "D"}));
  // A custom list replaces the defaults: CWUser may then be on the path.
  EXPECT_EQ(path_between("A", "D", two_ways, {.patterns_to_exclude_paths_with_matching_entity_types = {"^Tmp"}}),
            (Path{"A", "CWUser", "D"}));

  // Only shortest paths are tried, even when a longer one avoids the excluded type.
  const TableRef through_comment =
      relations_table({{"A", "r1", "Comment"}, {"Comment", "r2", "D"}, {"A", "r3", "E"}, {"E", "r4", "F"},
                       {"F", "r5", "D"}});
  EXPECT_TRUE(path_between("A", "D", through_comment).empty());

  // Anchored at the start and case-sensitive.
  const TableRef ends = relations_table({{"BlogEntry", "r", "X"}, {"blog_entry", "r", "Y"}, {"my_entities", "r", "Z"}});
  EXPECT_TRUE(path_between("BlogEntry", "X", ends).empty());
  EXPECT_EQ(path_between("blog_entry", "Y", ends), (Path{"blog_entry", "Y"}));
  EXPECT_EQ(path_between("my_entities", "Z", ends), (Path{"my_entities", "Z"}));

  const TableRef chain = relations_table(
      {{"N1", "r", "N2"}, {"N2", "r", "N3"}, {"N3", "r", "N4"}, {"N4", "r", "N5"}, {"N5", "r", "N6"}});
  EXPECT_TRUE(path_between("N1", "N6", chain).empty());
  EXPECT_EQ(path_between("N1", "N6", chain, {.maximum_path_distance = 6}).size(), 6u);
  EXPECT_EQ(path_between("N1", "N5", chain).size(), 5u);
}

TEST(RelationPath, NamesAreComparedExactly) {
  LogCapture log;
  const TableRef table = relations_table({{"item", "r", "price"}});
  EXPECT_TRUE(path_between("Item", "Price", table).empty());
  EXPECT_TRUE(log.contains("NO paths were found for:"));
}

TEST(RelationPath, EmptyTableAndBlankEnds) {
  LogCapture log;
  EXPECT_TRUE(path_between("A", "B", relations_table({})).empty());
  EXPECT_TRUE(log.contains("NO paths were found for:"));
  const std::size_t lines = log.lines().size();
  EXPECT_TRUE(path_between(" ", "B", relations_table({{"A", "r", "B"}})).empty());
  EXPECT_TRUE(path_between("A", "", relations_table({{"A", "r", "B"}})).empty());
  EXPECT_EQ(log.lines().size(), lines);  // nothing logged for a blank end
}

TEST(RelationPath, DemoSchemaTwoStepPathAndManyToManyLink) {
  QuietLogScope quiet;
  const DemoTables demo = demo_tables();
  EXPECT_EQ(path_between("Customer", "Product", demo.relations), (Path{"Customer", "Order", "OrderLine", "Product"}));
  // Orders and products are many-to-many through their order lines.
  EXPECT_EQ(path_between("Order", "Product", demo.relations), (Path{"Order", "OrderLine", "Product"}));
  EXPECT_EQ(path_between("Payment", "Order", demo.relations), (Path{"Payment", "Invoice", "Order"}));
}

TEST(DerivedTables, BuiltOncePerRelationsTable) {
  const TableRef table = relations_table({{"Order", "customer", "Customer"}});
  const auto first = doubled_relations_table(table);
  EXPECT_EQ(doubled_relations_table(table), first);
  const TableRef copy = std::make_shared<const Frame>(*table);
  EXPECT_NE(doubled_relations_table(copy), first);
  EXPECT_EQ(*doubled_relations_table(copy), *first);
}

TEST(DerivedTables, DoubledTableReadsEveryRelationFromBothEnds) {
  const TableRef table = relations_table({{"Order", "customer", "Customer"}});
  const auto doubled = doubled_relations_table(table);
  ASSERT_EQ(doubled->rows(), 2u);
  EXPECT_EQ(doubled->at(0, "RELATION_DIRECTION"), Value("to"));
  EXPECT_EQ(doubled->at(1, "RELATION_DIRECTION"), Value("from"));
  EXPECT_EQ(doubled->at(1, "SUBJECT_ENTITY_TYPE_NAME"), Value("Customer"));
  EXPECT_EQ(doubled->at(1, "OBJECT_ENTITY_TYPE_NAME_LOCALE"), Value("Order"));
  EXPECT_EQ(doubled->at(1, "ENTITY_RELATION_NAME"), Value("customer"));
  EXPECT_EQ(doubled->index()[1], Value(1));
  EXPECT_FALSE(table->has_column("RELATION_DIRECTION"));  // the shared table is never changed
}

}  // namespace
