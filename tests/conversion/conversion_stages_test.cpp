// The conversion of one sentence against stand-in term resolution: longest
// leading runs, modifier words, unmatched terms, "perform" sentences, the
// string-then-semantic passes of object terms, chart words, order, group and
// aggregate requests, and the assembly per creation level.
#include <gtest/gtest.h>

#include "conversion_fixtures.h"

namespace convtest {
namespace {

class Conversion : public ::testing::Test {
 protected:
  // Runs one conversion the way the tests need it: the element lists of state are passed in as
  // they are, so elements a test put there beforehand take part. The sub-sentences come by
  // non-const reference because their term lists and modifier groups are rewritten, and tests
  // inspect them afterwards.
  std::vector<SRO_sentence_schema_class> convert(SvoStructures& sub_sentences, const std::string& action = " ",
                                                 const std::string& level = "by sentence",
                                                 ConversionOptions options = {}) {
    state.locale = "en";
    // Deliberately different from "the ask" passed below, so a test can tell which text reached
    // the schema.
    state.original_sentence_text = "the whole ask";
    state.sentence_action_to_execute = action;
    state.candidate_synonyms_df = vocabulary();
    state.SVO_sub_sentences_structures_in_a_sentence = sub_sentences;
    const ConversionOperations ops = fake.operations();
    return convert_SVO_sub_sentences_structures_in_a_sentence_into_SRO_sentence_schema(
        state, ops, sub_sentences, state.sentence_schema_subjects, state.sentence_schema_objects,
        state.sentence_schema_relations, state.sentence_schema_attributes, vocabulary(), 1, "en", "the ask", "SQL",
        action, PyValue::list(), level, std::nullopt, options);
  }
  // Flattens the log into strings like "Object:unit cost (strings)", where the suffix marks a call
  // without semantic matching. Order is kept, so comparing the result also checks the sequence of
  // attempts.
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (const auto& c : fake.calls) out.push_back(c.SO_type + ":" + c.phrase + (c.semantic ? "" : " (strings)"));
    return out;
  }

