// Word clusters: words used in the same contexts end up together, the
// result is the same on every run, and it survives a save/load round trip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "langpipe/clusters.h"
#include "langpipe/features.h"

namespace {

using langpipe::feat::hash_str;

// Each determiner meets each noun and each noun meets each verb equally often: 3 rounds of 3 * 4 *
// 4 give 144 sentences. Words of one role therefore have identical contexts, and role is all there
// is to group them by.
std::vector<std::vector<std::string>> toy_text() {
  std::vector<std::vector<std::string>> text;
  const char* dets[] = {"the", "a", "every"};
  const char* nouns[] = {"cat", "dog", "customer", "supplier"};
  const char* verbs[] = {"sleeps", "eats", "pays", "waits"};
  for (int r = 0; r < 3; ++r)
    for (const char* d : dets)
      for (const char* n : nouns)
        for (const char* v : verbs) text.push_back({d, n, v});
  return text;
}

langpipe::WordClusters learn() {
  langpipe::ClusterOptions o;
  o.coarse = 4;
  o.fine = 8;
  return langpipe::WordClusters::learn(toy_text(), o);
}

TEST(WordClusters, WordsOfTheSameRoleShareACoarseCluster) {
  auto wc = learn();
  // 3 determiners, 4 nouns and 4 verbs make 11 distinct words; a new word in toy_text() changes
  // this count.
  EXPECT_EQ(wc.size(), 11u);
  EXPECT_EQ(wc.coarse(hash_str("cat")), wc.coarse(hash_str("supplier")));
  EXPECT_EQ(wc.coarse(hash_str("eats")), wc.coarse(hash_str("waits")));
  EXPECT_EQ(wc.coarse(hash_str("the")), wc.coarse(hash_str("every")));
  EXPECT_NE(wc.coarse(hash_str("cat")), wc.coarse(hash_str("eats")));
  EXPECT_NE(wc.coarse(hash_str("the")), wc.coarse(hash_str("cat")));
  // An unknown word answers 0, which is why the next check wants a value above 0 for a learned
  // word.
  EXPECT_EQ(wc.coarse(hash_str("unseen")), 0u);
  EXPECT_GT(wc.fine(hash_str("cat")), 0u);
}

TEST(WordClusters, LearningIsDeterministicAndSurvivesSaveLoad) {
  auto a = learn(), b = learn();
  langpipe::ByteWriter wa, wb;
  a.save(wa);
  b.save(wb);
  // Comparing the saved bytes covers whatever save() writes, not just the few words looked up
  // below.
  EXPECT_EQ(wa.buffer(), wb.buffer());
  langpipe::ByteReader r(wa.buffer(), "clusters");
  auto loaded = langpipe::WordClusters::load(r);
  r.expect_end();
  for (const char* w : {"the", "cat", "pays", "every"}) {
    EXPECT_EQ(loaded.coarse(hash_str(w)), a.coarse(hash_str(w))) << w;
    EXPECT_EQ(loaded.fine(hash_str(w)), a.fine(hash_str(w))) << w;
  }
}

}  // namespace
