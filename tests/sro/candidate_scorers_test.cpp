// Candidate scorers for tools and plans: meaning times shared words, and the
// floor and margin gates of the selection.
#include <gtest/gtest.h>

#include "modules/nlp/base/similarity_core/scorers.h"
#include "modules/nlp/native_road/sro_query_builder/candidate_scorers.h"
#include "sro_fixtures.h"

namespace {

using namespace zembrota::sro_query_builder;

TEST(CandidateScores, MeaningTimesSharedWords) {
  srotest::QuietLog quiet;
  srotest::FakeEmbeddings model({{"send the invoice reminder", {1, 0, 0}},
                                 {"send invoice", {1, 0, 0}},
                                 {"Sends 'invoice reminder' mails", {0.6f, 0.8f, 0}},
                                 {"list customers", {0, 1, 0}}});
  const auto scores = score_candidates_by_semantic_and_word_overlap(
      "send the invoice reminder",
      {{"send invoice", "Sends 'invoice reminder' mails"}, {"list customers", ""}, {"reminder", "send"}});
  ASSERT_EQ(scores.size(), 3u);
  // Best meaning of name and description; shared words relative to the best candidate.
  EXPECT_NEAR(scores[0].semantic_score, 1.0, 1e-6);
  EXPECT_DOUBLE_EQ(scores[0].word_overlap_score, 1.0);  // invoice, reminder (quotes stripped)
  EXPECT_NEAR(scores[1].semantic_score, 0.0, 1e-6);
  EXPECT_DOUBLE_EQ(scores[1].word_overlap_score, 0.0);
  // Half of the best candidate's two shared words: this one shares "reminder" alone. "send" adds
  // nothing although the ask and the candidate both hold it; had it counted, the score would be 2
  // of 3 instead of 0.5.
  EXPECT_DOUBLE_EQ(scores[2].word_overlap_score, 0.5);
  for (const auto& s : scores) EXPECT_DOUBLE_EQ(s.combined_score, s.semantic_score * s.word_overlap_score);
}

TEST(CandidateScores, NoCandidatesNoModelAndAnUnavailableModelReachesTheCaller) {
  srotest::QuietLog quiet;
  srotest::FakeEmbeddings model({}, 8, /*unavailable=*/true);
  // An empty candidate list has to return before the model is needed, since this model is set up
  // as unavailable. With one candidate the same model makes the call throw, so a caller can tell a
  // missing model from poor scores.
  EXPECT_TRUE(score_candidates_by_semantic_and_word_overlap("anything", {}).empty());
  EXPECT_THROW(score_candidates_by_semantic_and_word_overlap("anything", {{"a", "b"}}),
               zembrota::similarity_core::EmbeddingModelUnavailable);
}

TEST(CandidateSelection, FloorAndMarginGates) {
  struct Case {
    std::vector<double> scores;
    double floor, margin;
    CandidateSelection expected;
  };
  // The second expected value is the best score, reported even when no index is chosen. Both gates
  // include their limit: 0.75 passes a floor of 0.75, and its lead of 0.25 over 0.5 passes a
  // margin of 0.25. A lone 0.6 passes a margin of 0.9 because it has no runner-up. Equal leaders
  // pass just at margin 0, and then the first index wins.
  const std::vector<Case> cases = {
      {{}, 0.5, 0.1, {std::nullopt, 0.0}},
      {{0.8, 0.8}, 0.5, 0.1, {std::nullopt, 0.8}},
      {{0.8, 0.8}, 0.5, 0.0, {0, 0.8}},
      {{0.75, 0.5}, 0.75, 0.25, {0, 0.75}},
      {{0.6}, 0.5, 0.9, {0, 0.6}},
      {{0.3}, 0.5, 0.0, {std::nullopt, 0.3}},
      {{0.2, 0.9, 0.9}, 0.5, 0.01, {std::nullopt, 0.9}},
      {{0.2, 0.9, 0.9}, 0.5, 0.0, {1, 0.9}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(select_best_candidate_by_combined_score(c.scores, c.floor, c.margin), c.expected) << c.scores.size();
}

}  // namespace
