// The five scorers under their shared contract, and the combiner.
#include <gtest/gtest.h>

#include "fakes.h"
#include "modules/nlp/base/similarity_core/combiner.h"
#include "modules/nlp/base/similarity_core/scorers.h"
#include "modules/nlp/platform/compat.h"

namespace sc = zembrota::similarity_core;
using sc::Candidate;
using simtest::FakeModel;
using simtest::ModelScope;
using Value = hostkit::Value;

namespace {

// Bundles several texts into one candidate, so a scorer returns a single score for the whole group
// instead of one per text.
Candidate group(std::vector<Value> texts) { return Candidate::alternatives(std::move(texts)); }

TEST(Alternatives, TextsGroupsAbsentAndOtherValues) {
  EXPECT_EQ(sc::_alternatives("sales"), (std::vector<std::string>{"sales"}));
  // A default Candidate still yields one text, the empty string, while an empty group yields no
  // texts at all. Code that takes the first alternative without checking would break on the
  // latter.
  EXPECT_EQ(sc::_alternatives(Candidate()), (std::vector<std::string>{""}));
  EXPECT_EQ(sc::_alternatives(Value(3.0)), (std::vector<std::string>{"3.0"}));
  EXPECT_EQ(sc::_alternatives(group({"a", nullptr, 7})), (std::vector<std::string>{"a", "", "7"}));
  EXPECT_TRUE(sc::_alternatives(group({})).empty());
}

TEST(FuzzyScorer, ContractCases) {
  EXPECT_TRUE(sc::pn_fuzzy_text_scores("", {}).empty());
  std::vector<Candidate> c = {"sales", group({"revenue", "sales"}), "Sales", group({}), Candidate(), "region"};
  // A blank term still returns one score per candidate, here six zeros, so callers can index
  // scores by candidate position.
  EXPECT_EQ(sc::pn_fuzzy_text_scores("  ", c), std::vector<double>(6, 0.0));
  auto s = sc::pn_fuzzy_text_scores("  sales ", c);
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[0], 1.0);
  EXPECT_EQ(s[1], 1.0);
  EXPECT_EQ(s[2], 1.0);  // case is processed away
  EXPECT_EQ(s[3], 0.0);
  EXPECT_EQ(s[4], 0.0);
  EXPECT_DOUBLE_EQ(s[5], 0.18);  // 2*1/(5+6) = 0.1818 -> 18
  // A group scores as its best alternative: "order date" matches exactly and gives 1.0, and the
  // weaker "shipping date" does not pull it down.
  auto d = sc::pn_fuzzy_text_scores("order date", {group({"shipping date", "order date"})});
  EXPECT_EQ(d, std::vector<double>{1.0});
}

TEST(WordByWordScorer, CallsTheTermMatcherOncePerDistinctText) {
  std::vector<std::pair<std::string, std::string>> calls;
  // The stub answers in percent, and the scorer divides by 100, so 85.0 comes back as 0.85. The
  // recorder holds references to this test's locals, so it must not outlive the test.
  simtest::bind_test_term_matcher([&](const std::string& find, const std::string& in, double threshold) {
    calls.emplace_back(find, in);
    EXPECT_EQ(threshold, 70);
    return in == "item name" ? 85.0 : 0.0;
  });
  // Three texts but only two distinct ones, "item name" and "other", which is why two matcher
  // calls are expected. The empty group scores 0.0 without a call.
  std::vector<Candidate> c = {"item name", group({"other", "item name"}), group({})};
  auto s = sc::pn_word_by_word_text_scores("item", c, 70);
  EXPECT_EQ(s, (std::vector<double>{0.85, 0.85, 0.0}));
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (std::pair<std::string, std::string>{"item", "item name"}));
  // Through the combiner the threshold is a required option.
  EXPECT_THROW(sc::pn_similarity_matches("item", c, {.scorers = {"word_by_word"}}), zembrota::compat::TypeError);
  // Both candidates holding "item name" tie at 0.85 and are returned together, since no margin is
  // set for this scorer. The empty group's 0.0 is not a match, which leaves two.
  auto m = sc::pn_similarity_matches("item", c, {.scorers = {"word_by_word"},
                                                 .scorer_options = {{"word_by_word", {.match_probability_threshold = 70}}}});
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].scorer, "word_by_word");
  simtest::bind_test_term_matcher();  // drop the recorder bound to this test's locals
}

