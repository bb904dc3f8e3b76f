// One subject or object term resolved into the sentence's records over the
// demo company's schema: entity types with their relations, paths of
// relations, attributes with their owners, pronouns, unresolved terms.
#include <gtest/gtest.h>

#include "relations_fixtures.h"

namespace {

using namespace reltest;

// The sentence being built, and one sub-sentence with its matcher view.
struct Sentence {
  ConversionState state;
  // The record and the view describe the same terms and must be filled in step, which add_term
  // takes care of. Tests pass pointers to both, so changes made during resolution stay visible
  // here.
  svo_reader::SVO_sub_sentence_class record{{.type = "Sentence"}};
  SvoSubSentenceRef view;
  // These four lists and the sequence below carry the sentence from one resolve call to the next.
  // A test can also push records in directly, as if an earlier sub-sentence had left them; that
  // does not advance the sequence.
  ElementListRef subjects = new_element_list();
  ElementListRef objects = new_element_list();
  ElementListRef relations = new_element_list();
  ElementListRef attributes = new_element_list();
  long long relation_sequence = 1;
  DemoTables demo = demo_tables();

  // The tables are reachable both through the state and as arguments of the call. A test that
  // replaces the relations argument leaves the demo relations in the state.
  Sentence() {
    state.schema_entity_types = demo.entity_types;
    state.schema_entity_attributes = demo.attributes;
    state.schema_relations = demo.relations;
    state.synonyms_df = vocabulary();
  }

  // Each term gets a token and a modifier list with one empty group at the same position, so a
  // single index finds all of them. Object texts go into the record only, which is why resolve
  // reads subjects from the view but objects from the record. Any role other than "Subject" is
  // taken as an object.
  void add_term(const std::string& role, const std::string& text, const std::string& pos = "NOUN") {
    SvoToken token{.text = text, .pos_ = pos};
    if (role == "Subject") {
      record.subjects->push_back(text);
      view.subjects.push_back(text);
      view.subject_tokens.push_back(token);
      view.subject_modifiers.push_back(new_modifier_list({{}}));
    } else {
      record.objects->push_back(text);
      view.object_tokens.push_back(token);
      view.object_modifiers.push_back(new_modifier_list({{}}));
    }
  }