  ConversionState state;
  FakeOperations fake;
  LogCapture log;
};

// The repeated spaces in the first term collapse. "customer orders" fails, the shorter lead
// "customer" resolves, and the left-over "orders" is appended after "city" as a term of its own,
// so it is resolved last and its record comes third.
TEST_F(Conversion, SubjectTermKeepsItsLongestResolvingLeadAndResolvesTheRestAfterwards) {
  fake.resolutions[""] = {{"customer", {"Customer"}}, {"orders", {"Order"}}, {"city", {"City"}}};
  SvoStructures subs{sub_sentence("Sentence", {"customer   orders", "city"}, {})};
  auto schemas = convert(subs);
  EXPECT_EQ(*subs[0].subjects, (std::vector<std::string>{"customer", "city", "orders"}));
  EXPECT_EQ(calls(), (std::vector<std::string>{"Subject:customer orders", "Subject:customer", "Subject:city",
                                               "Subject:orders"}));
  ASSERT_EQ(schemas.size(), 1u);
  EXPECT_EQ(entity_names(schemas[0].sentence_schema_subjects), (std::vector<std::string>{"Customer", "City", "Order"}));
  // The schema of a whole sentence takes the original text from state, not the text argument.
  EXPECT_EQ(schemas[0].nl_sentence_text, "the whole ask");
  EXPECT_EQ(schemas[0].sentence_executable_command, "SELECT x FROM t");
}

// "very big" resolves neither whole nor by its lead "very", and the expected groups are those two
// attempts, longest first. They attach to Customer, the subject resolved just before. The phrase
// is then listed once, as consumed, and must not count as unmatched as well.
TEST_F(Conversion, UnresolvedSubjectWordsBecomeModifierGroupsOfTheSubjectBeforeThem) {
  fake.resolutions[""] = {{"customers", {"Customer"}}};
  SvoStructures subs{sub_sentence("Sentence", {"customers", "very big"}, {})};
  auto schemas = convert(subs);
  const ElementList& subjects = *schemas[0].sentence_schema_subjects->front().items();
  ASSERT_EQ(subjects.size(), 1u);
  EXPECT_EQ(groups_of(subjects[0].entity_type()->schema_entity_type_modifiers),
            (std::vector<std::vector<std::string>>{{"very", "big"}, {"very"}}));
  EXPECT_EQ(texts_of(*state.sentence_schema_modifier_consumed_svo_terms), (std::vector<std::string>{"very big"}));
  EXPECT_TRUE(state.sentence_schema_unmatched_svo_terms->empty());
}

// Neither "very big" nor "total" resolves, and with the option off neither may become a modifier.
// "total" is in the vocabulary as a wording of sum, which makes it structural, so only "very big"
// is reported.
TEST_F(Conversion, WithoutModifierUseUnresolvedTermsAreUnmatchedUnlessStructural) {
  fake.resolutions[""] = {{"customers", {"Customer"}}};
  SvoStructures subs{sub_sentence("Sentence", {"customers", "very big", "total"}, {})};
  convert(subs, " ", "by sentence", {.consider_SO_not_found_as_modifiers = false});
  EXPECT_EQ(texts_of(*state.sentence_schema_unmatched_svo_terms), (std::vector<std::string>{"very big"}));
  EXPECT_TRUE(state.sentence_schema_modifier_consumed_svo_terms->empty());
}

// The elements are placed in state beforehand, as if an earlier step had chosen them. Every
// subject gets the words of the subject term as one group, the object those of the object term,
// and the resolver is never called.
TEST_F(Conversion, PerformSentenceQualifiesItsStartingElementsWithoutResolving) {
  state.sentence_schema_subjects->push_back(Element(subject_record("Product")));
  state.sentence_schema_subjects->push_back(Element(subject_record("Order")));
  state.sentence_schema_objects->push_back(Element(object_record("Supplier")));
  SvoStructures subs{sub_sentence("Sentence", {"monthly sales report"}, {"weekly stock report"})};
  auto schemas = convert(subs, "perform");
  EXPECT_TRUE(fake.calls.empty());
  for (const Element& e : *state.sentence_schema_subjects)
    EXPECT_EQ(groups_of(e.entity_type()->schema_entity_type_modifiers),
              (std::vector<std::vector<std::string>>{{"monthly", "sales", "report"}}));
  EXPECT_EQ(groups_of(state.sentence_schema_objects->front().entity_type()->schema_entity_type_modifiers),
            (std::vector<std::vector<std::string>>{{"weekly", "stock", "report"}}));
  EXPECT_TRUE(state.sentence_schema_unmatched_svo_terms->empty());
  // A schema still comes back at sentence level although it has no composed command.
  ASSERT_EQ(schemas.size(), 1u);
  EXPECT_EQ(schemas[0].sentence_executable_command, " ");  // nothing is composed for "perform"
}

// The single word "orders" goes straight to a call that allows semantic matching. "unit cost" is
// first tried on strings alone, whole and then as "unit"; only when both fail is the whole phrase
// tried again with the semantic tier, where it resolves. An exact match on a shorter lead
// therefore gets its chance before a fuzzy one on the full phrase.
TEST_F(Conversion, ObjectTermOfSeveralWordsTriesStringMatchingBeforeTheSemanticTier) {
  fake.resolutions[""] = {{"orders", {"Order"}}, {"unit cost", {"Product", "unit_cost"}}};
  fake.semantic_only = {"unit cost"};
  SvoStructures subs{sub_sentence("Sentence", {}, {"orders", "unit cost"})};
  convert(subs);
  EXPECT_EQ(calls(), (std::vector<std::string>{"Object:orders", "Object:unit cost (strings)", "Object:unit (strings)",
                                               "Object:unit cost"}));
}

// "new york" stays together as one entry of its group, while "greater than five", which starts
// with a comparison wording of the vocabulary, is split into single words. Either way there is
// exactly one group, unlike a subject term, which leaves one per attempt.
TEST_F(Conversion, UnresolvedObjectPhraseBecomesOneGroupOfTheObjectBeforeIt) {
  struct Case {
    std::string term;
    std::vector<std::vector<std::string>> groups;
  };
  for (const Case& c : {Case{"new york", {{"new york"}}}, Case{"greater than five", {{"greater", "than", "five"}}}}) {
    SCOPED_TRACE(c.term);
    // Both cases run on the same fixture; without the reset the second would still find "new york"
    // among the consumed terms.
    state = ConversionState{};
    fake.calls.clear();
    fake.resolutions[""] = {{"customers", {"Customer"}}};
    SvoStructures subs{sub_sentence("Sentence", {}, {"customers", c.term})};
    convert(subs);
    const Element& customers = state.sentence_schema_objects->front();
    EXPECT_EQ(groups_of(customers.entity_type()->schema_entity_type_modifiers), c.groups);
    EXPECT_EQ(texts_of(*state.sentence_schema_modifier_consumed_svo_terms), (std::vector<std::string>{c.term}));
    EXPECT_TRUE(state.sentence_schema_unmatched_svo_terms->empty());
  }
}

// No object precedes "unicorns", so there is nothing it could modify even though modifier use is
// on. "pie chart" does not resolve either, but it is a chart wording of the vocabulary and so is
// not reported.
TEST_F(Conversion, FirstObjectTermThatResolvesToNothingIsUnmatched) {
  SvoStructures subs{sub_sentence("Sentence", {}, {"unicorns", "pie chart"})};
  convert(subs);
  EXPECT_EQ(texts_of(*state.sentence_schema_unmatched_svo_terms), (std::vector<std::string>{"unicorns"}));
}

// A term taken as an entity type is matched even though the resolver hands
// back no element for it; marks without a word ("¿") are no sentence terms.
// Either counted as unmatched would halve the answer's confidence.
TEST_F(Conversion, TermsTakenAsEntityTypesAndBareMarksAreNotUnmatched) {
  fake.entity_types_come_back = false;
  fake.resolutions[""] = {{"countries", {"Country"}}, {"customers", {"Customer"}}};
  SvoStructures subs{sub_sentence("Sentence", {"¿", "customers"}, {"countries", "unicorns"})};
  // Modifier use is off so that "unicorns" has to show up as unmatched; otherwise it could become
  // a modifier of Country. That keeps a true miss next to the two terms that must not be counted.
  auto schemas = convert(subs, " ", "by sentence", {.consider_SO_not_found_as_modifiers = false});
  ASSERT_EQ(schemas.size(), 1u);
  EXPECT_EQ(entity_names(schemas[0].sentence_schema_subjects), (std::vector<std::string>{"Customer"}));
  EXPECT_EQ(entity_names(schemas[0].sentence_schema_objects), (std::vector<std::string>{"Country"}));
  EXPECT_EQ(texts_of(*state.sentence_schema_unmatched_svo_terms), (std::vector<std::string>{"unicorns"}));
}

// The term is shortened word by word until "sales" resolves, all within the strings-only pass. The
// rest, "pie chart", goes back into the list as its own term, yet no call is made for it: the
// chart wording is taken without asking the resolver.
TEST_F(Conversion, ChartWordsAreConsumedInAChartAction) {
  fake.resolutions[""] = {{"sales", {"Order"}}};
  SvoStructures subs{sub_sentence("Sentence", {}, {"sales pie chart"})};
  convert(subs, "chart");
  EXPECT_EQ(*subs[0].objects, (std::vector<std::string>{"sales", "pie chart"}));
  EXPECT_EQ(calls(), (std::vector<std::string>{"Object:sales pie chart (strings)", "Object:sales pie (strings)",
                                               "Object:sales (strings)"}));
  EXPECT_TRUE(state.sentence_schema_unmatched_svo_terms->empty());
}

// Both sub-sentences resolve an object, but the option concerns the main one, so the list holds
// unit_price alone and Category from the clause stays out.
TEST_F(Conversion, MainSubSentenceAppliesOrderOrGroupOnlyToItsOwnObjects) {
  fake.resolutions[""] = {{"price", {"Product", "unit_price"}}, {"category", {"Category"}}};
  for (const char* applies : {"order", "group"}) {
    SCOPED_TRACE(applies);
    state = ConversionState{};
    SvoStructures subs{sub_sentence("Sentence", {}, {"price"}), sub_sentence("Clause", {}, {"category"})};
    convert(subs, " ", "by sentence", {.main_sub_sentence_applies = std::string(applies)});
    // Picks the list the current round should have filled: orders for "order", groups for "group".
    const ElementList& list = std::string(applies) == "order" ? *state.sentence_schema_orders : *state.sentence_schema_groups;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].attribute()->schema_attribute_name, "unit_price");
  }
}

