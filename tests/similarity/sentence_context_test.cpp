// The current sentence parse and the verb-lemma question asked of it.
#include <gtest/gtest.h>

#include <thread>

#include "modules/nlp/base/similarity_core/sentence_context.h"

namespace sc = zembrota::similarity_core;

namespace {

// Tests compare the returned pointers, not the tokens, so two calls with equal tokens still count
// as two different parses.
sc::MatchingSentenceDocPtr doc(std::vector<sc::MatchingToken> tokens) {
  return std::make_shared<sc::MatchingSentenceDoc>(sc::MatchingSentenceDoc{std::move(tokens)});
}

// A parsed document as the language pipeline hands it over: tokens with
// text(), pos_() and lemma_().
struct PipelineToken {
  // Brace lists fill these in the order text, part of speech, lemma, so {"costs", "NOUN", "cost"}
  // depends on this order.
  std::string t, p, l;
  std::string_view text() const { return t; }
  const std::string& pos_() const { return p; }
  const std::string& lemma_() const { return l; }
};

TEST(SentenceContext, SetAndResetRestoreThePreviousParse) {
  EXPECT_EQ(sc::current_matching_sentence_doc(), nullptr);
  auto a = doc({{"show", "VERB", "show"}});
  auto b = doc({{"list", "VERB", "list"}});
  // Each set returns a token that brings back the parse current before it. Nested sets are
  // therefore undone last first: token_b restores a, then token_a restores the empty state.
  auto token_a = sc::set_matching_sentence_doc(a);
  auto token_b = sc::set_matching_sentence_doc(b);
  EXPECT_EQ(sc::current_matching_sentence_doc(), b);
  sc::reset_matching_sentence_doc(token_b);
  EXPECT_EQ(sc::current_matching_sentence_doc(), a);
  sc::reset_matching_sentence_doc(token_a);
  EXPECT_EQ(sc::current_matching_sentence_doc(), nullptr);
}

TEST(SentenceContext, AParseSetOnOneThreadIsNotSeenOnAnother) {
  auto token = sc::set_matching_sentence_doc(doc({{"optimizing", "VERB", "optimize"}}));
  // Starts as a non-null empty parse, so the null check below passes only if the other thread
  // really wrote what it saw.
  sc::MatchingSentenceDocPtr seen = doc({});
  std::thread([&] { seen = sc::current_matching_sentence_doc(); }).join();
  EXPECT_EQ(seen, nullptr);
  sc::reset_matching_sentence_doc(token);
}

TEST(SentenceContext, ConvertsAnyParsedDocument) {
  std::vector<PipelineToken> parsed = {{"Optimizing", "VERB", "optimize"}, {"costs", "NOUN", "cost"}};
  auto converted = sc::make_matching_sentence_doc(parsed);
  ASSERT_EQ(converted->tokens.size(), 2u);
  EXPECT_EQ(converted->tokens[0].lemma, "optimize");
  EXPECT_EQ(converted->tokens[1].pos, "NOUN");
}

struct VerbCase {
  const char* text;
  std::optional<std::string> expected;
};

TEST(VerbLemma, OnlyWordsUsedAsVerbsYieldTheirLemma) {
  // The first token's lemma is capitalised while the cases expect "optimize", so the answer has to
  // come back in lower case.
  auto token = sc::set_matching_sentence_doc(doc({
      {"Optimizing", "VERB", "Optimize"},
      {"is", "AUX", "be"},
      {"run", "VERB", "run"},
      {"mayores", "ADJ", "mayor"},
      {"order", "NOUN", "order"},
      {"selling", "VERB", "sell"},
      {"order", "VERB", "order"},
      {"costs,", "NOUN", "cost"},
      {"Compr\u00c9", "VERB", "Comprar"},
  }));
  // A text of several words is answered word by word, and one word without a verb lemma voids the
  // whole: "optimizing selling" gives "optimize sell", but "optimizing mayores" gives nothing.
  const VerbCase cases[] = {
      {"optimizing", "optimize"},
      {"OPTIMIZING", "optimize"},
      {"is", "be"},
      {"run", std::nullopt},          // lemma equals the word
      {"mayores", std::nullopt},      // adjective
      {"optimizing selling", "optimize sell"},
      {"optimizing mayores", std::nullopt},
      {"optimizing missing", std::nullopt},
      {"order", std::nullopt},        // first occurrence is a noun
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"selling,", std::nullopt},     // punctuation keeps the word from matching
      {"compr\u00e9", "comprar"},     // letters above ASCII, any letter case
      {"COMPR\u00c9", "comprar"},
      {"compre", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sc::verb_lemma_in_sentence(c.text), c.expected) << c.text;
  sc::reset_matching_sentence_doc(token);
  // The same word had a lemma a moment ago; with no parse set there is nothing to look it up in.
  EXPECT_EQ(sc::verb_lemma_in_sentence("optimizing"), std::nullopt);
}

}  // namespace