  // Runs one term and stores the returned lists and sequence back into the fixture. Calls
  // therefore build on each other: resolve the subject before the object that is to be related to
  // it. A position that was not added with add_term throws from at().
  SOTermResolution resolve(const std::string& role, std::size_t seq, const std::string& subject_name,
                           const std::string& verb, SOTermResolutionOptions options = {.use_semantic_matching = false},
                           TableRef relations_table_override = nullptr, bool no_relations = false) {
    QuietLogScope quiet;
    // Kept as a copy, because the call may append to the record's objects, and a reference into
    // that vector could then dangle.
    const std::string term = role == "Subject" ? view.subjects.at(seq) : record.objects->at(seq);
    // A null override means the demo relations, so passing no table at all needs the separate
    // flag.
    const TableRef relations_table = no_relations ? nullptr : (relations_table_override ? relations_table_override : demo.relations);
    SOTermResolution r = determine_and_append_sentence_SO_as_entity_type_or_attribute_in_schema(
        state, subject_name, verb, term, role, {.record = &record, .view = &view}, 1, seq, relation_sequence, 1,
        subjects, objects, relations, attributes, demo.entity_types, relations_table, demo.attributes, vocabulary(),
        "en", options);
    subjects = r.schema_subjects;
    objects = r.schema_objects;
    relations = r.schema_relation_elements;
    attributes = r.schema_attribute_elements;
    relation_sequence = r.schema_relation_sequence;
    return r;
  }
};

// An element that is not an entity type yields "?", so a wrong kind of record shows up as a
// readable mismatch instead of a null dereference.
std::vector<std::string> entity_names(const ElementList& list) {
  std::vector<std::string> out;
  for (const Element& e : list) out.push_back(e.entity_type() ? e.entity_type()->schema_entity_type_name : "?");
  return out;
}

std::vector<std::string> relation_triples(const ElementList& list) {
  std::vector<std::string> out;
  for (const Element& e : list) {
    const schema_relation_class* r = e.relation();
    out.push_back(r->schema_relation_subject_name + " -" + r->schema_relation_name + "-> " +
                  r->schema_relation_object_name);
  }
  return out;
}

// The blank subject name means that there is nothing to relate to yet. One record moves the
// sequence from 1 to 2, and schema_SO_added stays empty because the term itself was the entity
// type.
TEST(TermResolution, FirstSubjectBecomesAnEntityTypeWithoutRelation) {
  Sentence s;
  s.add_term("Subject", "customers");
  const auto r = s.resolve("Subject", 0, " ", "list");
  EXPECT_EQ(entity_names(*s.subjects), std::vector<std::string>{"Customer"});
  ASSERT_NE(s.subjects->front().subject(), nullptr);
  EXPECT_TRUE(s.relations->empty());
  EXPECT_EQ(s.relation_sequence, 2);
  EXPECT_FALSE(r.schema_SO_added.has_value());
}

TEST(TermResolution, ObjectRelatedToTheSubjectBringsItsRelation) {
  Sentence s;
  s.add_term("Subject", "customers");
  s.add_term("Object", "orders");
  s.resolve("Subject", 0, " ", "placed");
  // The subject is given by its schema name "Customer", not by the word "customers" in the
  // sentence.
  s.resolve("Object", 0, "Customer", "placed");
  EXPECT_EQ(entity_names(*s.objects), std::vector<std::string>{"Order"});
  EXPECT_EQ(relation_triples(*s.relations), std::vector<std::string>{"Customer -Order-> Order"});
  EXPECT_EQ((*s.relations)[0].relation()->schema_relation_subject_var_name, "CUSTOMER");
  EXPECT_EQ(s.relation_sequence, 4);  // one for each entity type, one for the relation
}

TEST(TermResolution, ObjectMatchedDirectlyIsRelatedByTheVerb) {
  // Without enforcement the object is matched by name alone; the relation to
  // the sub-sentence's subject is then looked up by the verb between the two.
  Sentence s;
  s.subjects->push_back(subject_record("Customer"));
  s.add_term("Object", "orders");
  s.resolve("Object", 0, "Customer", "placed",
            {.enforce_schema_relations_among_entity_types = false, .use_semantic_matching = false});
  EXPECT_EQ(entity_names(*s.objects), std::vector<std::string>{"Order"});
  EXPECT_EQ(relation_triples(*s.relations), std::vector<std::string>{"Customer -Order-> Order"});
}

// Order is already in the sentence when the subject arrives, so the relation is reached from the
// object's side. The record must still run from Customer to Order, and only one may be added.
TEST(TermResolution, SubjectReachedBackwardsIsRecordedInTheSchemasDirection) {
  Sentence s;
  s.objects->push_back(object_record("Order"));
  s.add_term("Subject", "customers");
  s.resolve("Subject", 0, " ", "placed");
  EXPECT_EQ(entity_names(*s.subjects), std::vector<std::string>{"Customer"});
  ASSERT_EQ(s.relations->size(), 1u);
  const schema_relation_class& relation = *(*s.relations)[0].relation();
  EXPECT_EQ(relation.schema_relation_subject_name, "Customer");
  EXPECT_EQ(relation.schema_relation_object_name, "Order");
}

TEST(TermResolution, TwoStepPathJoinsAnUnrelatedObject) {
  Sentence s;
  s.add_term("Subject", "customers");
  s.add_term("Object", "products");
  s.resolve("Subject", 0, " ", "bought");
  s.resolve("Object", 0, "Customer", "bought");
  // Only the end of the path becomes an object record. Order and OrderLine show up in the
  // relations and among the record's terms, but not here.
  EXPECT_EQ(entity_names(*s.objects), std::vector<std::string>{"Product"});
  EXPECT_EQ(relation_triples(*s.relations),
            (std::vector<std::string>{"Customer -Order-> Order", "Order -OrderLine-> OrderLine",
                                      "OrderLine -Product-> Product"}));
  // The entity types on the way became object terms of the sub-sentence.
  EXPECT_EQ(*s.record.objects, (std::vector<std::string>{"products", "Order", "OrderLine", "Product"}));
  // The subject moves the sequence from 1 to 2 and the whole path adds 3. A directly related
  // object adds 2 for itself and one relation, so the sequence is not a count of all the records
  // added.
  EXPECT_EQ(s.relation_sequence, 5);
}

// The path starts at Order, so it is the last two steps of the Customer to Product path.
TEST(TermResolution, ManyToManyLinkThroughOrderLines) {
  Sentence s;
  s.add_term("Subject", "orders");
  s.add_term("Object", "products");
  s.resolve("Subject", 0, " ", "contain");
  s.resolve("Object", 0, "Order", "contain");
  EXPECT_EQ(relation_triples(*s.relations),
            (std::vector<std::string>{"Order -OrderLine-> OrderLine", "OrderLine -Product-> Product"}));
}

// The term names no entity type, but it matches order_date, which belongs to Order. The owner is
// then added as an object, and the relation from Customer to that owner follows.
TEST(TermResolution, AttributeTermBringsItsOwnerAndTheOwnersRelation) {
  Sentence s;
  s.subjects->push_back(subject_record("Customer"));  // from an earlier sub-sentence
  s.add_term("Object", "order date");
  const auto r = s.resolve("Object", 0, "Customer", "placed");
  ASSERT_EQ(s.attributes->size(), 1u);
  EXPECT_EQ(s.attributes->front().attribute()->schema_attribute_name, "order_date");
  EXPECT_EQ(s.attributes->front().attribute()->schema_attribute_subject_name, "Order");
  ASSERT_EQ(entity_names(*s.objects), std::vector<std::string>{"Order"});
  const schema_object_entity_type_class* owner = s.objects->front().object();
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->schema_entity_type_label, "Order");
  // The owner was derived from the attribute and not matched by the term, and it carries the
  // integer probability 0.
  EXPECT_EQ(owner->match_probability, MatchProbability::integer(0));
  EXPECT_EQ(relation_triples(*s.relations), std::vector<std::string>{"Customer -Order-> Order"});
  // Here schema_SO_added is set and equals the owner's record, whereas a term matched as an entity
  // type leaves it empty.
  ASSERT_TRUE(r.schema_SO_added.has_value());
  EXPECT_EQ(*r.schema_SO_added, s.objects->front());
}

