// The cascade on the real native road and the real fallbacks of this build,
// on the demo company's SQLite database.
#include <gtest/gtest.h>

#include "ask_answerer/cascade_fixture.h"

namespace aa = zembrota::ask_answerer;

namespace {

class CascadeRoad : public answertest::CascadeHost {};

TEST_F(CascadeRoad, AListAskIsAnsweredNativelyAndRecordedWithItsConfidence) {
  auto sentence = this->sentence("list the customers");
  auto results = answer(sentence, "list the customers");
  ASSERT_EQ(results.size(), 1u);
  const auto& r = results.front();
  EXPECT_TRUE(r.answered);
  EXPECT_EQ(r.answering_method.value_or(""), "native_svo_sro");
  ASSERT_TRUE(r.confidence);
  EXPECT_GT(*r.confidence, 0.0);
  EXPECT_EQ(outcome_of(r, "native_svo_sro"), "ran");
  EXPECT_FALSE(views_.empty()) << "the query action shows its card";
  const auto stored = stored_answers(sentence);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0][0].to_text(), "native_svo_sro");
  EXPECT_DOUBLE_EQ(stored[0][1].number(), *r.confidence);
  EXPECT_FALSE(pool_.items().empty()) << "the result is published to the chat's pool";
}

// Nothing of the ask is in the data schema and no language model answers:
// the trail names every method with why it did not answer, the no-tools card
// is the only card, and nothing is stored.
TEST_F(CascadeRoad, AnUnmatchedAskEndsWithTheNoToolsCardAndTheUnavailableTrail) {
  write_settings("[nlp]\nanswer_asks_via_llm = False\n");
  auto sentence = this->sentence("sing the zebras a lullaby");
  auto results = answer(sentence, "sing the zebras a lullaby");
  ASSERT_EQ(results.size(), 1u);
  const auto& r = results.front();
  EXPECT_FALSE(r.answered);
  EXPECT_FALSE(r.answering_method);
  EXPECT_EQ(outcome_of(r, "native_svo_sro"), "ran");
  EXPECT_EQ(outcome_of(r, "dataset_set_operation"), "declined");
  EXPECT_EQ(outcome_of(r, "native_syntax_alternative"), "unavailable");
  EXPECT_EQ(outcome_of(r, "agents"), "unavailable");
  EXPECT_EQ(outcome_of(r, "direct_llm"), "declined");
  EXPECT_EQ(outcome_of(r, "no_tools"), "ran");
  ASSERT_EQ(views_.size(), 1u);
  EXPECT_NE(views_[0].element_to_render_as_view.find(aa::kNoToolsConfiguredText), std::string::npos);
  EXPECT_TRUE(stored_answers(sentence).empty());
}

}  // namespace
