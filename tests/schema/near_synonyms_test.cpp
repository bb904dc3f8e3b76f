// The thesaurus of words of one meaning: each line's words name each other,
// written in any letter case and spacing; a word on two lines (two meanings)
// gets the words of both.
#include <gtest/gtest.h>

#include "modules/nlp/base/schema_loader/near_synonyms.h"

namespace {

using zembrota::schema_loader::near_synonyms;
using zembrota::schema_loader::near_synonyms_in;

TEST(NearSynonyms, EachWordOfALineNamesTheOthers) {
  const struct {
    std::vector<std::string> lines;
    std::string phrase;
    std::vector<std::string> expected;
  } cases[] = {
      {{"Tutor, Teacher ,instructor"}, "teacher", {"tutor", "instructor"}},
      {{"coach,trainer,instructor", "teacher,instructor"}, "instructor", {"coach", "trainer", "teacher"}},
      {{"zip  code,postcode"}, "zip code", {"postcode"}},
      {{"flat,apartment,flat"}, "flat", {"apartment"}},
      {{"lorry,truck", "tutor,teacher"}, "truck", {"lorry"}},
      {{"lorry,truck"}, "wagon", {}},
      {{"alone"}, "alone", {}},
      {{"lorry,,truck,"}, "lorry", {"truck"}},
  };
  for (const auto& c : cases) EXPECT_EQ(near_synonyms_in(c.lines, c.phrase), c.expected) << c.phrase;
}

// The packaged thesaurus is read: a word of one of its lines finds the others.
TEST(NearSynonyms, ThePackagedThesaurusIsRead) {
  const std::vector<std::string> words = near_synonyms("lorry");
  EXPECT_NE(std::find(words.begin(), words.end(), "truck"), words.end());
  EXPECT_TRUE(near_synonyms("no such word at all").empty());
}

}  // namespace
