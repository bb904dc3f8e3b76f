// A claimed sentence that continues an earlier sentence of the ask that was
// not claimed is not claimed either.
#include <gtest/gtest.h>

#include "modules/nlp/nlp_chat_logic/ask_answerer/continued_questions.h"
#include "modules/nlp/platform/lexicon/lexicon.h"
#include "support/test_support.h"

namespace aa = zembrota::ask_answerer;
namespace sqb = zembrota::sro_query_builder;

namespace {

sqb::NativeSentenceAnswer sentence(const std::string& text, bool claimed) {
  sqb::NativeSentenceAnswer s;
  s.text = text;
  s.claimed = claimed;
  return s;
}

TEST(ContinuedQuestions, ALaterSentenceNamingTheRecordsOfAnUnclaimedOneIsNotClaimed) {
  if (zembrota::lexicon::Lexicon::instance().empty()) GTEST_SKIP() << "no lexicon";
  struct Case {
    const char* first;
    bool first_claimed;
    const char* second;
    bool second_claimed_after;
  } cases[] = {
      // the depots of the unanswered question, named again in the singular
      {"Which depots hold no trucks?", false, "Give me the depot names.", false},
      // the earlier question answered: the later one keeps its claim
      {"Which depots hold no trucks?", true, "Give me the depot names.", true},
      // nothing named again: an independent question keeps its claim
      {"Hello there!", false, "How many trucks are there?", true},
      {"Which depots hold no trucks?", false, "List the drivers.", true},
  };
  for (const auto& c : cases) {
    std::vector<sqb::NativeSentenceAnswer> sentences = {sentence(c.first, c.first_claimed),
                                                        sentence(c.second, true)};
    aa::unclaim_continued_questions(sentences);
    EXPECT_EQ(sentences[0].claimed, c.first_claimed) << c.first;
    EXPECT_EQ(sentences[1].claimed, c.second_claimed_after) << c.first << " | " << c.second;
    EXPECT_EQ(sentences[1].notes.empty(), c.second_claimed_after) << c.second;
  }
}

// The statements of one sentence share its text: one unclaimed statement
// leaves the others' claims as they are.
TEST(ContinuedQuestions, StatementsOfOneSentenceAreNoEarlierSentence) {
  if (zembrota::lexicon::Lexicon::instance().empty()) GTEST_SKIP() << "no lexicon";
  std::vector<sqb::NativeSentenceAnswer> sentences = {sentence("List the depots and their trucks.", false),
                                                      sentence("List the depots and their trucks.", true)};
  aa::unclaim_continued_questions(sentences);
  EXPECT_TRUE(sentences[1].claimed);
}

}  // namespace
