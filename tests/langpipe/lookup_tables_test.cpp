// The hashed lookup tables behind the per-token lookups and the linear
// models: every inserted key stays findable as the tables grow, and a model
// survives a save/load round trip in both of its memory forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "langpipe/features.h"
#include "langpipe/form_mapper.h"
#include "langpipe/hash_index.h"
#include "langpipe/perceptron.h"
#include "langpipe/text_util.h"

namespace {

TEST(HashIndex, KeysStayFindableWhileTheTableGrows) {
  langpipe::HashIndex index;
  for (uint32_t k = 0; k < 5000; ++k) index.insert(langpipe::feat::hash_str("word" + std::to_string(k)), k);
  EXPECT_EQ(index.size(), 5000u);
  for (uint32_t k = 0; k < 5000; ++k) {
    const uint32_t* v = index.find(langpipe::feat::hash_str("word" + std::to_string(k)));
    ASSERT_NE(v, nullptr) << k;
    EXPECT_EQ(*v, k);
  }
  EXPECT_FALSE(index.contains(langpipe::feat::hash_str("word5000")));
  index.insert(langpipe::feat::hash_str("word7"), 70);  // replaces
  EXPECT_EQ(*index.find(langpipe::feat::hash_str("word7")), 70u);
  EXPECT_EQ(index.size(), 5000u);
  EXPECT_TRUE(langpipe::HashIndex().find(0) == nullptr);
}

// Saved tables are rebuilt from the sorted keys, so a model written twice
// gives the same bytes; loaded, they answer in place.
TEST(HashIndex, SavedTablesDependOnTheContentsOnlyAndAnswerInPlace) {
  auto key = [](int k) { return langpipe::feat::hash_str("word" + std::to_string(k)); };
  langpipe::HashIndex forward, backward;
  for (int k = 0; k < 1000; ++k) forward.insert(key(k), static_cast<uint32_t>(k));
  for (int k = 999; k >= 0; --k) backward.insert(key(k), k == 5 ? 0u : static_cast<uint32_t>(k));
  backward.insert(key(5), 5);
  langpipe::ByteWriter a, b;
  forward.save(a);
  backward.save(b);
  EXPECT_EQ(a.buffer(), b.buffer());

  langpipe::ByteReader r(a.buffer(), "index");
  langpipe::HashIndex loaded = langpipe::HashIndex::load(r);
  r.expect_end();
  EXPECT_EQ(loaded.size(), 1000u);
  for (int k = 0; k < 1000; ++k) {
    const uint32_t* v = loaded.find(key(k));
    ASSERT_NE(v, nullptr) << k;
    EXPECT_EQ(*v, static_cast<uint32_t>(k));
  }
  EXPECT_FALSE(loaded.contains(key(1000)));
  EXPECT_TRUE(loaded.same_keys(forward));
  loaded.insert(key(1000), 7);  // a loaded table is copied before it changes
  EXPECT_EQ(*loaded.find(key(1000)), 7u);
  EXPECT_FALSE(loaded.same_keys(forward));
}

TEST(HashIndex, ContinuedHashEqualsHashOfConcatenation) {
  using langpipe::feat::hash_more;
  using langpipe::feat::hash_str;
  EXPECT_EQ(hash_more(hash_str("NOUN|NN"), "\x1f" "orders"), hash_str("NOUN|NN\x1f" "orders"));
}

// Past participles ending in "ped": the doubled consonants ("stopped" ->
// "stop") outnumber the plain endings ("helped" -> "help"), yet an unseen
// word is only cut that deep when its ending shows the doubled letter.
TEST(FormMapper, LemmaRulesCutNoDeeperThanTheirEndingsShow) {
  langpipe::FormMapper lemmas;
  const std::vector<std::pair<const char*, const char*>> seen = {
      {"stopped", "stop"}, {"dropped", "drop"}, {"shipped", "ship"}, {"Stopped", "stop"},
      {"helped", "help"}, {"developed", "develop"}, {"shaped", "shape"}};
  for (const auto& [form, lemma] : seen) langpipe::learn_lemma(lemmas, form, "VERB|VBN", lemma);
  lemmas.finish();
  const std::vector<std::pair<const char*, const char*>> unseen = {
      {"grouped", "group"}, {"plopped", "plop"}, {"Topped", "top"}, {"stopped", "stop"}, {"helped", "help"}};
  for (const auto& [form, lemma] : unseen)
    EXPECT_EQ(langpipe::apply_lemma_rule(form, lemmas.lookup(langpipe::text::to_lower(form), "VERB|VBN")), lemma) << form;
}

// A model with `classes` classes whose feature k has weight k+1 for class k % classes.
langpipe::LinearModel small_model(int classes) {
  std::vector<std::pair<uint32_t, std::vector<langpipe::LinearModel::Entry>>> features;
  for (uint32_t k = 0; k < 300; ++k)
    features.push_back({langpipe::feature_key(k + 1000), {{static_cast<uint8_t>(k % classes), static_cast<float>(k % 7 + 1)}}});
  return langpipe::LinearModel::build(classes, features);
}

TEST(LinearModel, ScoresSurviveSaveAndLoadInBothForms) {
  for (int classes : {3, 40}) {  // weights inside the slots, and in a side array
    langpipe::LinearModel m = small_model(classes);
    std::vector<uint64_t> feats;
    for (uint64_t k = 990; k < 1400; k += 3) feats.push_back(k);  // hits and misses, more than one batch
    std::vector<float> before(static_cast<size_t>(classes)), after(static_cast<size_t>(classes));
    m.score(feats.data(), feats.size(), before.data());
    langpipe::ByteWriter w;
    m.save(w);
    langpipe::ByteReader r(w.buffer(), "model");
    langpipe::LinearModel loaded = langpipe::LinearModel::load(r);
    r.expect_end();
    loaded.score(feats.data(), feats.size(), after.data());
    // Weights are stored in 16 bits (and the inline form keeps differences
    // to the last class), so compare what decides a class, within rounding.
    for (size_t c = 0; c < before.size(); ++c)
      EXPECT_NEAR(before[c] - before.back(), after[c] - after.back(), 0.01f) << classes << " classes, class " << c;
    EXPECT_EQ(loaded.n_features(), 300u);
    float spread = *std::max_element(before.begin(), before.end()) - *std::min_element(before.begin(), before.end());
    EXPECT_GT(spread, 1.0f);  // the features were found
  }
}

}  // namespace
