// A term resolved to an entity type and to the relation that joins it to the
// sentence, over a schema of orders and customers (one relation from Order to
// Customer) unless a case says otherwise.
#include <gtest/gtest.h>

#include "relations_fixtures.h"

namespace {

using namespace reltest;

// Elements resolved before the term under test. Both lists stay empty by default, as for a term
// that opens the sentence.
struct Sentence {
  ElementList subjects;
  ElementList objects;
};

// The arguments of one call, with defaults so that a case names just what it changes. Designated
// initializers must follow the declaration order of these fields, so moving a field breaks the
// cases that set it.
struct Call {
  // A single space is the blank used in the results too. Cases that pass "" instead expect "" back
  // as the relation's subject name.
  std::string subject_name = " ";
  std::string term;
  Sentence so_far = {};
  TableRef entity_types = entity_types_table({"Order", "Customer"});
  TableRef relations = relations_table({{"Order", "customer", "Customer", "placed by"}});
  std::string SO_type = "Object";
  EntityTypeAndRelationOptions options = {};
};

EntityTypeAndRelation run(const Call& c) {
  // Replaces the shared log sink and leaves it quiet afterwards, so a LogCapture alive during this
  // call would collect nothing more.
  QuietLogScope quiet;
  return determine_SO_entity_type_and_relation_in_schema(c.subject_name, c.term, new_modifier_list({{}}),
                                                         c.so_far.subjects, c.so_far.objects, c.entity_types,
                                                         c.relations, vocabulary(), c.SO_type, c.options);
}

// Results 1 to 6 in order.
std::vector<std::string> relation_of(const EntityTypeAndRelation& r) {
  // Three pairs of name and label: subject, relation, object. The expected vectors below are read
  // in this order.
  return {r.relation_subject_name, r.relation_subject_label, r.relation_name,
          r.relation_label,        r.relation_object_name,   r.relation_object_label};
}

TEST(EntityTypeAndRelation, FirstTermOfTheSentenceMatchesDirectlyWithoutRelation) {
  const auto r = run({.subject_name = "", .term = "customers"});
  EXPECT_EQ(r.record_name(), "Customer");
  EXPECT_TRUE(std::holds_alternative<schema_object_entity_type_class>(*r.record));
  // With no relation chosen, the fourth entry, the relation's label, is "" while the other blanks
  // are a single space; the first entry follows the subject name passed in.
  EXPECT_EQ(relation_of(r), (std::vector<std::string>{"", " ", " ", "", " ", " "}));
  EXPECT_GT(r.match_probability, 80);
}

// SO_type decides which alternative of the record variant comes back; the term is still matched to
// its entity type by name.
TEST(EntityTypeAndRelation, SubjectKindForSubjectTerms) {
  const auto r = run({.term = "orders", .SO_type = "Subject"});
  EXPECT_TRUE(std::holds_alternative<schema_subject_entity_type_class>(*r.record));
  EXPECT_EQ(r.record_name(), "Order");
}

TEST(EntityTypeAndRelation, NothingMatches) {
  // Enforcement on, nothing in the sentence: the relation tier finds no candidate.
  auto r = run({.subject_name = "", .term = "zzqx"});
  EXPECT_EQ(r.record_name(), " ");
  EXPECT_EQ(r.relation_subject_name, "");
  EXPECT_EQ(r.match_probability, 0);
  // Enforcement off: the direct tier's blank record.
  r = run({.term = "zzqx", .options = {.enforce_schema_relations_among_entity_types = false}});
  EXPECT_EQ(r.record_name(), " ");
  EXPECT_EQ(relation_of(r), (std::vector<std::string>{" ", " ", " ", "", " ", " "}));
}

TEST(EntityTypeAndRelation, NoTierRunsWithoutRelationsTableForAnUnrelatedTerm) {
  const auto r = run({.term = "zzqx", .so_far = {{Element(subject_record("Order"))}, {}}, .relations = nullptr});
  // record_name() gives the same blank for a missing record as for a blank one, so the absence has
  // to be checked on the optional itself.
  EXPECT_FALSE(r.record.has_value());
  EXPECT_EQ(r.record_name(), " ");
  EXPECT_EQ(relation_of(r), (std::vector<std::string>{" ", " ", " ", "", " ", " "}));
  EXPECT_EQ(r.match_probability, 0);
}

// The term lands on either end of the relation, yet both readings expect the same six results: the
// schema row decides which end is subject, not the order in the sentence.
TEST(EntityTypeAndRelation, RelatedTermTakesTheRelationInTheSchemasDirection) {
  // Read forwards: Order is in the sentence, customers reach Customer.
  auto r = run({.term = "customers", .so_far = {{Element(subject_record("Order"))}, {}}});
  EXPECT_EQ(r.record_name(), "Customer");
  EXPECT_EQ(relation_of(r), (std::vector<std::string>{"Order", "Order", "customer", "placed by", "Customer", "Customer"}));
  // Read backwards: Customer is in the sentence; the relation still runs from Order.
  r = run({.term = "orders", .so_far = {{}, {Element(object_record("Customer"))}}});
  EXPECT_EQ(r.record_name(), "Order");
  EXPECT_EQ(relation_of(r), (std::vector<std::string>{"Order", "Order", "customer", "placed by", "Customer", "Customer"}));
}

// Order and Customer are related in the default table, but the term names the type already in the
// sentence, so no relation is expected.
TEST(EntityTypeAndRelation, TermResemblingASentenceEntityTypeIsMatchedDirectly) {
  const auto r = run({.term = "customer", .so_far = {{Element(subject_record("Customer"))}, {}}});
  EXPECT_EQ(r.record_name(), "Customer");
  EXPECT_EQ(r.relation_name, " ");
}

// Two candidates join the pair. Attempt 0 takes "customer" although its row comes second, and
// attempt 1 takes the other, after which no alternative is left. Each attempt has its own block so
// that its scope ends before the next begins.
TEST(EntityTypeAndRelation, AlternativeRelationsFollowTheAnsweringAttempt) {
  const TableRef two = relations_table({{"Order", "billing_customer", "Customer"}, {"Order", "customer", "Customer"}});
  const Call call{.term = "customers", .so_far = {{Element(subject_record("Order"))}, {}}, .relations = two};
  {
    RelationCandidateChoiceScope attempt(0);
    EXPECT_EQ(run(call).relation_name, "customer");
    EXPECT_TRUE(relation_alternative_available());
  }
  {
    RelationCandidateChoiceScope attempt(1);
    EXPECT_EQ(run(call).relation_name, "billing_customer");
    EXPECT_FALSE(relation_alternative_available());
  }
}

TEST(EntityTypeAndRelation, SubjectOfTheSubSentenceNamesTheCandidatesExactly) {
  // Customer is missing from the entity types on purpose: a match on it can come only from the
  // relations that start at Order.
  const TableRef only_orders = entity_types_table({"Order"});
  auto r = run({.subject_name = "Order", .term = "customers", .entity_types = only_orders});
  EXPECT_EQ(r.record_name(), "Customer");
  // The two ends are filled in but the relation's name and label stay blank, unlike a match
  // through an entity type in the sentence.
  EXPECT_EQ(relation_of(r), (std::vector<std::string>{"Order", " ", " ", "", "Customer", "Customer"}));
  // Letter case counts here.
  r = run({.subject_name = "order", .term = "customers", .entity_types = only_orders});
  EXPECT_EQ(r.record_name(), " ");
  // Candidates, but no match.
  r = run({.subject_name = "Order", .term = "zzqx", .entity_types = only_orders});
  EXPECT_EQ(r.record_name(), " ");
  EXPECT_EQ(relation_of(r), (std::vector<std::string>{" ", " ", " ", "", " ", " "}));
  EXPECT_EQ(r.match_probability, 0);
}

TEST(EntityTypeAndRelation, DemoSchemaRelatesOrderLinesToOrders) {
  const DemoTables demo = demo_tables();
  const auto r = run({.term = "order lines",
                      .so_far = {{Element(subject_record("Order"))}, {}},
                      .entity_types = demo.entity_types,
                      .relations = demo.relations});
  EXPECT_EQ(r.record_name(), "OrderLine");
  EXPECT_NE(r.relation_name, " ");
  // Either end is accepted, because the demo schema may hold the relation read from orders or from
  // order lines.
  EXPECT_EQ(r.relation_object_name == "OrderLine" || r.relation_subject_name == "OrderLine", true);
}

}  // namespace