TEST(WordOverlap, Tokenising) {
  // Filler words such as "show", "the", "of" and "please" are dropped, but "each" is kept. The
  // comma is stripped from "region,".
  EXPECT_EQ(sc::tokenize_for_word_overlap("show the sales of each region, please"),
            (std::vector<std::string>{"sales", "each", "region"}));
  // Punctuation is removed at the edges of a word only, so the underscore and the apostrophe
  // inside "o'clock" survive. Repeated words stay in the list, because the overlap score counts
  // them.
  EXPECT_EQ(sc::tokenize_for_word_overlap("Sales? (sales) item_name o'clock 'quoted'"),
            (std::vector<std::string>{"sales", "sales", "item_name", "o'clock", "quoted"}));
  EXPECT_TRUE(sc::tokenize_for_word_overlap("the , of ...").empty());
}

TEST(WordOverlap, ScoresRelativeToTheBestCandidate) {
  EXPECT_TRUE(sc::pn_word_overlap_text_scores("x", {}).empty());
  // Repeats count: the first candidate shares two "sales" and one "region" with the term, 3 in
  // total, and the second shares 1. Dividing by the best overlap gives 3/3 and 1/3.
  auto s = sc::pn_word_overlap_text_scores("sales sales region", {"sales region sales", "sales"});
  EXPECT_EQ(s[0], 1.0);
  EXPECT_NEAR(s[1], 1.0 / 3, 1e-12);
  // With no usable words the best overlap is zero, and the result must be 0.0 rather than the
  // outcome of a division by zero.
  EXPECT_EQ(sc::pn_word_overlap_text_scores("the of", {"the", "of"}), (std::vector<double>{0.0, 0.0}));
  // Scores are relative to the best candidate, so 1.0 does not mean a full match: each candidate
  // here covers just one of the term's two words.
  EXPECT_EQ(sc::pn_word_overlap_text_scores("alpha beta", {"alpha x", "beta y"}), (std::vector<double>{1.0, 1.0}));
  // The group counts its best alternative, "monthly revenue figures" with 2 shared words, not the
  // 3 found across both texts. "revenue" shares 1, hence 1/2.
  EXPECT_EQ(sc::pn_word_overlap_text_scores("monthly revenue report",
                                            {group({"report", "monthly revenue figures"}), "revenue"}),
            (std::vector<double>{1.0, 0.5}));
}

TEST(WordSubset, CandidatesMustBeSubsetsOfTheTerm) {
  // The term reduces to the distinct words item and name. "item_name" splits at the underscore and
  // covers 2 of 2, "name" covers 1 of 2, and "item_id" gets 0.0 because "id" is not in the term. A
  // hyphen does not split, so "item-name" is one unknown word.
  auto s = sc::pn_word_subset_text_scores("item item name", {"item_name", "name", "item_id", "Item Name", "item-name"});
  EXPECT_EQ(s, (std::vector<double>{1.0, 0.5, 0.0, 1.0, 0.0}));
  EXPECT_EQ(sc::pn_word_subset_text_scores(" _ ", {"a", "_"}), (std::vector<double>{0.0, 0.0}));
  // A candidate without words would be a subset of any term, so it has to be scored 0.0
  // explicitly.
  EXPECT_EQ(sc::pn_word_subset_text_scores("item name", {"___"}), (std::vector<double>{0.0}));
  // "item_id" fails the subset test, but "item price" covers 2 of the term's 3 words and decides
  // the group's score.
  EXPECT_EQ(sc::pn_word_subset_text_scores("item name price", {group({"item_id", "item price"})}),
            (std::vector<double>{2.0 / 3}));
}

