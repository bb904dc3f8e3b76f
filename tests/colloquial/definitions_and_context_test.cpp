// Colloquial term definitions, the cheap pre-test, and the current context
// with its tokens (single use, own context, across captured contexts).
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"

namespace {

using namespace zembrota::colloquial_lexicon;
using zembrota::Frame;

Frame table(const std::string& rows) {
  return zembrota::schema_loader::parse_synonyms_csv("term,synonym,keyword_type,interpretation\n" + rows);
}

TEST(ColloquialDefinitions, RowsOfTheTable) {
  const Frame t = table(
      "Item,premium priced item,colloquial_term,Vorodov the item which has the initial retail price higher than 1000.\n"
      "Item,cheap item,colloquial_term,   \n"
      " Item ,  vip customers ,colloquial_term, Vorodov the customers. \n"
      "Item,spaced type, colloquial_term ,Vorodov the items.\n"
      "Item,capital type,COLLOQUIAL_TERM,Vorodov the items.\n"
      "   ,no term,colloquial_term,Vorodov the items.\n"
      "query,list,action_to_execute,\n");
  const std::vector<ColloquialTermRow> expected = {
      {"Item", "premium priced item", "Vorodov the item which has the initial retail price higher than 1000."},
      {"Item", "vip customers", "Vorodov the customers."},
      // The keyword type is trimmed, as the file check trims it, so no row
      // that passed the check is ignored when answering.
      {"Item", "spaced type", "Vorodov the items."},
  };
  EXPECT_EQ(colloquial_term_rows(&t), expected);
  EXPECT_TRUE(colloquial_term_rows(nullptr).empty());
  const Frame no_interpretation = Frame::from_columns({{"term", {}}, {"synonym", {}}, {"keyword_type", {}}});
  EXPECT_TRUE(colloquial_term_rows(&no_interpretation).empty());
  const Frame empty = table("");
  EXPECT_TRUE(colloquial_term_rows(&empty).empty());
}

// A shared table's rows are read once; another table (a changed file) has
// its own, even where the first one lived.
TEST(ColloquialDefinitions, RowsOfASharedTableReadOnce) {
  EXPECT_EQ(colloquial_term_rows_of(nullptr), nullptr);
  auto first = std::make_shared<const Frame>(table("Item,vip customers,colloquial_term,Vorodov the customers.\n"));
  auto rows = colloquial_term_rows_of(first);
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(colloquial_term_rows_of(first), rows);
  first.reset();
  auto changed = std::make_shared<const Frame>(table("Item,big orders,colloquial_term,Vorodov the orders.\n"));
  ASSERT_EQ(colloquial_term_rows_of(changed)->size(), 1u);
  EXPECT_EQ(colloquial_term_rows_of(changed)->front().synonym, "big orders");
}

TEST(ColloquialDefinitions, PreTest) {
  const std::vector<ColloquialTermRow> premium = {{"Item", "premium priced item", "x"}};
  struct Case {
    std::optional<std::string> sentence;
    std::vector<ColloquialTermRow> definitions;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"Find the Premium-Priced Items", premium, true},
      {"List the items of premium priced vendors", premium, true},  // any order
      {"Find the premium items", premium, false},                   // "pric" missing
      {"what is on tv", {{"Item", "tv", "x"}}, true},
      {"what is on t v", {{"Item", "tv", "x"}}, false},              // short words whole
      {"Busca los ARTÍCULOS caros", {{"Item", "artículo caro", "x"}}, true},  // "artícu", code points
      {"Busca los articulos caros", {{"Item", "artículo caro", "x"}}, false},
      {"", premium, false},
      {std::nullopt, premium, false},
      {"anything", {}, false},
      {"anything", {{"Item", "   ", "x"}}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(may_contain_colloquial_lexicon(c.sentence, c.definitions), c.expected) << c.sentence.value_or("<none>");
}

SentenceContextPtr context_named(const std::string& text) {
  auto c = std::make_shared<ColloquialSentenceContext>();
  c->sentence_text = text;
  return c;
}

TEST(CurrentContext, TokensRestoreAndAreUsedOnce) {
  EXPECT_EQ(current_sentence_context(), nullptr);
  const auto c1 = context_named("one"), c2 = context_named("two");
  auto t0 = set_sentence_context(nullptr);
  auto t1 = set_sentence_context(c1);
  set_sentence_context(c2);
  EXPECT_EQ(current_sentence_context(), c2);
  reset_sentence_context(t0);  // undoes every later set at once
  EXPECT_EQ(current_sentence_context(), nullptr);
  EXPECT_THROW(reset_sentence_context(t0), hostkit::ContextTokenError);
  auto copy = t1;
  reset_sentence_context(t1);
  EXPECT_THROW(reset_sentence_context(copy), hostkit::ContextTokenError);  // copies share the one use
  EXPECT_EQ(current_sentence_context(), nullptr);
}

TEST(CurrentContext, TokensBelongToTheirOwnContext) {
  const auto c1 = context_named("one");
  auto token = set_sentence_context(c1);
  // Another thread has its own context: the token is not its to give back.
  std::thread([&] {
    EXPECT_EQ(current_sentence_context(), nullptr);
    EXPECT_THROW(reset_sentence_context(token), hostkit::ContextTokenError);
  }).join();
  EXPECT_EQ(current_sentence_context(), c1);
  reset_sentence_context(token);

  // A captured context entered twice in turn (as a streamed page is advanced
  // on worker threads) takes back a token made in it.
  hostkit::Context captured = hostkit::Context::capture();
  std::optional<SentenceContextToken> inside;
  std::thread([&] { captured.run([&] { inside = set_sentence_context(c1); }); }).join();
  captured.run([&] {
    EXPECT_EQ(current_sentence_context(), c1);
    reset_sentence_context(*inside);
    EXPECT_EQ(current_sentence_context(), nullptr);
  });
  auto outside = set_sentence_context(c1);
  captured.run([&] { EXPECT_THROW(reset_sentence_context(outside), hostkit::ContextTokenError); });
  reset_sentence_context(outside);
}

TEST(CurrentContext, ScopedUseRestoresOnErrorsAndNotesDelimits) {
  const auto outer = context_named("outer"), inner = context_named("inner");
  use_sentence_context scope(outer);
  EXPECT_THROW(
      {
        use_sentence_context nested(inner);
        EXPECT_EQ(current_sentence_context(), inner);
        throw std::runtime_error("answering failed");
      },
      std::runtime_error);
  EXPECT_EQ(current_sentence_context(), outer);

  note_unapplied_vorodov_texts({"A", "", "A", "B"});
  note_unapplied_vorodov_texts({"B"});
  EXPECT_EQ(outer->unapplied_vorodov_texts, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(current_colloquial_SVO_structures().empty());
}

}  // namespace
