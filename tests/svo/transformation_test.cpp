// The transformation of one parse into its records: labels and order, the
// rest of the sentence transformed once, the cut and re-parse, the composed
// modifiers, the token table, and user text escaped in the HTML.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "modules/nlp/native_road/svo_reader/SVO_extraction_from_NL_sentence/SVO_extraction_from_NL_sentence.h"
#include "modules/nlp/native_road/svo_reader/composition.h"
#include "modules/nlp/native_road/svo_reader/corpus.h"
#include "modules/nlp/native_road/svo_reader/token_table.h"
#include "modules/nlp/native_road/svo_reader/transformation.h"
#include "svo_test_support.h"

namespace zembrota::svo_reader {
namespace {

// Runs English text through the parse and the transformation and hands the records back for
// checks.
class Transformation : public svotest::PipelineTest {
 protected:
  std::vector<SVO_sub_sentence_class> transform(const std::string& text, std::string* html = nullptr,
                                                TransformOptions options = {}) {
    auto nlp = pipeline("en");
    std::vector<SVO_sub_sentence_class> records;
    // The records are filled through the reference argument, while the returned value carries the
    // HTML. "Sentence" and 0 supply the first two parts of labels such as "Sentence_0.1", and the
    // heading passed here is what the HTML output begins with.
    auto result = transform_sentence_corpus_into_SVO_structure(*nlp, records, "", (*nlp)(text), "Sentence", "", 0,
                                                               "<h5>x</h5>", options);
    if (html) *html = result.doc_as_html;
    return records;
  }
  static std::vector<std::string> types(const std::vector<SVO_sub_sentence_class>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r.type);
    return out;
  }
};

TEST_F(Transformation, OneRecordPerVerbLabelledFromSentence) {
  auto records = transform("Find all products and show their prices.");
  EXPECT_EQ(types(records), (std::vector<std::string>{"Sentence_0.1", "Sentence_0.2"}));
  // The verb records share one object list; the first keeps the text as given.
  EXPECT_EQ(records[0].object_tokens, records[1].object_tokens);
  EXPECT_EQ(records[0].nl_sentence_text, "Find all products and show their prices.");
  // Text put together from tokens has a space after each token, the last one included, so
  // "prices." turns into "prices . ". Comparisons with such text must keep both spaces.
  EXPECT_EQ(records[1].nl_sentence_text, "Find all products and show their prices . ");
  EXPECT_EQ(records[0].nl_sub_sentence_text, "Find all products and show their prices . ");
}

TEST_F(Transformation, AnAskWithoutAVerbGivesOneRecordWithoutAVerb) {
  auto records = transform("The 3 most expensive products.");
  ASSERT_EQ(types(records), std::vector<std::string>{"Sentence_0.1"});
  EXPECT_TRUE(records[0].verb_tokens->empty());
  // Without a verb the token list is empty, yet the word list holds one empty string, so code that
  // reads the first verb of a record, as the nested clause test does, has an element to read.
  EXPECT_EQ(*records[0].verbs, std::vector<std::string>{""});
  EXPECT_EQ(*records[0].objects, std::vector<std::string>{"products"});
  EXPECT_TRUE(records[0].subjects->empty());
  EXPECT_EQ(records[0].object_modifiers->size(), 1u);

  // Its clause is still transformed, once.
  records = transform("The customers who placed orders in 2024.");
  EXPECT_EQ(types(records), (std::vector<std::string>{"Sentence_0.1", "Sub Sent_1.1"}));
  EXPECT_EQ(*records[1].verbs, std::vector<std::string>{"placed"});

  // Nothing nominal to ask for: no record.
  EXPECT_TRUE(transform("Quickly.").empty());
}

TEST_F(Transformation, ADistributivePhraseWithoutAVerbStillQualifiesTheAsk) {
  auto records = transform("Total payment amount per payment method.");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(*records[0].objects, (std::vector<std::string>{"payment amount", "payment method"}));
  // Modifier entries run in parallel with the objects, so the last entry belongs to "payment
  // method".
  EXPECT_EQ(records[0].object_modifiers->back(), (std::vector<std::vector<std::string>>{{"per"}}));
}

// "¿Cuál es el salario medio por departamento?": the noun of the linked
// noun's distributive phrase is asked for beside it, with its own
// preposition; the linked noun's adjective stays the linked noun's.
TEST_F(Transformation, ADistributivePhraseOfACopularQuestionIsAskedForBesideItsNoun) {
  // The fixture's transform() is tied to English, so the Spanish sentences go to the
  // transformation directly.
  auto nlp = pipeline("es");
  std::vector<SVO_sub_sentence_class> records;
  transform_sentence_corpus_into_SVO_structure(*nlp, records, "", (*nlp)("¿Cuál es el salario medio por departamento?"),
                                               "Sentence", "", 0, "<h5>x</h5>", {});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(*records[0].subjects, std::vector<std::string>{"salario"});
  // The noun salario is both subject and first object. Entry 0 of the modifiers, medio, goes with
  // it and entry 1, por, with departamento.
  EXPECT_EQ(*records[0].objects, (std::vector<std::string>{"salario", "departamento"}));
  EXPECT_EQ(*records[0].object_modifiers, (ModifierEntries{{{"medio"}}, {{"por"}}}));
  // So too after a counting noun, which counts the noun of its "de" phrase.
  records.clear();
  transform_sentence_corpus_into_SVO_structure(*nlp, records, "", (*nlp)("¿Cuál es el número de pedidos por cliente?"),
                                               "Sentence", "", 0, "<h5>x</h5>", {});
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(*records[0].objects, (std::vector<std::string>{"pedidos", "cliente"}));
  EXPECT_EQ(records[0].object_modifiers->back(), (std::vector<std::vector<std::string>>{{"por"}}));
}

TEST_F(Transformation, HowHungOnTheVerbStaysWithItsQuantityWord) {
  auto records = transform("How many orders were placed in 2024?");
  ASSERT_EQ(records.size(), 1u);
  // An entry is a list of groups and a group is a list of words: this is one subject with one
  // group of two words, in sentence order.
  EXPECT_EQ(*records[0].subject_modifiers, (ModifierEntries{{{"How", "many"}}}));
  EXPECT_EQ(*records[0].object_modifiers, (ModifierEntries{{{"in"}}}));
}

TEST_F(Transformation, TheRestIsTransformedOnceWhateverTheVerbCount) {
  // Two verbs in the root part, a causal clause after it: its record must
  // appear once, right after the first verb's.
  auto records = transform("Find the products and show the vendors because the manager needs them.");
  // The clause's record stands between the two verb records, and the number before the dot goes
  // from 0 to 1 with it; show keeps 2 after the dot as the second verb of its part.
  EXPECT_EQ(types(records), (std::vector<std::string>{"Sentence_0.1", "Sub Sent_1.1", "Sentence_1.2"}));
  EXPECT_EQ(*records[1].verbs, std::vector<std::string>{"needs"});
  EXPECT_EQ(records[1].nl_sentence_text, "because the manager needs them . ");
}

TEST_F(Transformation, NestedClausesStayLinear) {
  // Each nested level is transformed once: one record per verb of the ask.
  std::string ask = "Show the orders";
  const int levels = 8;
  // Each round adds two verbs, needs and have. If a clause were transformed once per verb of the
  // part before it, the records would multiply with depth instead of growing by two a round.
  for (int k = 0; k < levels; ++k) ask += " because the manager needs them which have items";
  auto records = transform(ask + ".");
  int needs = 0;
  for (const auto& r : records) needs += (*r.verbs)[0] == "needs";
  EXPECT_EQ(needs, levels);
  // One record for Show plus two for each of the 8 rounds makes 17.
  EXPECT_EQ(records.size(), 1u + 2u * levels);
}

TEST_F(Transformation, CutBeforeTheFirstCausalClause) {
  auto nlp = pipeline("en");
  // Both parts come back as parses of their own. The full stop ends up in the rest, so the root
  // part closes without one.
  auto [root, rest] = SVO_sub_sentence_corpus_without_next_sub_sentences(*nlp, *(*nlp)("Show the invoices because the auditor needs them."));
  EXPECT_EQ(root->text(), "Show the invoices ");
  EXPECT_EQ(rest->text(), "because the auditor needs them . ");
  auto [whole, none] = SVO_sub_sentence_corpus_without_next_sub_sentences(*nlp, *(*nlp)("Show the invoices."));
  EXPECT_EQ(whole->text(), "Show the invoices . ");
  // A missing rest is an empty parse and not a null pointer, so callers can ask it directly.
  EXPECT_TRUE(none->empty());
  auto [empty_root, empty_rest] = SVO_sub_sentence_corpus_without_next_sub_sentences(*nlp, *(*nlp)(""));
  EXPECT_TRUE(empty_root->empty());
  EXPECT_TRUE(empty_rest->empty());
}

TEST_F(Transformation, ReusedAnalysisEqualsAFreshParse) {
  auto nlp = pipeline("en");
  auto parse = (*nlp)("Show the open orders with amount greater than 100.");
  std::vector<langpipe::Token> tokens;
  for (const auto& t : *parse) tokens.push_back(t);
  auto reused = convert_tokens_into_corpus(*nlp, tokens);
  // The inner pipeline is called on the joined text itself, giving a result that did not pass
  // through convert_tokens_into_corpus().
  auto fresh = nlp->pipeline()(join_tokens_text(tokens));
  ASSERT_EQ(reused->size(), fresh.size());
  EXPECT_EQ(reused->text(), fresh.text());
  for (int k = 0; k < fresh.size(); ++k) {
    EXPECT_EQ((*reused)[k].dep_(), fresh[k].dep_());
    // Heads are compared by index, since the two tokens belong to different parses.
    EXPECT_EQ((*reused)[k].head().i(), fresh[k].head().i());
    EXPECT_EQ((*reused)[k].pos_(), fresh[k].pos_());
    // Offsets must be those of the joined text: its full stop stands at 50, after a space, while
    // in the sentence as typed it stands at 49.
    EXPECT_EQ((*reused)[k].idx(), fresh[k].idx());
  }
}

TEST_F(Transformation, HtmlSections) {
  std::string html;
  transform("Show the <b>orders</b> of Acme Corp.", &html);
  // rfind with position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(html.rfind("<h5>x</h5><br>", 0), 0u);
  EXPECT_NE(html.find("Show/Hide syntax parsing dependencies diagram:"), std::string::npos);
  EXPECT_NE(html.find("<svg"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);  // user text is escaped
  EXPECT_NE(html.find("&lt;"), std::string::npos);
  EXPECT_NE(html.find("<hr>"), std::string::npos);

  std::string plain;
  transform("Show the orders.", &plain, {.display_dependencies = false, .identify_token_entities = false});
  EXPECT_EQ(plain.find("<svg"), std::string::npos);
  EXPECT_EQ(plain.find("entities"), std::string::npos);
  // With both options off nothing is left but the heading and the closing rule.
  EXPECT_EQ(plain, "<h5>x</h5><hr>");
}

TEST_F(Transformation, ModifierGroupsOfAnObject) {
  auto records = transform("Find the items with quantity smaller or equal to 5.");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(*records[0].objects, std::vector<std::string>{"items"});
  // The whole comparison is one group, without the opening "with". The number 5 belongs to that
  // group and is not an object.
  EXPECT_EQ((*records[0].object_modifiers)[0],
            (std::vector<std::vector<std::string>>{{"quantity", "smaller", "or", "equal", "to", "5"}}));
}

TEST_F(Transformation, VerbModifiersJoinTheLastObjectWithoutModifiers) {
  auto records = transform("Show all customers from Spain.");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(*records[0].objects, (std::vector<std::string>{"customers", "Spain"}));
  // customers keeps an empty entry as a placeholder. Without it the entry for Spain would move to
  // position 0 and "from" would be read as a modifier of customers.
  EXPECT_EQ(*records[0].object_modifiers, (ModifierEntries{{}, {{"from"}}}));
}

TEST_F(Transformation, TokenTableRowsAndClassification) {
  auto nlp = pipeline("en");
  auto doc = (*nlp)("Show the open orders.");
  namespace svo = SVO_extraction_from_NL_sentence;
  auto found = svo::findSVOs(*doc);
  auto [table, html] = create_tokens_list(*nlp, doc.get(), found.subjects, found.verbs, found.objects);
  ASSERT_EQ(table.rows.size(), 5u);  // punctuation included
  const auto& orders = table.rows[3];
  EXPECT_EQ(orders.token_text, "orders");
  ASSERT_TRUE(orders.classification);
  // One placeholder class with probability 1.0: relative value 1.0 * 1 / 4.
  EXPECT_EQ(orders.best_class, "no classification");
  EXPECT_DOUBLE_EQ(orders.best_class_probability, 0.25);
  // A row without a class shows a single space, not an empty string, and classified_frame() leaves
  // such rows out, so just orders remains.
  EXPECT_EQ(table.rows[0].best_class, " ");
  EXPECT_EQ(table.classified_frame().rows(), 1u);
  EXPECT_NE(html.find("<mark"), std::string::npos);
  auto [quiet_table, no_html] = create_tokens_list(*nlp, doc.get(), found.subjects, found.verbs, found.objects, false);
  EXPECT_EQ(no_html, "");
  EXPECT_EQ(quiet_table.to_frame().to_markdown(), table.to_frame().to_markdown());  // classified all the same
  auto [empty, empty_html] = create_tokens_list(*nlp, nullptr, {}, {}, {});
  EXPECT_TRUE(empty.rows.empty());
  EXPECT_EQ(empty_html, "");
}

TEST_F(Transformation, HighlightingEscapesText) {
  // Offsets are half-open character ranges: 0 to 1 is a and 4 to 5 is c. The "<b" between them
  // lies outside both spans, so text that is not highlighted must be escaped as well.
  std::string html = render_highlighted_text("a<b c", {{0, 1, "NOUN"}, {4, 5, "CCONJ"}});
  EXPECT_NE(html.find("&lt;b"), std::string::npos);
  EXPECT_NE(html.find(">NOUN</span>"), std::string::npos);
  EXPECT_EQ(html.find("CCONJ"), std::string::npos);  // not among the labels shown
}

}  // namespace
}  // namespace zembrota::svo_reader