class SemanticScorer : public ::testing::Test {
 protected:
  // The vectors have unit length, so each cosine is a plain dot product: "activities" against
  // "task" gives 1 * 0.8 = 0.8.
  void SetUp() override {
    model->set("activities", {1, 0, 0, 0});
    model->set("task", {0.8f, 0.6f, 0, 0});
    model->set("invoice", {0, 1, 0, 0});
    model->set("opposite", {-1, 0, 0, 0});
    model->set("", {0, 0, 1, 0});
  }
  std::shared_ptr<FakeModel> model = std::make_shared<FakeModel>();
  // Must stay declared after model, because members are initialised in declaration order and the
  // scope is built from it.
  ModelScope scope{model};
};

TEST_F(SemanticScorer, CosinesPerCandidateBestAlternative) {
  auto s = sc::pn_semantic_text_scores("activities", {"task", group({"invoice", "task"}), "opposite", group({"invoice", ""})});
  ASSERT_EQ(s.size(), 4u);
  EXPECT_NEAR(s[0], 0.8, 1e-6);
  EXPECT_NEAR(s[1], 0.8, 1e-6);
  // Negative cosines are passed through, not clamped to zero. Rejecting them is left to the
  // combiner.
  EXPECT_NEAR(s[2], -1.0, 1e-6);
  EXPECT_NEAR(s[3], 0.0, 1e-6);
  // "task" embedded once although two candidates carry it; the term went to the query cache.
  std::size_t task = 0;
  for (const auto& call : model->encoded_calls())
    for (const auto& t : call) task += t == "task";
  EXPECT_EQ(task, 1u);
  EXPECT_EQ(sc::testing::cache_sizes().query, 1u);
}