// "latest" and "descending" are both wordings of desc, so the attribute qualifies twice but may be
// added only once. The sentence's own attribute, product_name, has no such word and must not
// become an order element.
TEST_F(Conversion, OrderTypeModifierWordMakesAnAttributeAnOrderElementOnce) {
  fake.resolutions[""] = {{"price", {"Product", "unit_price"}}, {"name", {"Product", "product_name"}}};
  state.sentence_schema_attributes->push_back(Element(attribute_record("Product", "unit_price")));
  state.sentence_schema_attributes->front().attribute()->schema_attribute_modifiers->emplace_back(
      new_modifier_group({"latest", "descending"}));
  SvoStructures subs{sub_sentence("Sentence", {}, {"name"})};
  convert(subs);
  ASSERT_EQ(state.sentence_schema_orders->size(), 1u);
  EXPECT_EQ(state.sentence_schema_orders->front().attribute()->schema_attribute_name, "unit_price");
}

// "total" plays two parts: it resolves to the attribute total_amount, and the vocabulary knows it
// as a wording of sum. An aggregate beside another object implies a breakdown, so Category becomes
// the group without being asked for.
TEST_F(Conversion, AggregateWordGroupsByTheOtherObjectUnlessGroupingIsExplicit) {
  fake.resolutions[""] = {{"total", {"Order", "total_amount"}}, {"category", {"Category"}}};
  {
    SvoStructures subs{sub_sentence("Sentence", {}, {"total", "category"})};
    convert(subs);
    ASSERT_EQ(state.sentence_schema_groups->size(), 1u);
    EXPECT_EQ(state.sentence_schema_groups->front().entity_type()->schema_entity_type_name, "Category");
    // The aggregated attribute carries its aggregate word once.
    const Element& total = state.sentence_schema_attributes->front();
    EXPECT_EQ(groups_of(total.attribute()->schema_attribute_modifiers), (std::vector<std::vector<std::string>>{{"total"}}));
  }
  // Same objects, but now the verb is "group". With grouping stated in the sentence itself, the
  // implied group must not be added.
  state = ConversionState{};
  SvoStructures subs{sub_sentence("Sentence", {}, {"total", "category"}, {"group"})};
  convert(subs);
  EXPECT_TRUE(state.sentence_schema_groups->empty());
}

