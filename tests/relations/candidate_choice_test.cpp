// The relation-candidate choice of an answering attempt: positions, the
// further-alternative flag, ending, restarting and per-thread isolation.
#include <gtest/gtest.h>

#include <thread>

#include "relations_fixtures.h"

namespace {

using namespace reltest;

// The expected position is the smaller of the attempt index and the last candidate's index, and
// the flag rises only if a candidate follows that index. Attempt 2 with 4 candidates takes
// position 2 and raises it; attempt 5 with 3 is capped at 2 and does not. No candidates at all
// gives 0.
struct PositionCase {
  std::optional<std::size_t> attempt;  // none: outside an attempt
  std::size_t candidates;
  std::size_t position;
  bool raises_flag;
};

class CandidatePosition : public ::testing::TestWithParam<PositionCase> {};

TEST_P(CandidatePosition, TakesTheAttemptIndexCappedAtTheLastCandidate) {
  const PositionCase& c = GetParam();
  if (c.attempt) start_relation_candidate_choice(*c.attempt);
  EXPECT_EQ(relation_candidate_position(c.candidates), c.position);
  EXPECT_EQ(relation_alternative_available(), c.raises_flag);
  // Runs even for the case that started nothing, so ending without a start must be harmless; it
  // keeps the next case from inheriting this attempt.
  end_relation_candidate_choice();
}

INSTANTIATE_TEST_SUITE_P(Cases, CandidatePosition,
                         ::testing::Values(PositionCase{std::nullopt, 5, 0, false},  // outside an attempt
                                           PositionCase{0, 3, 0, true}, PositionCase{0, 1, 0, false},
                                           PositionCase{0, 0, 0, false}, PositionCase{2, 3, 2, false},
                                           PositionCase{2, 2, 1, false}, PositionCase{2, 4, 2, true},
                                           PositionCase{5, 3, 2, false}));

TEST(CandidateChoice, FlagStaysRaisedForTheRestOfTheAttempt) {
  RelationCandidateChoiceScope attempt(0);
  relation_candidate_position(3);
  // A single candidate raises no flag by itself, and it must not lower the one raised by the call
  // before.
  relation_candidate_position(1);
  EXPECT_TRUE(relation_alternative_available());
}

TEST(CandidateChoice, EndingDiscardsTheFlag) {
  start_relation_candidate_choice(0);
  relation_candidate_position(3);
  end_relation_candidate_choice();
  EXPECT_FALSE(relation_alternative_available());
  EXPECT_EQ(relation_candidate_position(3), 0u);
  EXPECT_FALSE(relation_alternative_available());
}

TEST(CandidateChoice, SecondStartGivesAFreshRecord) {
  start_relation_candidate_choice(0);
  relation_candidate_position(3);
  // No end comes between the two starts: the second alone must drop the raised flag and the old
  // index.
  start_relation_candidate_choice(1);
  EXPECT_FALSE(relation_alternative_available());
  EXPECT_EQ(relation_candidate_position(3), 1u);
  end_relation_candidate_choice();
}

TEST(CandidateChoice, ScopeEndsTheAttemptWhenTheAttemptFails) {
  try {
    RelationCandidateChoiceScope attempt(2);
    throw std::runtime_error("attempt failed");
  } catch (const std::runtime_error&) {
  }
  // The scope is left by the exception before the handler runs. Had attempt 2 survived, the
  // position would be 2.
  EXPECT_EQ(relation_candidate_position(3), 0u);
}

TEST(CandidateChoice, ConcurrentAnswersSeeOnlyTheirOwnAttempt) {
  // 9 is no possible position among 3 candidates, so a slot that was never written shows up.
  std::size_t positions[2] = {9, 9};
  bool flags[2] = {false, false};
  // Each thread writes only the slots of its own attempt, and they are read after both joins, so
  // no lock is needed.
  auto answer = [&](std::size_t attempt) {
    RelationCandidateChoiceScope scope(attempt);
    for (int i = 0; i < 200; ++i) {
      positions[attempt] = relation_candidate_position(3);
      // Yielding between the rounds gives the two threads a chance to interleave, so a shared
      // record would be likely to show.
      std::this_thread::yield();
    }
    if (attempt == 1) relation_candidate_position(2);  // no further candidate for attempt 1
    flags[attempt] = relation_alternative_available();
  };
  std::thread first(answer, 0), second(answer, 1);
  first.join();
  second.join();
  EXPECT_EQ(positions[0], 0u);
  EXPECT_EQ(positions[1], 1u);
  EXPECT_TRUE(flags[0]);
  EXPECT_TRUE(flags[1]);
}

}  // namespace
