// Finding colloquial terms in a sentence: lemmas, overlaps, ties, offsets in
// code points, replacement texts; and the same through the real pipeline.
#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/colloquial_lexicon/matching.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"

namespace {

using namespace zembrota::colloquial_lexicon;

// Words of a text split at blanks, each with an optional lemma ("items/item"),
// with their code-point offsets in the text rebuilt from them.
struct Words {
  std::string text;
  std::vector<MatchWord> words;
};
// Builds the text and the word offsets side by side, so the two cannot drift apart. From
// "premium", ",", "priced", "items/item" comes the text "premium , priced items" with words at
// 0-7, 10-16 and 17-22; the last one has the forms "items" and "item", and the part after the
// slash never enters the text.
Words words_of(const std::vector<std::string>& tokens) {
  Words w;
  std::size_t at = 0;
  for (const std::string& token : tokens) {
    const std::size_t slash = token.find('/');
    const std::string surface = token.substr(0, slash);
    if (!w.text.empty()) {
      w.text += ' ';
      ++at;
    }
    std::size_t length = 0;
    // Counts the bytes that do not continue a UTF-8 sequence, which gives code points: "ñandúes"
    // has 9 bytes and a length of 7.
    for (unsigned char c : surface) length += (c & 0xC0) != 0x80;
    // The lower-cased surface is itself a form, so a word without a lemma can still match; the
    // text keeps its case for the replacements.
    MatchWord word{surface, {zembrota::similarity_core::text::lower(surface)}, at, at + length};
    if (slash != std::string::npos) word.forms.insert(token.substr(slash + 1));
    w.text += surface;
    at += length;
    // Skipped only after the text and the offset have moved on, or every word behind the
    // punctuation would sit too far left.
    if (surface == "," || surface == "-") continue;  // punctuation is no word
    w.words.push_back(std::move(word));
  }
  return w;
}

// An empty inner list still yields an entry, which keeps each term at the index of its definition.
TermWords terms_of(const std::vector<std::vector<std::string>>& terms) {
  TermWords out;
  for (const auto& t : terms) out.push_back(words_of(t).words);
  return out;
}

// The end is exclusive: "premium priced" at the start of a sentence runs from 0 to 14.
struct Expected {
  std::string synonym;
  std::string matched_text;
  std::size_t start_char, end_char;
  std::string replacement;
};

TEST(ColloquialMatching, OverlapsTiesAndLemmas) {
  struct Case {
    const char* what;
    std::vector<std::string> sentence;
    std::vector<ColloquialTermRow> definitions;
    std::vector<std::vector<std::string>> terms;  // parsed synonyms, in definition order
    std::vector<Expected> expected;
  };
  // In the first case "Find the " takes 9 code points, so the match spans 9 to 29, and the
  // sentence's own word "items" is the replacement because it shares a form with the term Item. In
  // the tie of equal lengths no matched word is a form of Item, so the term name itself is put in.
  // In the Spanish case three letters before the match take two bytes each, so a byte count would
  // start at 17 and not at 14.
  const std::vector<Case> cases = {
      {"a lemma matches the plural",
       {"Find", "the", "premium", "priced/price", "items/item"},
       {{"Item", "premium priced item", "I1"}},
       {{"premium", "priced", "item"}},
       {{"premium priced item", "premium priced items", 9, 29, "items"}}},
      {"the longer of two overlapping terms wins",
       {"the", "premium", "priced", "items/item"},
       {{"Item", "priced item", "I2"}, {"Item", "premium priced item", "I3"}},
       {{"priced", "item"}, {"premium", "priced", "item"}},
       {{"premium priced item", "premium priced items", 4, 24, "items"}}},
      {"equal lengths: the earlier one in the sentence",
       {"premium", "priced", "items"},
       {{"Item", "priced items", "x"}, {"Item", "premium priced", "y"}},
       {{"priced", "items"}, {"premium", "priced"}},
       {{"premium priced", "premium priced", 0, 14, "Item"}}},
      {"same words: the first definition of the table",
       {"vip", "customers/customer"},
       {{"Customer", "vip customers", "first"}, {"Client", "vip customer", "second"}},
       {{"vip", "customers"}, {"vip", "customer"}},
       {{"vip customers", "vip customers", 0, 13, "customers"}}},
      {"the same term twice, apart",
       {"big", "customers/customer", "and", "big", "customers/customer"},
       {{"Customer", "big customers", "x"}},
       {{"big", "customers"}},
       {{"big customers", "big customers", 0, 13, "customers"}, {"big customers", "big customers", 18, 31, "customers"}}},
      {"punctuation between the words is passed over and kept",
       {"premium", ",", "priced", "items/item"},
       {{"Item", "premium priced item", "x"}},
       {{"premium", "priced", "item"}},
       {{"premium priced item", "premium , priced items", 0, 22, "items"}}},
      {"another word between does not match",
       {"premium", "high", "priced", "item"},
       {{"Item", "premium priced item", "x"}},
       {{"premium", "priced", "item"}},
       {}},
      {"another order does not match",
       {"item", "premium", "priced"},
       {{"Item", "premium priced item", "x"}},
       {{"premium", "priced", "item"}},
       {}},
      {"offsets count code points: non-ASCII words before the match",
       {"Añade", "ñandúes", "grandes", "clientes/cliente"},
       {{"Cliente", "grandes clientes", "x"}},
       {{"grandes", "clientes"}},
       {{"grandes clientes", "grandes clientes", 14, 30, "clientes"}}},
      {"a term of punctuation only is ignored",
       {"a", "b"},
       {{"Item", "--", "x"}},
       {{}},
       {}},
      {"a term longer than the sentence",
       {"items"},
       {{"Item", "premium item", "x"}},
       {{"premium", "item"}},
       {}},
  };
  for (const auto& c : cases) {
    const Words sentence = words_of(c.sentence);
    const TermWords terms = terms_of(c.terms);
    const auto matches = match_terms(sentence.words, sentence.text, c.definitions, terms);
    ASSERT_EQ(matches.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < matches.size(); ++i) {
      // The synonym tells which definition won, which the span alone cannot when two definitions
      // cover the same words.
      EXPECT_EQ(matches[i].synonym, c.expected[i].synonym) << c.what;
      EXPECT_EQ(matches[i].matched_text, c.expected[i].matched_text) << c.what;
      EXPECT_EQ(matches[i].start_char, c.expected[i].start_char) << c.what;
      EXPECT_EQ(matches[i].end_char, c.expected[i].end_char) << c.what;
      EXPECT_EQ(matches[i].replacement_text, c.expected[i].replacement) << c.what;
    }
  }
}

TEST(ColloquialMatching, NamesAndReplacements) {
  struct Case {
    std::string name, normalized;
  };
  // Case, blanks and underscores go, and one leading prefix with them: "pn_cw_item" loses only
  // "pn_" and keeps "cw". A hyphen stays.
  for (const auto& c : std::vector<Case>{{"Vendor Rating", "vendorrating"},
                                         {"vendor_rating", "vendorrating"},
                                         {"CW_Vendor_Rating", "vendorrating"},
                                         {"VendorRating", "vendorrating"},
                                         {"CW_Item", "item"},
                                         {"pn_cw_item", "cwitem"},
                                         {"a-b", "a-b"},
                                         {"", ""}})
    EXPECT_EQ(_normalized_name(c.name), c.normalized) << c.name;
  // Neither word is a form of the term, so the name is used with its underscore turned into a
  // blank.
  EXPECT_EQ(_replacement_text(words_of({"top", "vendors"}).words, "vendor_rating"), "vendor rating");
  // The word is returned as the sentence writes it, capital and plural included, though it was the
  // lemma that matched.
  EXPECT_EQ(_replacement_text(words_of({"premium", "Items/item"}).words, "Item"), "Items");

  // The later match is listed first, and the other one grows from 2 to 9 code points. Both offsets
  // refer to the text as it was before any replacement, so the result must not depend on the order
  // of the list or on the change in length.
  const std::vector<ColloquialTermMatch> matches = {
      {"Cliente", "grandes clientes", "", "grandes clientes", "clientes", 14, 30},
      {"Item", "x", "", "ñu", "artículos", 0, 2},
  };
  EXPECT_EQ(replace_matches_in_text("ñu y ñandúes: grandes clientes!", matches), "artículos y ñandúes: clientes!");
  EXPECT_EQ(replace_matches_in_text("unchanged", {}), "unchanged");
}

// Runs the matching on real parses, with a log sink that drops every line until TearDown puts an
// empty one in its place.
class PipelineMatching : public ::testing::Test {
 protected:
  void SetUp() override { hostkit::set_log_sink([](int, const std::string&, std::string_view) {}); }
  void TearDown() override { hostkit::set_log_sink({}); }
  static zembrota::svo_reader::Nlp english() {
    hostkit::Record sentence(hostkit::host_models().NLSentence);
    sentence.set("nl_sentence_language", hostkit::Value("en"));
    return zembrota::svo_reader::initialize_nlp(sentence, nullptr, nullptr, false).first;
  }
};

TEST_F(PipelineMatching, RealParsesMatchWithLemmas) {
  auto nlp = english();
  const std::vector<ColloquialTermRow> definitions = {
      {"Item", "premium priced item", "Vorodov the item which has the initial retail price higher than 1000."}};
  auto doc = (*nlp)("Find the premium priced items");
  const auto matches = find_colloquial_term_matches(*doc, definitions, *nlp);
  ASSERT_EQ(matches.size(), 1u);
  // The same span as in the hand-written first case above, which ties the lemmas given there by
  // hand to those of the real pipeline.
  EXPECT_EQ(matches[0].start_char, 9u);
  EXPECT_EQ(matches[0].end_char, 29u);
  EXPECT_EQ(matches[0].replacement_text, "items");
  EXPECT_EQ(replace_matches_in_text(doc->text(), matches), "Find the items");
  EXPECT_TRUE(find_colloquial_term_matches(*doc, {}, *nlp).empty());
}

}  // namespace
