// Relations at the level of the sentence: with the other sub-sentences, one
// relation per entity pair, and the completion of a dependent sub-sentence.
#include <gtest/gtest.h>

#include "relations_fixtures.h"

namespace {

using namespace reltest;

// The one relation is stored only in the direction Invoice to Order, so a search that starts from
// Order must also look for it the other way round. The static local is built on the first call and
// then shared, so callers get a const reference to one table.
const TableRef& invoice_to_order() {
  static const TableRef table = relations_table({{"Invoice", "bills", "Order"}});
  return table;
}

// Fixes the sub-sentence type and the two name arguments, leaving each test to vary only the
// records, the state, and the table. Candidates are appended to the caller's vector, so calls that
// share one vector accumulate in it. A null other stands for having no other sub-sentence to
// relate to.
OtherSubSentenceRelation relate(const ElementList& own, const SubSentenceEntities* other, const std::string& state,
                                std::vector<SubSentenceRelationCandidate>& candidates,
                                const TableRef& relations = invoice_to_order()) {
  return determine_both_ways_relation_name_in_schema_with_other_sub_sentences(
      "having", "Order", "have", own, other, state, candidates, relations, nullptr, vocabulary());
}

// The own record is Order, but the table holds Invoice as the subject. The result therefore names
// Invoice as the schema entity type and Order as the other side: the stored direction decides, not
// the sub-sentence that started the lookup.
TEST(OtherSubSentences, RelationStoredFromTheOtherEntityType) {
  QuietLogScope quiet;
  std::vector<SubSentenceRelationCandidate> candidates;
  const SubSentenceEntities other{"Sentence", {"Invoice"}, {}};
  const auto r = relate({Element(subject_record("Order"))}, &other, "Not found yet", candidates);
  EXPECT_EQ(r.sub_sentence_relation_name, "bills");
  EXPECT_EQ(r.schema_entity_type_name, "Invoice");
  EXPECT_EQ(r.other_schema_entity_object_name, "Order");
  // Variable names belong to the entity type and not to the side. Order keeps Order0 from its own
  // record, while Invoice, known only by name, gets its upper-cased name INVOICE.
  EXPECT_EQ(candidates, (std::vector<SubSentenceRelationCandidate>{
                            {"having", "Invoice", "bills", "Order", "INVOICE", "Order0"}}));
}

// Same two entity types with the table turned round. Order0 and INVOICE swap places along with
// their entity types, which shows that the pairs are not mixed up when the direction changes.
TEST(OtherSubSentences, RelationStoredFromTheOwnEntityType) {
  QuietLogScope quiet;
  std::vector<SubSentenceRelationCandidate> candidates;
  const SubSentenceEntities other{"Sentence", {"Invoice"}, {}};
  const auto r = relate({Element(subject_record("Order"))}, &other, "Not found yet", candidates,
                        relations_table({{"Order", "billed_by", "Invoice"}}));
  EXPECT_EQ(r.schema_entity_type_name, "Order");
  EXPECT_EQ(r.other_schema_entity_object_name, "Invoice");
  EXPECT_EQ(candidates, (std::vector<SubSentenceRelationCandidate>{
                            {"having", "Order", "billed_by", "Invoice", "Order0", "INVOICE"}}));
}

// Three ways to skip the lookup share one log capture: a state that already holds a relation name,
// a null other, and entity types that are all blank. The last check on the log covers all three
// calls together.
TEST(OtherSubSentences, NoLookupWhenAlreadyFoundOrNothingToRelate) {
  LogCapture log;
  std::vector<SubSentenceRelationCandidate> candidates;
  const SubSentenceEntities other{"Sentence", {"Invoice"}, {}};
  auto r = relate({Element(subject_record("Order"))}, &other, "bills", candidates);
  // A name already found is handed back unchanged. Since no lookup ran, the own entity type stays
  // in place and the other side is a single space, not an empty string.
  EXPECT_EQ(r.sub_sentence_relation_name, "bills");
  EXPECT_EQ(r.schema_entity_type_name, "Order");
  EXPECT_EQ(r.other_schema_entity_object_name, " ");
  r = relate({Element(subject_record("Order"))}, nullptr, "Not found yet", candidates);
  EXPECT_EQ(r.sub_sentence_relation_name, "Not found yet");
  // Both the empty string and the single space count as blank, so neither may reach the lookup.
  const SubSentenceEntities blanks{"Sentence", {"", " "}, {}};
  relate({Element(subject_record("Order"))}, &blanks, "Not found yet", candidates);
  EXPECT_TRUE(candidates.empty());
  EXPECT_FALSE(log.contains("determine_both_ways_relation_name_in_schema : <"));
}

// The sequence is Invoice found, Supplier not found, then Invoice found again among the objects.
// Candidates are not made unique, so the same relation is there twice.
TEST(OtherSubSentences, EveryRelationFoundIsACandidateAndTheLastLookupDecides) {
  QuietLogScope quiet;
  std::vector<SubSentenceRelationCandidate> candidates;
  const SubSentenceEntities other{"Sentence", {"Invoice", "Supplier"}, {"Invoice"}};
  const auto r = relate({Element(subject_record("Order"))}, &other, "Not found yet", candidates);
  // Invoice found, Supplier not: the objects are tried too, and Invoice is found again.
  EXPECT_EQ(candidates.size(), 2u);
  EXPECT_EQ(r.sub_sentence_relation_name, "bills");
}

// Within one own record the remaining entity types are still tried after a hit, but the step to
// the next own record depends on the last result. Here that result is a hit for Order, so Customer
// never shows up in the lookup log.
TEST(OtherSubSentences, SecondOwnRecordIsNotTriedOnceTheLastLookupFound) {
  LogCapture log;
  std::vector<SubSentenceRelationCandidate> candidates;
  const SubSentenceEntities other{"Sentence", {"Invoice"}, {}};
  relate({Element(subject_record("Order")), Element(subject_record("Customer"))}, &other, "Not found yet", candidates);
  EXPECT_EQ(candidates.size(), 1u);
  EXPECT_FALSE(log.contains("determine_both_ways_relation_name_in_schema : <Customer>"));
}

schema_relation_class relation(const std::string& subject, const std::string& name, const std::string& object) {
  return {.schema_relation_subject_name = subject, .schema_relation_name = name, .schema_relation_object_name = object};
}

// Dereferences each relation without a null check, so the list may hold relation records only.
std::vector<std::string> names(const ElementList& list) {
  std::vector<std::string> out;
  for (const Element& e : list) out.push_back(e.relation()->schema_relation_name);
  return out;
}

// A to B and B to A count as one pair, so the first and third records compete while a_to_c stands
// alone. By default the 21-character name wins over the 30-character one, and the survivors keep
// their input order.
TEST(OneRelationPerEntityPair, KeepsTheAttemptsAlternative) {
  const std::string long30(30, 'l'), short21(21, 's');
  const ElementList input{Element(relation("A", long30, "B")), Element(relation("A", "a_to_c", "C")),
                          Element(relation("B", short21, "A"))};
  {
    LogCapture log;
    EXPECT_EQ(names(keep_one_relation_per_entity_pair(input)), (std::vector<std::string>{"a_to_c", short21}));
    EXPECT_TRUE(log.contains("Skipping alternative relation between the same entity types: " + long30 + " among a b"));
  }
  QuietLogScope quiet;
  {
    // Attempt 0 makes the same choice as no attempt at all, but also reports that another
    // alternative is left to try.
    RelationCandidateChoiceScope attempt(0);
    EXPECT_EQ(names(keep_one_relation_per_entity_pair(input)), (std::vector<std::string>{"a_to_c", short21}));
    EXPECT_TRUE(relation_alternative_available());
  }
  // With two alternatives, index 1 is the last one and index 2 lies past the end. Both give the
  // longer name, so an index that is too high stays at the last alternative, and neither reports a
  // further one.
  for (std::size_t attempt_index : {1u, 2u}) {
    RelationCandidateChoiceScope attempt(attempt_index);
    EXPECT_EQ(names(keep_one_relation_per_entity_pair(input)), (std::vector<std::string>{long30, "a_to_c"}));
    EXPECT_FALSE(relation_alternative_available());
  }
}

// The two Employee relations link the type with itself, under spellings that differ in case and
// blanks, and neither is dropped as an alternative to the other.
TEST(OneRelationPerEntityPair, SelfRelationsAndDistinctPairsAllStay) {
  LogCapture log;
  const ElementList input{Element(relation("Employee", "manager", " employee ")),
                          Element(relation("EMPLOYEE", "mentor", "Employee")), Element(relation("A", "r1", "B")),
                          Element(relation("C", "r2", "D"))};
  EXPECT_EQ(keep_one_relation_per_entity_pair(input), input);
  EXPECT_FALSE(log.contains("Skipping"));
  EXPECT_TRUE(keep_one_relation_per_entity_pair({}).empty());
}

// On a tie of three characters each, the earlier record wins. Identical records are treated as
// alternatives too, so the same step also removes duplicates.
TEST(OneRelationPerEntityPair, EqualLengthsKeepTheFirstAndEqualRecordsAreAlternatives) {
  QuietLogScope quiet;
  const ElementList same_length{Element(relation("A", "abc", "B")), Element(relation("A", "xyz", "B"))};
  EXPECT_EQ(names(keep_one_relation_per_entity_pair(same_length)), std::vector<std::string>{"abc"});
  const ElementList twice{Element(relation("A", "abc", "B")), Element(relation("A", "abc", "B"))};
  EXPECT_EQ(keep_one_relation_per_entity_pair(twice).size(), 1u);
}

svo_reader::SVO_sub_sentence_class sub_sentence(const std::string& type) {
  return svo_reader::SVO_sub_sentence_class({.type = type});
}

// Both type names count as a main sentence. The inputs come back as they were, the relation name
// is empty, and the empty log shows that no search was started.
TEST(SubSentenceCompletion, MainSentenceIsLeftAsItIs) {
  LogCapture log;
  ConversionState state;
  auto relations = new_element_list();
  for (const char* type : {"Sentence", "Sub Sentence"}) {
    const auto r = complete_sub_sentence_and_relate_it_to_other_sub_sentences(
        state, sub_sentence(type), type, "Order", "have", "Invoice", new_element_list(), relations,
        new_element_list(), {sub_sentence("Sentence")}, invoice_to_order());
    EXPECT_EQ(r.sub_sentence_relation_name, "");
    EXPECT_EQ(r.schema_subject_name, "Order");
    EXPECT_EQ(r.schema_object_name, "Invoice");
    EXPECT_EQ(r.schema_relation_elements, relations);
    EXPECT_TRUE(r.possible_sub_sentence_relations.empty());
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST(SubSentenceCompletion, DependentSubSentenceWithNothingDeterminedElsewhere) {
  LogCapture log;
  ConversionState state;
  const auto r = complete_sub_sentence_and_relate_it_to_other_sub_sentences(
      state, sub_sentence("having"), "having", "Order", "have", "Invoice", new_element_list(), new_element_list(),
      new_element_list(), {sub_sentence("Sentence"), sub_sentence("having")}, invoice_to_order());
  // The marker "Not found yet" appears in the log only. The caller gets an empty name when nothing
  // was found.
  EXPECT_EQ(r.sub_sentence_relation_name, "");
  EXPECT_EQ(log.count("Find a relation with SRO: "), 1u);
  EXPECT_TRUE(log.contains("<Not found yet>"));
}

TEST(SubSentenceCompletion, RelationsWithEntityTypesOfOtherSubSentencesBecomeRecords) {
  QuietLogScope quiet;
  ConversionState state;
  // Each entry holds a sub-sentence type followed by its entity types. The own entry "having"
  // supplies Order, and the entry "Sentence" supplies the Invoice it can be related to.
  state.schema_entities_determined = {{"Sentence", {"Invoice"}, {}}, {"having", {"Order"}, {}}};
  // The handle is kept because the call adds the new record to this very list, which is then read
  // through it.
  auto relations = new_element_list();
  const auto r = complete_sub_sentence_and_relate_it_to_other_sub_sentences(
      state, sub_sentence("having"), "having", "Order", "have", "Invoice",
      new_element_list({Element(subject_record("Order"))}), relations, new_element_list(),
      {sub_sentence("Sentence"), sub_sentence("having")}, invoice_to_order());
  EXPECT_EQ(r.sub_sentence_relation_name, "bills");
  ASSERT_EQ(relations->size(), 1u);
  // The labels are filled from the names. Fields left out of this initializer are expected at
  // their defaults.
  EXPECT_EQ(*(*relations)[0].relation(), (schema_relation_class{.schema_relation_subject_name = "Invoice",
                                                                 .schema_relation_subject_var_name = "INVOICE",
                                                                 .schema_relation_subject_label = "Invoice",
                                                                 .schema_relation_name = "bills",
                                                                 .schema_relation_label = "bills",
                                                                 .schema_relation_object_name = "Order",
                                                                 .schema_relation_object_var_name = "Order0",
                                                                 .schema_relation_object_label = "Order"}));
}

}  // namespace
