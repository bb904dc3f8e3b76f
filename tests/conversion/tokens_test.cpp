// Steps that read the pipeline's tokens of a sub-sentence: the verb of the
// sub-sentence (order and group requests) and pronouns among the objects of a
// later sub-sentence.
#include <gtest/gtest.h>

#include "conversion_fixtures.h"
#include "langpipe/doc.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/platform/ascii_case.h"

namespace convtest {
namespace {

// Tokens of a made-up parse, kept alive by the record.
std::vector<langpipe::Token> tokens(SVO_sub_sentence_class& record, const std::vector<std::string>& words,
                                    const std::vector<std::string>& pos, const std::vector<std::string>& lemmas) {
  auto doc = std::make_shared<langpipe::Doc>(
      langpipe::Doc::from_words(words, std::vector<bool>(words.size(), true), "en"));
  for (std::size_t i = 0; i < words.size(); ++i) {
    doc->data().tokens[i].pos = pos[i];
    doc->data().tokens[i].lemma = lemmas[i];
  }
  record.parses->push_back(doc);
  std::vector<langpipe::Token> out;
  for (int32_t i = 0; i < doc->size(); ++i) out.push_back((*doc)[i]);
  return out;
}

class TokenSteps : public ::testing::Test {
 protected:
  std::vector<SRO_sentence_schema_class> convert(SvoStructures& subs) {
    state.locale = "en";
    state.candidate_synonyms_df = vocabulary();
    const ConversionOperations ops = fake.operations();
    return convert_SVO_sub_sentences_structures_in_a_sentence_into_SRO_sentence_schema(
        state, ops, subs, state.sentence_schema_subjects, state.sentence_schema_objects, state.sentence_schema_relations,
        state.sentence_schema_attributes, vocabulary(), 1, "en", "the ask", "SQL", " ", PyValue::list(), "by sentence",
        std::nullopt);
  }
  ConversionState state;
  FakeOperations fake;
  LogCapture log;
};

TEST_F(TokenSteps, TheVerbMakesOrderOrGroupElementsOfTheResolvedObjects) {
  fake.resolutions[""] = {{"price", {"Product", "unit_price"}}};
  struct Case {
    std::string lemma;
    std::size_t orders, groups;
  };
  for (const Case& c : {Case{"sort", 1, 0}, Case{"group", 0, 1}, Case{"show", 0, 0}}) {
    SCOPED_TRACE(c.lemma);
    state = ConversionState{};
    SvoStructures subs{sub_sentence("Sentence", {}, {"price", "unicorns"}, {c.lemma})};
    *subs[0].verb_tokens = tokens(subs[0], {c.lemma}, {"VERB"}, {c.lemma});
    convert(subs);
    EXPECT_EQ(state.sentence_schema_orders->size(), c.orders);
    EXPECT_EQ(state.sentence_schema_groups->size(), c.groups);
  }
}

TEST_F(TokenSteps, AskTokensAreThoseOfEachStatesOwnParse) {
  // Read in turn, each state's tokens are its own parse's, never the parse
  // read just before; a state without a parse reads its sentence's words.
  struct Parse {
    std::vector<std::string> words, pos, lemmas;
  };
  const Parse first{{"List", "Orders"}, {"VERB", "NOUN"}, {"list", "order"}};
  const Parse second{{"Count", "the", "Clients"}, {"VERB", "DET", "NOUN"}, {"count", "the", "client"}};
  for (const Parse* p : {&first, &second, &first, &second}) {
    ConversionState read;
    read.SVO_sub_sentences_structures_in_a_sentence = {sub_sentence("Sentence", {}, {}, {})};
    tokens(read.SVO_sub_sentences_structures_in_a_sentence[0], p->words, p->pos, p->lemmas);
    const auto got = sentence_ask_tokens(read);
    ASSERT_EQ(got.size(), p->words.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, p->words[i]);
      EXPECT_EQ(got[i].lower, zembrota::ascii_lower(p->words[i]));
      EXPECT_EQ(got[i].lemma, p->lemmas[i]);
      EXPECT_EQ(got[i].pos, p->pos[i]);
    }
  }
  ConversionState unparsed;
  unparsed.original_sentence_text = "Show Products";
  const auto words = sentence_ask_tokens(unparsed);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[1].lower, "products");
}

TEST_F(TokenSteps, APronounOfALaterSubSentenceHandsItsModifiersToItsAntecedent) {
  fake.resolutions[""] = {{"customers", {"Customer"}}};
  SvoStructures subs{sub_sentence("Sentence", {}, {"customers"}), sub_sentence("Clause", {"them"}, {"them"})};
  *subs[1].object_tokens = tokens(subs[1], {"them"}, {"PRON"}, {"they"});
  subs[1].object_modifiers = std::make_shared<zembrota::svo_reader::ModifierEntries>(
      zembrota::svo_reader::ModifierEntries{{{"last", "month"}, {}}});
  convert(subs);
  ASSERT_EQ(state.sentence_schema_objects->size(), 1u);
  EXPECT_EQ(groups_of(state.sentence_schema_objects->front().entity_type()->schema_entity_type_modifiers),
            (std::vector<std::vector<std::string>>{{"last", "month"}}));
  // Only the subject term "them" goes to the resolver (and, resolving to
  // nothing, to the unmatched terms); the object pronoun is not resolved.
  for (const auto& call : fake.calls) {
    if (call.phrase == "them") {
      EXPECT_EQ(call.SO_type, "Subject");
    }
  }
  EXPECT_EQ(texts_of(*state.sentence_schema_unmatched_svo_terms), (std::vector<std::string>{"them"}));
}

TEST_F(TokenSteps, APronounInTheMainSubSentenceIsResolvedLikeAnyTerm) {
  SvoStructures subs{sub_sentence("Sentence", {"them"}, {"them"})};
  *subs[0].object_tokens = tokens(subs[0], {"them"}, {"PRON"}, {"they"});
  convert(subs);
  EXPECT_EQ(fake.calls.size(), 2u);  // as a subject term and as an object term
  EXPECT_EQ(texts_of(*state.sentence_schema_unmatched_svo_terms), (std::vector<std::string>{"them", "them"}));
}

}  // namespace
}  // namespace convtest
