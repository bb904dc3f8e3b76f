// Which columns a connector's value index reads as keeping yes or no: 0 and 1
// of an integer column, or texts that each say yes or no in either language,
// with both states among them.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/relations/flag_states.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "support/test_support.h"

namespace {

using zembrota::schema_loader::ValueIndex;
using zembrota::sro_query_builder::indexed_as_yes_or_no;

TEST(YesNoValues, AColumnKeepsAStateWhenEveryValueSaysYesOrNo) {
  struct Case {
    const char* column;
    std::vector<std::string> values;
    bool yes_or_no;
  } cases[] = {
      {"insured", {"yes", "no", "yes"}, true},
      {"fragile", {"Y", "N"}, true},
      {"con_vistas", {"Sí", "no"}, true},
      {"archived", {"TRUE", "false"}, true},
      // one state alone may be a code of something else ("N" of north)
      {"heading", {"N", "N"}, false},
      // a letter that says neither ("M" beside "S" of sizes)
      {"size_code", {"S", "M"}, false},
      {"depot", {"Dover", "no"}, false},
  };
  ValueIndex index;
  for (const Case& c : cases) {
    const std::size_t column = index.add_column({"parcel", c.column});
    for (const std::string& value : c.values) index.add_value(column, value);
  }
  index.note_zero_or_one({"parcel", "priority"});
  for (const Case& c : cases) EXPECT_EQ(indexed_as_yes_or_no(index, "parcel", c.column), c.yes_or_no) << c.column;
  EXPECT_TRUE(indexed_as_yes_or_no(index, "parcel", "priority"));
  EXPECT_FALSE(indexed_as_yes_or_no(index, "parcel", "not_indexed"));
}

// The truth words are read from the construct file alone; they are the words
// the whole vocabulary of the language reads as yes or no, with the same state.
TEST(YesNoValues, TheTruthWordsAreThoseOfEachLanguagesVocabulary) {
  using zembrota::sro_query_builder::reading::Construct;
  using zembrota::sro_query_builder::reading::Vocabulary;
  for (const char* locale : {"en", "es"}) {
    const auto vocabulary = Vocabulary::of(locale);
    const auto words = Vocabulary::truth_words(locale);
    std::size_t one_word_rows = 0;
    for (const auto& row : vocabulary->rows()) {
      if (row.construct != Construct::Truth || row.words.size() != 1) continue;
      ++one_word_rows;
      const auto found = words.find(row.words.front());
      ASSERT_NE(found, words.end()) << locale << " " << row.words.front();
      EXPECT_EQ(found->second, vocabulary->value_of(Construct::Truth, row.words.front())) << locale;
    }
    EXPECT_GT(one_word_rows, 0u) << locale;
    for (const auto& [word, state] : words)
      EXPECT_EQ(vocabulary->value_of(Construct::Truth, word), state) << locale << " " << word;
  }
}

// The truth words are those of the construct file as it is now: an edit is
// read by the next look, a faulty row of another construct leaves the truth
// rows readable, and a file of the same name in another working folder is
// another file, however alike in length and age.
TEST(YesNoValues, TheTruthWordsFollowTheConstructFileAsItIsNow) {
  using zembrota::sro_query_builder::reading::Vocabulary;
  using Words = std::map<std::string, std::string, std::less<>>;
  testsupport::TempDir dir;
  testsupport::ScopedCwd cwd(dir.path());
  const std::string file = "config/vocabulary/constructs_en.csv";
  dir.write(file, "construct,phrase,value\ntruth,aye,true\ntruth,nay,false\n");
  EXPECT_EQ(Vocabulary::truth_words("en"), (Words{{"aye", "true"}, {"nay", "false"}}));
  EXPECT_EQ(Vocabulary::truth_words("en"), (Words{{"aye", "true"}, {"nay", "false"}}));
  dir.write(file, "construct,phrase,value\ntruth,yea,true\ntruth,aye,false\ntruth,aye,true\n");
  EXPECT_EQ(Vocabulary::truth_words("en"), (Words{{"aye", "false"}, {"yea", "true"}}));
  dir.write(file, "construct,phrase,value\norder,sorted,sideways\ntruth,aye,true\n");
  EXPECT_EQ(Vocabulary::truth_words("en"), (Words{{"aye", "true"}}));
  dir.write(file, "construct,phrase,value\ntruth,aye,maybe\n");
  EXPECT_THROW(Vocabulary::truth_words("en"), std::invalid_argument);
  // The same name in another working folder, as long and as old: another file.
  const auto here = dir.write(file, "construct,phrase,value\ntruth,aye,true\n");
  EXPECT_EQ(Vocabulary::truth_words("en"), (Words{{"aye", "true"}}));
  {
    testsupport::TempDir other;
    testsupport::ScopedCwd elsewhere(other.path());
    const auto there = other.write(file, "construct,phrase,value\ntruth,oui,true\n");
    std::filesystem::last_write_time(there, std::filesystem::last_write_time(here));
    EXPECT_EQ(Vocabulary::truth_words("en"), (Words{{"oui", "true"}}));
  }
}

}  // namespace