// Calls the function directly, because resolve silences the log that is checked here. The sequence
// goes in as 7 and must come out as 7, and the object list stays empty.
TEST(TermResolution, PronounIsSkipped) {
  Sentence s;
  s.subjects->push_back(subject_record("Customer"));
  s.add_term("Object", "them", "PRON");
  const ElementListRef before = s.objects;
  LogCapture log;
  const auto r = determine_and_append_sentence_SO_as_entity_type_or_attribute_in_schema(
      s.state, "Customer", "show", "them", "Object", {.record = &s.record, .view = &s.view}, 1, 0, 7, 1, s.subjects,
      s.objects, s.relations, s.attributes, s.demo.entity_types, s.demo.relations, s.demo.attributes, vocabulary(),
      "en", {.use_semantic_matching = false});
  EXPECT_EQ(r.schema_objects, before);
  EXPECT_TRUE(r.schema_objects->empty());
  EXPECT_EQ(r.schema_relation_sequence, 7);
  EXPECT_FALSE(r.schema_SO_added.has_value());
  // The message has two spaces before the tag, and the search text has to match them.
  EXPECT_TRUE(log.contains("because it is a  PRON"));
}

// Position 4 is past the end of the empty view. The term text is passed in separately, so it still
// resolves to Customer, and its modifiers fall back to one empty group. Going through resolve
// would throw at this position.
TEST(TermResolution, TermPositionBeyondTheTokensHasOneEmptyModifierGroup) {
  Sentence s;
  QuietLogScope quiet;
  const auto r = determine_and_append_sentence_SO_as_entity_type_or_attribute_in_schema(
      s.state, " ", "list", "customers", "Subject", {.record = &s.record, .view = &s.view}, 1, 4, 1, 1, s.subjects,
      s.objects, s.relations, s.attributes, s.demo.entity_types, s.demo.relations, s.demo.attributes, vocabulary(),
      "en", {.use_semantic_matching = false});
  ASSERT_EQ(entity_names(*r.schema_subjects), std::vector<std::string>{"Customer"});
  EXPECT_TRUE(modifier_lists_equal(r.schema_subjects->front().entity_type()->schema_entity_type_modifiers,
                                   new_modifier_list({{}})));
}