TEST_F(SemanticScorer, EmptyInputsNeedNoModel) {
  EXPECT_TRUE(sc::pn_semantic_text_scores("activities", {}).empty());
  // Groups without texts leave nothing to compare, so the zeros are returned before the model is
  // asked for, as the load count below confirms.
  EXPECT_EQ(sc::pn_semantic_text_scores("activities", {group({}), group({})}), (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(scope.loads, 0);
}

TEST_F(SemanticScorer, PrepareAppliesToTermAndTextsAndMergesScores) {
  // The processor lowercases the term and both texts, so "Task" and "TASK" become the same "task"
  // and must get exactly equal scores. The term_cache option sends the term's vector to the label
  // cache instead of the query cache.
  auto s = sc::pn_semantic_text_scores(
      "ACTIVITIES", {"Task", "TASK"},
      {.prepare = [](const std::string& t) { return zembrota::similarity_core::fuzzy::default_processor(t); },
       .term_cache = "label"});
  EXPECT_NEAR(s[0], 0.8, 1e-6);
  EXPECT_EQ(s[0], s[1]);
  EXPECT_TRUE(sc::testing::label_cache_contains("activities"));
}

TEST(SemanticScorerUnavailable, RaisesUnlessEverythingIsCached) {
  auto model = std::make_shared<FakeModel>();
  {
    ModelScope scope(nullptr);
    simtest::LogRecorder log;
    // An empty candidate list returns early, so even a missing model raises nothing here.
    EXPECT_TRUE(sc::pn_semantic_text_scores("x", {}).empty());
    try {
      sc::pn_semantic_text_scores("activities", {"task"});
      FAIL() << "expected EmbeddingModelUnavailable";
    } catch (const sc::EmbeddingModelUnavailable& e) {
      EXPECT_STREQ(e.what(), "The sentence-transformer model is unavailable.");
    }
  }
  ModelScope scope(model);
  ASSERT_EQ(sc::pn_semantic_text_scores("activities", {"task"}).size(), 1u);
  // Swapping the provider inside the live scope keeps the vectors cached by the call above, and a
  // later attempt to load the model would throw.
  sc::testing::set_model_provider([]() -> std::shared_ptr<const zembrota::encoder::SentenceEmbedder> {
    throw std::runtime_error("gone");
  });
  simtest::LogRecorder log;
  EXPECT_EQ(sc::pn_semantic_text_scores("activities", {"task"}).size(), 1u);  // all cached
  // One uncached text is enough to fail the whole call; there is no partial result for "task".
  EXPECT_THROW(sc::pn_semantic_text_scores("activities", {"task", "invoice"}), sc::EmbeddingModelUnavailable);
}

// ---------------------------------------------------------------- combiner

TEST(Combiner, ScorerTableOrder) {
  std::vector<std::string> names;
  for (const auto& [n, f] : sc::SCORERS()) names.push_back(n);
  // The expected order is not alphabetical, so a table sorted by name would fail here.
  EXPECT_EQ(names, (std::vector<std::string>{"fuzzy", "word_by_word", "word_overlap", "word_subset", "semantic"}));
}

TEST(Combiner, FloorsMarginsAndTies) {
  // Product mode with no scorers gives every candidate 1.0: a clean stage for
  // floor and margin rules.
  std::vector<Candidate> two = {"a", "b"};
  auto tie = sc::pn_similarity_matches("x", two, {.scorers = {}, .mode = "product"});
  ASSERT_EQ(tie.size(), 2u);
  // In product mode the match carries the mode's name in place of a scorer's, and tied candidates
  // keep their input order.
  EXPECT_EQ(tie[0], (sc::Match{"a", 1.0, "product"}));
  EXPECT_EQ(tie[1], (sc::Match{"b", 1.0, "product"}));
  // The tied candidates have a lead of 0.0, below the margin of 0.1, so neither is returned.
  EXPECT_TRUE(sc::pn_similarity_matches("x", two, {.scorers = {}, .mode = "product", .margins = {{"product", 0.1}}}).empty());
  EXPECT_TRUE(sc::pn_similarity_matches("x", two, {.scorers = {}, .mode = "product", .floors = {{"product", 1.5}}}).empty());
  // A single candidate skips the margin test.
  EXPECT_EQ(sc::pn_similarity_matches("x", {"a"}, {.scorers = {}, .mode = "product", .margins = {{"product", 0.5}}}).size(), 1u);
  // Floors and margins under names that do not run have no effect.
  EXPECT_EQ(sc::pn_similarity_matches("x", two, {.scorers = {}, .mode = "product", .margins = {{"fuzzy", 0.5}}}).size(), 2u);
}

TEST(Combiner, MarginEqualToTheLeadAccepts) {
  // word_subset: "a b c d" term; "a b c" scores 0.75, "a b" 0.5.
  std::vector<Candidate> c = {"a b", "a b c"};
  // The lead is 0.75 - 0.5 = 0.25, values that binary floating point holds exactly, so the
  // equality is a true boundary case. Matches come back best first, not in input order.
  auto ok = sc::pn_similarity_matches("a b c d", c, {.scorers = {"word_subset"}, .margins = {{"word_subset", 0.25}}});
  ASSERT_EQ(ok.size(), 2u);
  EXPECT_EQ(ok[0], (sc::Match{"a b c", 0.75, "word_subset"}));
  // The runner-up at 0.5 is under the 0.6 floor but still counts for the margin: the lead of 0.25
  // is less than 0.3. Filtering by floor first would leave one candidate, skip the margin test and
  // return a match.
  EXPECT_TRUE(sc::pn_similarity_matches("a b c d", c,
                                        {.scorers = {"word_subset"}, .floors = {{"word_subset", 0.6}},
                                         .margins = {{"word_subset", 0.3}}})
                  .empty());
  auto floored = sc::pn_similarity_matches("a b c d", c, {.scorers = {"word_subset"}, .floors = {{"word_subset", 0.75}}});
  ASSERT_EQ(floored.size(), 1u);  // score == floor is accepted
}

TEST(Combiner, ZeroBestMatchesNothing) {
  // No floor is configured, yet a best score of 0.0 is still not a match.
  EXPECT_TRUE(sc::pn_similarity_matches("zzz", {"abc"}, {.scorers = {"word_subset"}}).empty());
}

TEST(Combiner, CascadeStopsAtTheFirstDecidingScorer) {
  auto model = std::make_shared<FakeModel>();
  ModelScope scope(model);
  // Scorer names are looked up when their turn comes, so the unknown third name raises nothing
  // once fuzzy has decided. "region" is returned as well, since no floor removes its low score.
  auto m = sc::pn_similarity_matches("sales", {"sales", "region"}, {.scorers = {"fuzzy", "semantic", "no such scorer"}});
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].scorer, "fuzzy");
  EXPECT_EQ(scope.loads, 0);  // semantic never ran
  // A margin failure hands over to the next scorer.
  auto next = sc::pn_similarity_matches("item item name", {"item_name", "name"},
                                        {.scorers = {"fuzzy", "word_subset"}, .floors = {{"fuzzy", 0.9}}});
  // Neither candidate reaches the 0.9 floor set for fuzzy, so word_subset decides, where
  // "item_name" covers both distinct words of the term.
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(next[0], (sc::Match{"item_name", 1.0, "word_subset"}));
  EXPECT_THROW(sc::pn_similarity_matches("x", {"a"}, {.scorers = {"no such scorer"}}), sc::UnknownScorer);
}

