// A sentence that says what to show of the answer before it ("Give me the
// shop names.") and is not answered takes that answer's claim with it: the
// rows shown are not what was asked of them. An answered follow-up, or an
// unanswered sentence of its own, leaves the one before it as it was.
#include <gtest/gtest.h>

#include "modules/nlp/answering/ask_answerer/answering_pass.h"

namespace {

namespace aa = zembrota::ask_answerer;

aa::RecordAnswer answered(const std::string& text) {
  aa::RecordAnswer r{.sentence_text = text, .answered = true};
  r.answering_method = "native_svo_sro";
  r.attempts.push_back({.method = "native_svo_sro", .outcome = aa::AttemptOutcome::Ran, .answered = true});
  return r;
}

aa::RecordAnswer unanswered(const std::string& text, bool continues) {
  aa::RecordAnswer r{.sentence_text = text, .answered = false};
  r.continues_the_sentence_before = continues;
  return r;
}

TEST(FollowUpWithdrawal, AnUnansweredFollowUpWithdrawsTheAnswerBeforeIt) {
  std::vector<aa::RecordAnswer> records = {answered("Which shops sell the most?"),
                                           unanswered("Give me the shop names.", true)};
  aa::withdraw_answers_left_without_their_follow_up(records);
  EXPECT_FALSE(records[0].answered);
  EXPECT_FALSE(records[0].answering_method.has_value());
  ASSERT_EQ(records[0].attempts.size(), 1u);
  EXPECT_FALSE(records[0].attempts[0].answered);
  EXPECT_NE(records[0].attempts[0].why.find("says what to show"), std::string::npos);
}

TEST(FollowUpWithdrawal, OtherSentencesLeaveTheAnswerBeforeThem) {
  std::vector<aa::RecordAnswer> own = {answered("Show the orders."), unanswered("Count the flurbs.", false)};
  aa::withdraw_answers_left_without_their_follow_up(own);
  EXPECT_TRUE(own[0].answered);

  std::vector<aa::RecordAnswer> both = {answered("Which shops sell the most?"), answered("Give me the shop names.")};
  both[1].continues_the_sentence_before = true;
  aa::withdraw_answers_left_without_their_follow_up(both);
  EXPECT_TRUE(both[0].answered);
  EXPECT_TRUE(both[1].answered);
}

}  // namespace
