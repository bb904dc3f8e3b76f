// The embedding service with a fake model: caches, de-duplication, the query
// cache's clearing rule, the label cache's bound, and the back-off after a
// failed model load.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "fakes.h"
#include "modules/nlp/base/similarity_core/embedding_service.h"

namespace sc = zembrota::similarity_core;
using simtest::FakeModel;
using simtest::LogRecorder;
using simtest::ModelScope;

namespace {

// Gives n distinct texts, so numbered("a", 3) is a0, a1, a2. Batches with different prefixes share
// no text, which lets the cache sizes below be worked out by plain addition.
std::vector<std::string> numbered(const std::string& prefix, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

TEST(EmbeddingService, EmptyRequestNeedsNoModel) {
  // With a null model the provider throws and counts the attempt, so an unneeded load would show
  // in scope.loads. The answer must still be a matrix of no rows, since a null result means the
  // model is unavailable.
  ModelScope scope(nullptr);
  auto m = sc::pn_embed_texts({});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->rows, 0u);
  EXPECT_EQ(m->cols, 0u);
  EXPECT_EQ(scope.loads, 0);
}

TEST(EmbeddingService, RepeatedTextsAreEncodedOnceAndShareRows) {
  auto model = std::make_shared<FakeModel>();
  ModelScope scope(model);
  auto m = sc::pn_embed_texts({"customer", "order", "customer"});
  ASSERT_TRUE(m);
  ASSERT_EQ(m->rows, 3u);
  ASSERT_EQ(model->encoded_calls().size(), 1u);
  // The model gets the distinct texts in order of first appearance; the service then spreads the
  // two vectors over the three requested rows.
  EXPECT_EQ(model->encoded_calls()[0], (std::vector<std::string>{"customer", "order"}));
  // Exact equality holds because rows 0 and 2 come from the same encoded vector. The unit length
  // below needs a tolerance, as the fake model rounds to float after dividing by the norm.
  for (std::size_t j = 0; j < m->cols; ++j) EXPECT_EQ(m->row(0)[j], m->row(2)[j]);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(zembrota::encoder::dot(m->row(i), m->row(i)), 1.0, 1e-6);
  // Cached now: a second request does not reach the model.
  ASSERT_TRUE(sc::pn_embed_texts({"order", "customer"}));
  EXPECT_EQ(model->encoded_calls().size(), 1u);
}

TEST(EmbeddingService, CachesAreSeparateAndKeyedByExactText) {
  auto model = std::make_shared<FakeModel>();
  ModelScope scope(model);
  ASSERT_TRUE(sc::pn_embed_texts({"Sales", "sales"}, "query"));
  // The two spellings count as two texts. The label request then encodes "sales" again (3), and
  // "x" joins it in the label cache, which gives two entries on each side.
  EXPECT_EQ(model->encoded_text_count(), 2u);
  ASSERT_TRUE(sc::pn_embed_texts({"sales"}, "label"));  // not in the label cache yet
  EXPECT_EQ(model->encoded_text_count(), 3u);
  ASSERT_TRUE(sc::pn_embed_texts({"x"}, "something else"));  // counts as "label"
  auto sizes = sc::testing::cache_sizes();
  EXPECT_EQ(sizes.query, 2u);
  EXPECT_EQ(sizes.label, 2u);
}

TEST(EmbeddingService, QueryCacheIsEmptiedWhenARequestWouldPassTheBound) {
  auto model = std::make_shared<FakeModel>();
  ModelScope scope(model);
  ASSERT_TRUE(sc::pn_embed_texts(numbered("a", 2000), "query"));
  ASSERT_TRUE(sc::pn_embed_texts(numbered("b", 48), "query"));
  // 2000 + 48 reaches 2048 exactly and nothing is dropped. Another 49 would make 2097, so the
  // cache is emptied first and holds just the new batch.
  EXPECT_EQ(sc::testing::cache_sizes().query, 2048u);
  ASSERT_TRUE(sc::pn_embed_texts(numbered("c", 49), "query"));
  EXPECT_EQ(sc::testing::cache_sizes().query, 49u);
  // One request alone past the bound keeps all of its texts.
  ASSERT_TRUE(sc::pn_embed_texts(numbered("d", 3000), "query"));
  EXPECT_EQ(sc::testing::cache_sizes().query, 3000u);
}

TEST(EmbeddingService, LabelCacheIsBoundedLeastRecentlyUsedFirst) {
  // Two dimensions are enough, as only the keys matter here and the test fills the whole cache.
  auto model = std::make_shared<FakeModel>(2);
  ModelScope scope(model);
  const int bound = static_cast<int>(sc::_LABEL_EMBEDDING_CACHE_MAX_ENTRIES);
  ASSERT_TRUE(sc::pn_embed_texts(numbered("l", bound), "label"));
  EXPECT_EQ(sc::testing::cache_sizes().label, sc::_LABEL_EMBEDDING_CACHE_MAX_ENTRIES);
  // A hit has to refresh the entry. The cache is full with l0 the oldest; after this call l1 is
  // the oldest, so storing "fresh" pushes out l1 and leaves the size unchanged.
  ASSERT_TRUE(sc::pn_embed_texts({"l0"}, "label"));  // l0 becomes the most recently used
  ASSERT_TRUE(sc::pn_embed_texts({"fresh"}, "label"));
  EXPECT_EQ(sc::testing::cache_sizes().label, sc::_LABEL_EMBEDDING_CACHE_MAX_ENTRIES);
  EXPECT_TRUE(sc::testing::label_cache_contains("l0"));
  EXPECT_FALSE(sc::testing::label_cache_contains("l1"));
  EXPECT_TRUE(sc::testing::label_cache_contains("fresh"));
}

TEST(EmbeddingService, FailedLoadBacksOffForThreeHundredSeconds) {
  LogRecorder log;
  ModelScope scope(nullptr);
  EXPECT_FALSE(sc::pn_embed_texts({"customer"}));
  EXPECT_EQ(scope.loads, 1);
  EXPECT_EQ(log.count_containing("Semantic matching is unavailable, the sentence-transformer model could not be "
                                 "loaded: no model in the local cache"),
            1u);
  // The scope's clock starts at 1000, when the first load failed. At 1299 the period is still
  // running, so there is neither a new attempt nor a second log line.
  scope.now = 1000.0 + 299;
  EXPECT_FALSE(sc::pn_embed_texts({"customer"}));
  EXPECT_EQ(scope.loads, 1);
  EXPECT_EQ(log.count_containing("Semantic matching is unavailable"), 1u);
  scope.now = 1000.0 + 300;  // exactly the period: try again
  EXPECT_FALSE(sc::pn_embed_texts({"customer"}));
  EXPECT_EQ(scope.loads, 2);
  EXPECT_EQ(log.count_containing("Semantic matching is unavailable"), 2u);
  scope.now = 1000.0 + 301;  // a new period started at 1300
  EXPECT_FALSE(sc::pn_embed_texts({"customer"}));
  EXPECT_EQ(scope.loads, 2);
}

TEST(EmbeddingService, CachedTextsAreServedDuringTheBackOff) {
  auto model = std::make_shared<FakeModel>();
  ModelScope scope(model);
  ASSERT_TRUE(sc::pn_embed_texts({"customer"}));
  // A call that reached this model would throw out of pn_embed_texts instead of returning null, so
  // the checks below also show that the model is left alone.
  model->fail_with = "should not be called";
  // Force a failure period by swapping in a failing provider.
  sc::testing::set_model_provider([]() -> std::shared_ptr<const zembrota::encoder::SentenceEmbedder> {
    throw std::runtime_error("gone");
  });
  LogRecorder log;
  // This miss has to come first: it makes the load fail and starts the back-off. The clock stands
  // still, so the next call falls inside that period.
  EXPECT_FALSE(sc::pn_embed_texts({"customer", "new text"}));  // one text missing: none as a whole
  EXPECT_TRUE(sc::pn_embed_texts({"customer"}));              // all cached: answered
}

TEST(EmbeddingService, EncodingErrorsReachTheCallerAndStoreNothing) {
  auto model = std::make_shared<FakeModel>();
  ModelScope scope(model);
  model->fail_with = "encoder exploded";
  // A failed load gives a null result, while a failure during encoding is passed on as an
  // exception. No entry may stay behind for the text that was not encoded.
  EXPECT_THROW(sc::pn_embed_texts({"customer"}), std::runtime_error);
  EXPECT_EQ(sc::testing::cache_sizes().label, 0u);
}

TEST(EmbeddingService, UnavailableAnswersAreImmediateAfterTheFirstFailure) {
  LogRecorder log;
  ModelScope scope(nullptr);
  // Takes the one failing load outside the timed part.
  EXPECT_FALSE(sc::pn_embed_texts({"warm-up"}));
  const auto start = std::chrono::steady_clock::now();
  // Each text is new, so no cache can answer it and the time measured is that of the back-off
  // check. The clock does not move, hence the single load below.
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(sc::pn_embed_texts({"term " + std::to_string(i)}, "query"));
  const auto per_call = (std::chrono::steady_clock::now() - start) / 1000;
  EXPECT_EQ(scope.loads, 1);
  // Generous: the benchmark measures the real figure.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::microseconds>(per_call).count(), 1000);
}

}  // namespace