TEST(TermResolution, UnresolvedEntityTypeWithoutRelationsTableIsABlankRecord) {
  // With entity types in the sentence and no relations table, no tier of the
  // entity type determination runs: the term must still resolve to nothing.
  for (bool value_search : {false, true}) {
    Sentence s;
    // This record puts an entity type in the sentence, which the case depends on.
    s.subjects->push_back(subject_record("Customer"));
    s.add_term("Object", "zzqx");
    const auto r = s.resolve("Object", 0, "Customer", "show", {.determine_attributes_from_classification = value_search, .use_semantic_matching = false},
                             nullptr, /*no_relations=*/true);
    // Customer is the record pushed in above, so the unresolved term must add nothing beside it.
    // The sequence also stays at its start value of 1.
    EXPECT_EQ(entity_names(*s.subjects), std::vector<std::string>{"Customer"});
    EXPECT_TRUE(s.objects->empty());
    EXPECT_TRUE(s.relations->empty());
    EXPECT_TRUE(s.attributes->empty());
    EXPECT_EQ(s.relation_sequence, 1);
    EXPECT_FALSE(r.schema_SO_added.has_value());
  }
}

// Calls the value search step on its own. Whatever it receives must come back unchanged when there
// is no hit: the previous City record, the object list and the sequence 5.
TEST(ValueSearchStep, NothingFoundChangesNothing) {
  Sentence s;
  s.add_term("Object", "Madrid");
  const Element previous = Element(object_record("City"));
  QuietLogScope quiet;
  const auto r = determine_attribute_from_classification_or_value_search_for_subj_or_obj(
      s.state, {.record = &s.record, .view = &s.view}, true, "en", 0, new_modifier_list({{}}), s.attributes, 3,
      s.demo.attributes, previous, s.subjects, s.relations, s.objects, 5, s.demo.relations, vocabulary(), "Object",
      "value_search", nullptr);
  EXPECT_TRUE(r.possible_schema_attributes.empty());
  EXPECT_EQ(r.schema_attribute_match_probability, 0);
  EXPECT_EQ(r.schema_SO_added_from_classification_or_value_search, previous);
  EXPECT_EQ(r.schema_relation_sequence_from_classification, 5);
  EXPECT_EQ(r.schema_objects, s.objects);
  EXPECT_TRUE(s.objects->empty());
  // A single space, not an empty string, marks the record without an entity type.
  EXPECT_EQ(r.schema_entity_type_from_classification.record_name(), " ");
}

TEST(TermResolution, OneRelationPerEntityPairAfterAlternativesWereAdded) {
  Sentence s;
  // The sentence already holds Order to Customer, and resolving the two terms adds Customer to
  // Order. Resolution keeps both, hence the size of 2, and the later step reduces them to one. The
  // name "Order" has 5 characters and "Customer" has 8, so the shorter one is kept although it was
  // added second.
  s.relations->push_back(schema_relation_class{.schema_relation_subject_name = "Order",
                                               .schema_relation_name = "Customer",
                                               .schema_relation_object_name = "Customer"});
  s.add_term("Subject", "customers");
  s.add_term("Object", "orders");
  s.resolve("Subject", 0, " ", "placed");
  s.resolve("Object", 0, "Customer", "placed");
  ASSERT_EQ(s.relations->size(), 2u);
  QuietLogScope quiet;
  const ElementList kept = keep_one_relation_per_entity_pair(*s.relations);
  EXPECT_EQ(relation_triples(kept), std::vector<std::string>{"Customer -Order-> Order"});
}

}  // namespace