// What a request written inside an object's modifier group, or led by "by",
// makes of the term it names: an order or group element, the limit word as
// the element's own modifier, and the words before the request left to the
// object.
TEST_F(Conversion, OrderAndGroupRequestsInsideModifierGroupsNameTheirOwnTerm) {
  using Groups = std::vector<std::vector<std::string>>;
  struct Case {
    const char* what;
    std::vector<std::string> objects;
    // One entry per object, by position: entry 0 belongs to objects[0]. In {{}, {{"by"}}} the
    // first object has no groups and "by" leads the second.
    zembrota::svo_reader::ModifierEntries modifiers;
    std::vector<std::string> orders;  // attribute names
    std::vector<std::string> groups;  // attribute or entity type names
    // What entry 0 must still hold after the conversion has taken its request out.
    Groups first_object_groups_left;
    Groups order_element_modifiers = {};
  };
  // Compare the two "by" cases. {"orders", "by", "customer"} has the aggregate word "total" beside
  // it, so Customer becomes a group and "orders" is left. {"employees", "by", "city"} has no
  // aggregate, so nothing is taken and the words stay whole. Limit words differ in the same way:
  // "highest" before an attribute orders by it, while "top" before 5 remains a plain limit until a
  // later "by" names what to order by.
  const std::vector<Case> cases = {
      {"group word inside the group", {"salary"}, {{{"employees", "per", "job title"}, {"average"}}}, {}, {"job_title"},
       {{"employees"}, {"average"}}},
      {"order word and by", {"employees"}, {{{"sort", "by", "salary"}}}, {"salary"}, {}, {}},
      {"by breaks an aggregate down", {"amount"}, {{{"orders", "by", "customer"}, {"total"}}}, {}, {"Customer"},
       {{"orders"}, {"total"}}},
      {"by without an aggregate asks for nothing", {"employees"}, {{{"employees", "by", "city"}}}, {}, {},
       {{"employees", "by", "city"}}},
      {"a limit word before an attribute", {"customers"}, {{{"highest", "credit limit"}, {"10"}}}, {"credit_limit"},
       {}, {{"highest"}, {"10"}}, {{"highest"}}},
      {"a limit word before a number stays a limit", {"customers"}, {{{"top", "5"}}}, {}, {}, {{"top", "5"}}},
      {"by after a limit orders in its direction", {"products", "unit price"}, {{{"top", "5"}}, {{"by"}}},
       {"unit_price"}, {}, {{"top", "5"}}, {{"top"}}},
      {"by after an aggregate groups", {"total", "customer"}, {{}, {{"by"}}}, {}, {"Customer"}, {}},
      // (the attribute keeps its own "highest": the stand-in resolver hands
      // the record's modifier words to no element, so none are seen here)
      {"a limit word with the attribute also limits the records", {"customer", "credit limit"}, {{}, {{"highest"}}},
       {"credit_limit"}, {}, {{"highest"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state = ConversionState{};
    fake.resolutions[""] = {{"salary", {"Employee", "salary"}},         {"job title", {"Employee", "job_title"}},
                            {"employees", {"Employee"}},                {"amount", {"Order", "total_amount"}},
                            {"total", {"Order", "total_amount"}},       {"customer", {"Customer"}},
                            {"customers", {"Customer"}},                {"credit limit", {"Customer", "credit_limit"}},
                            {"products", {"Product"}},                  {"unit price", {"Product", "unit_price"}},
                            {"city", {"City"}}};
    SvoStructures subs{sub_sentence("Sentence", {}, c.objects, {"show"})};
    // The conversion edits these groups in place, so each case works on its own copy and the const
    // table keeps the input intact.
    subs[0].object_modifiers = std::make_shared<zembrota::svo_reader::ModifierEntries>(c.modifiers);
    convert(subs);
    std::vector<std::string> orders, groups;
    Groups order_modifiers;
    for (const Element& e : *state.sentence_schema_orders)
      if (const auto* a = e.attribute()) {
        orders.push_back(a->schema_attribute_name);
        // Keeps the modifiers of the last order element, which is enough because no case expects
        // more than one.
        order_modifiers = groups_of(a->schema_attribute_modifiers);
      }
    // A group element can be either kind: "job title" gives the attribute job_title, "customer"
    // the entity type Customer.
    for (const Element& e : *state.sentence_schema_groups)
      groups.push_back(e.attribute() ? e.attribute()->schema_attribute_name : e.entity_type()->schema_entity_type_name);
    EXPECT_EQ(orders, c.orders);
    EXPECT_EQ(groups, c.groups);
    // Read back from the sub-sentence, since taking a request out of a group shows only in the
    // rewritten input.
    EXPECT_EQ((*subs[0].object_modifiers)[0], c.first_object_groups_left);
    if (!c.orders.empty()) {
      EXPECT_EQ(order_modifiers, c.order_element_modifiers);
    }
  }
}

// At "by sub sentence" each sub-sentence yields its own schema carrying its own text, "first" and
// "second", rather than the text of the whole sentence.
TEST_F(Conversion, CreationLevelsDecideWhichSchemasComeBack) {
  fake.resolutions[""] = {{"customers", {"Customer"}}, {"orders", {"Order"}}};
  auto two = [] {
    return SvoStructures{sub_sentence("Sentence", {"customers"}, {}, {""}, "first"),
                         sub_sentence("Clause", {"orders"}, {}, {""}, "second")};
  };
  {
    SvoStructures subs = two();
    auto schemas = convert(subs, " ", "by sub sentence");
    ASSERT_EQ(schemas.size(), 2u);
    EXPECT_EQ(schemas[0].nl_sentence_text, "first");
    EXPECT_EQ(schemas[1].nl_sentence_text, "second");
  }
  {
    state = ConversionState{};
    // The input and level are those of the block above; only the case of the keyword changes, and
    // both schemas disappear. The check on the command is case-sensitive.
    fake.command = "SELECT x from t";  // no upper-case FROM
    SvoStructures subs = two();
    EXPECT_TRUE(convert(subs, " ", "by sub sentence").empty());
  }
  {
    state = ConversionState{};
    SvoStructures subs = two();
    EXPECT_TRUE(convert(subs, " ", "by paragraph").empty());
  }
  {
    state = ConversionState{};
    SvoStructures subs = two();
    auto schemas = convert(subs, "perform", "by sub sentence");
    EXPECT_TRUE(schemas.empty());
  }
}

// "customers" resolves twice to equal records. The schema keeps the earlier one, so Customer stays
// ahead of Order instead of moving to the end.
TEST_F(Conversion, EqualElementsAppearOnceInTheSchemaAtTheFirstPosition) {
  fake.resolutions[""] = {{"customers", {"Customer"}}, {"orders", {"Order"}}};
  SvoStructures subs{sub_sentence("Sentence", {"customers", "orders", "customers"}, {})};
  auto schemas = convert(subs);
  EXPECT_EQ(entity_names(schemas[0].sentence_schema_subjects), (std::vector<std::string>{"Customer", "Order"}));
}

// Windows breaks and lone carriage returns become "\n", and a longer run of breaks shrinks to one
// blank line. The first case turns into three "\n" and then two. Spaces and tabs between the
// breaks do not interrupt a run, and the indentation after it goes too, so "a\n \t\n\t\n\n  b"
// ends as "a\n\nb".
TEST(CommandLineBreaks, AreNormalised) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : {Case{"SELECT a\r\n\r\n\r\nFROM t", "SELECT a\n\nFROM t"}, Case{"SELECT a\n\nFROM t", "SELECT a\n\nFROM t"},
                        Case{"SELECT a\n\n\n   FROM t", "SELECT a\n\nFROM t"}, Case{"SELECT a\rFROM t", "SELECT a\nFROM t"},
                        Case{"a\n \t\n\t\n\n  b", "a\n\nb"}}) {
    EXPECT_EQ(normalise_command_line_breaks(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace convtest