TEST(Combiner, UnavailableModelIsNoMatch) {
  simtest::LogRecorder log;
  ModelScope scope(nullptr);
  EXPECT_TRUE(sc::pn_similarity_matches("sales", {"zzz"}, {.scorers = {"fuzzy", "semantic"}, .floors = {{"fuzzy", 0.9}}}).empty());
  // The texts are identical and fuzzy alone would match, but a product needs a score from both
  // scorers, so the missing model voids the result.
  EXPECT_TRUE(sc::pn_similarity_matches("sales", {"sales"}, {.scorers = {"fuzzy", "semantic"}, .mode = "product"}).empty());
}

TEST(Combiner, NegativeSemanticScoresNeverMatch) {
  auto model = std::make_shared<FakeModel>();
  model->set("up", {1, 0, 0, 0});
  model->set("down", {-1, 0, 0, 0});
  ModelScope scope(model);
  // The floor of -2.0 lies below the lowest possible cosine, so it cannot be what rejects the
  // -1.0. A best score must be positive to match.
  EXPECT_TRUE(sc::pn_similarity_matches("up", {"down"}, {.scorers = {"semantic"}, .floors = {{"semantic", -2.0}}}).empty());
}

TEST(Combiner, ModesAndEmptyCandidates) {
  // Empty candidates return before the mode is checked, so the bad mode raises only in the call
  // below that has a candidate.
  EXPECT_TRUE(sc::pn_similarity_matches("x", {}, {.mode = "Cascade"}).empty());
  try {
    sc::pn_similarity_matches("x", {"a"}, {.mode = "Cascade"});
    FAIL();
  } catch (const zembrota::compat::ValueError& e) {
    EXPECT_STREQ(e.what(), "Unknown matching mode: Cascade");
  }
}

TEST(Combiner, ToolParameterMatchingAsThePlanExecutorCallsIt) {
  // fuzzy floor 0.8, then word_subset with a tiny margin: a tie matches none.
  sc::SimilarityMatchOptions o{.scorers = {"fuzzy", "word_subset"},
                               .floors = {{"fuzzy", 0.8}},
                               .margins = {{"word_subset", 0.000000001}}};
  // At most 9 characters can align, so the fuzzy ratio is no more than 2*9/(14+9) = 0.78 and
  // misses the 0.8 floor. word_subset then gives 1.0 and 0.0, and the zero score is left out.
  auto m = sc::pn_similarity_matches("item item name", {"item_name", "quantity"}, o);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].candidate, Candidate("item_name"));
  // Both candidates cover 2 of the term's 3 words, so the lead is 0 and even the tiny margin
  // refuses to choose between them.
  EXPECT_TRUE(sc::pn_similarity_matches("item name code", {"item_code", "name_code"}, o).empty());
}

}  // namespace
