// The chat delimit context rebuilt for a sentence answered on its own: the
// earlier sentences are parsed, never answered, and only the delimit ones
// contribute their structures, in order.
#include <gtest/gtest.h>

#include "ask_answerer/cascade_fixture.h"
#include "modules/nlp/answering/ask_answerer/delimit_collection.h"

namespace {

namespace aa = zembrota::ask_answerer;

class DelimitCollection : public answertest::CascadeHost {};

// Reduces the structures to their sentence texts, keeping the order, which is what the test
// compares.
std::vector<std::string> sentence_texts(const aa::SVO_structures& structures) {
  std::vector<std::string> out;
  for (const auto& s : structures) out.push_back(s.nl_sentence_text);
  return out;
}

TEST_F(DelimitCollection, OnlyDelimitSentencesContributeInTheirOrder) {
  // Database queries are switched off before anything is parsed; an empty list of sentences must
  // give an empty result.
  write_settings("[nlp]\nuse_db_query_in_nlp_if_available = False\n");
  EXPECT_TRUE(aa::collect_vorodov_SVO_structures_of_sentences({}).empty());

  // The query stands between the two delimit sentences, so skipping it must not disturb the order
  // of its neighbours.
  const auto first = sentence("Delimit the customers which have a credit limit larger than 20000");
  const auto query = sentence("list the products");
  const auto second = sentence("Restrict the orders with order status Cancelled");
  const auto collected = aa::collect_vorodov_SVO_structures_of_sentences({first, query, second});
  ASSERT_FALSE(collected.empty());
  const auto texts = sentence_texts(collected);
  // Once a text with "orders" has appeared, a text without it would mean that the first sentence's
  // structures came late.
  bool seen_second = false;
  for (const auto& t : texts) {
    EXPECT_EQ(t.find("products"), std::string::npos) << "a query contributes nothing: " << t;
    if (t.find("orders") != std::string::npos) seen_second = true;
    else EXPECT_FALSE(seen_second) << "the first sentence's structures come first: " << t;
  }
  // Without this check the loop would also pass if the second sentence had contributed nothing.
  EXPECT_TRUE(seen_second);
  EXPECT_TRUE(stored_answers(first).empty()) << "nothing is answered";
}

}  // namespace
