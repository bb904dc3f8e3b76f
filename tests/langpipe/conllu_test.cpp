/*
 * Takes one Spanish sentence through parsing, exact re-formatting and conversion to gold words,
 * and checks that malformed input throws. The parser and treebank tests share kSpanish, so an edit
 * there shifts the counts and indices in both. Parsed heads keep the 1-based ids of the text,
 * while gold heads are 0-based with -1 for the root.
 */
#include <gtest/gtest.h>

#include "langpipe/conllu.h"
#include "langpipe/treebank.h"

namespace {

const char* kSpanish =
    "# sent_id = 1\n"
    "# text = Dámelo del almacén.\n"
    "1-3\tDámelo\t_\t_\t_\t_\t_\t_\t_\t_\n"
    "1\tda\tdar\tVERB\t_\tMood=Imp\t0\troot\t_\t_\n"
    "2\tme\tyo\tPRON\t_\t_\t1\tiobj\t_\t_\n"
    "3\tlo\tél\tPRON\t_\t_\t1\tobj\t_\t_\n"
    "4-5\tdel\t_\t_\t_\t_\t_\t_\t_\t_\n"
    "4\tde\tde\tADP\t_\t_\t6\tcase\t_\t_\n"
    "5\tel\tel\tDET\t_\t_\t6\tdet\t_\t_\n"
    "6\talmacén\talmacén\tNOUN\t_\t_\t1\tobl\t_\tSpaceAfter=No\n"
    "7\t.\t.\tPUNCT\t_\t_\t1\tpunct\t_\t_\n"
    "\n";

TEST(Conllu, ParsesWordsMultiwordsAndComments) {
  auto sents = langpipe::parse_conllu(kSpanish);
  ASSERT_EQ(sents.size(), 1u);
  const auto& s = sents[0];
  EXPECT_EQ(s.words.size(), 7u);
  EXPECT_EQ(s.multiwords.size(), 2u);
  EXPECT_EQ(s.text(), "Dámelo del almacén.");
  EXPECT_FALSE(s.words[5].space_after());
  EXPECT_EQ(s.words[5].head, 1);
  EXPECT_EQ(langpipe::format_conllu(s), kSpanish);  // round trip is exact
}

TEST(Conllu, MalformedLinesNameTheLine) {
  try {
    langpipe::parse_conllu("1\tword\n", "bad.conllu");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("bad.conllu:1"), std::string::npos);
  }
  EXPECT_THROW(langpipe::parse_conllu("2\ta\ta\tX\t_\t_\t0\troot\t_\t_\n"), std::runtime_error);  // ids start at 1
  EXPECT_THROW(langpipe::parse_conllu("1\ta\ta\tX\t_\t_\t5\troot\t_\t_\n"), std::runtime_error);  // head beyond
}

TEST(Treebank, SpanishContractionsMergeAndCliticsStaySplit) {
  auto gold = langpipe::to_gold(langpipe::parse_conllu(kSpanish)[0], "es");
  // "de" and "el" join into "del" while da, me and lo stay apart, so 7 words become 6.
  ASSERT_EQ(gold.words.size(), 6u);
  EXPECT_EQ(gold.words[0].form, "da");
  EXPECT_EQ(gold.words[3].form, "del");
  EXPECT_EQ(gold.words[3].upos, "ADP");
  EXPECT_EQ(gold.words[3].head, 4);  // almacén, re-indexed
  EXPECT_EQ(gold.words[4].head, 0);
  EXPECT_EQ(gold.words[0].head, -1);
}

TEST(Treebank, ProjectivizeLiftsCrossingArcs) {
  // 0 <- 2, 1 -> 3 crosses 2 -> 0? build: heads: 0:2, 1:-1(root), 2:1, 3:0
  std::vector<int> heads = {2, -1, 1, 0};
  // Word 1 is the root, yet it lies between word 0 and its head 2, and between word 3 and its head
  // 0.
  EXPECT_FALSE(langpipe::is_projective(heads));
  langpipe::projectivize(heads);
  EXPECT_TRUE(langpipe::is_projective(heads));
}

}  // namespace
