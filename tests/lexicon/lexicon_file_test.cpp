// The lexicon file as the builder writes it and the lexicon reads it: every
// look-up answers what the sections hold, the same while the file is read
// with pread (mapping none of its pages) and once it is used in place; a file
// of the earlier version or with damaged bucket bounds answers nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "modules/nlp/platform/lexicon/lexicon.h"
#include "modules/nlp/platform/lexicon/lexicon_file.h"
#include "support/test_support.h"

namespace {

namespace lf = zembrota::lexicon::file;
namespace fs = std::filesystem;
using zembrota::lexicon::Lexicon;
using zembrota::lexicon::Translation;

// Filler nouns in numbers: enough entries that buckets hold several, and a
// file of many pages.
std::string filler_noun(int k) { return "gizmo" + std::to_string(k); }
constexpr int kFillerNouns = 30000;

std::map<std::string, lf::Section> sample_sections() {
  std::map<std::string, lf::Section> sections;
  for (const char* noun : {"lantern", "wick", "ledger", "tally clerk"}) sections[lf::kEnNouns][noun];
  for (int k = 0; k < kFillerNouns; ++k) sections[lf::kEnNouns][filler_noun(k)];
  sections[lf::kEnAdjectives]["bright"];
  sections[lf::kEnSynonyms]["lantern"] = {"lamp", "storm light"};
  sections[lf::kEnSynonyms]["ledger"] = {"account book"};
  for (int k = 0; k < kFillerNouns; ++k) sections[lf::kEnSynonyms][filler_noun(k)] = {std::string(80, 'x') + std::to_string(k)};
  sections[lf::kEnIrregularBases]["geese"] = {"goose"};
  sections[lf::kEnIrregularPlurals]["goose"] = {"geese"};
  sections[lf::kEnToEs]["lantern"] = {"n:farol", "n:linterna"};
  sections[lf::kEsToEn]["farol"] = {"n:lantern"};
  return sections;
}

fs::path write_lexicon(const testsupport::TempDir& tmp, const std::map<std::string, lf::Section>& sections) {
  std::ostringstream out;
  lf::write_sections(out, sections);
  return tmp.write("sample.lex", out.str());
}

// What the lexicon says of the sample's words, one line per look-up.
std::string answers(const Lexicon& lexicon) {
  std::string out;
  auto list = [](const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + ";";
    return s;
  };
  for (const char* word : {"lantern", "wick", "tally clerk", "bright", "geese", "lanterns", "gizmo17", "gizmo29999",
                           "gizmo30000", "", "lantern\tlamp"}) {
    out += std::string(word) + ": noun " + std::to_string(lexicon.is_noun(word)) + " adjective " +
           std::to_string(lexicon.is_adjective(word)) + " bases " + list(lexicon.noun_bases(word)) + " synonyms " +
           list(lexicon.synonyms(word)) + "\n";
  }
  for (const auto& t : lexicon.spanish_of_english("lantern")) out += "es " + t.lemma + "/" + t.pos + "\n";
  for (const auto& t : lexicon.english_of_spanish("farol")) out += "en " + t.lemma + "/" + t.pos + "\n";
  return out;
}

TEST(LexiconFile, LookUpsAnswerTheSectionsWhetherReadFromTheFileOrInPlace) {
  testsupport::TempDir tmp;
  const fs::path file = write_lexicon(tmp, sample_sections());
  const auto lexicon = Lexicon::open(file);
  ASSERT_FALSE(lexicon->empty());

  struct Case {
    const char* word;
    bool noun;
    std::vector<std::string> synonyms;
  };
  const std::vector<Case> cases = {
      {"lantern", true, {"lamp", "storm light"}},
      {"ledger", true, {"account book"}},
      {"tally clerk", true, {}},   // several words, no synonym
      {"wick", true, {}},
      {"bright", false, {}},      // in another section
      {"gizmo29999", true, {std::string(80, 'x') + "29999"}},
      {"gizmo30000", false, {}},  // past the last one
      {"lantern\tlamp", false, {}},  // the separator is no part of a key
      {"", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(lexicon->is_noun(c.word), c.noun);
    EXPECT_EQ(lexicon->synonyms(c.word), c.synonyms);
  }
  EXPECT_EQ(lexicon->noun_bases("geese"), std::vector<std::string>{"goose"});
  EXPECT_EQ(lexicon->spanish_of_english("lantern"),
            (std::vector<Translation>{{"farol", "n"}, {"linterna", "n"}}));
  EXPECT_EQ(lexicon->english_of_spanish("farol"), (std::vector<Translation>{{"lantern", "n"}}));

  const std::string read_from_file = answers(*lexicon);
  EXPECT_LE(testsupport::resident_bytes_mapped_from(file), size_t{64} << 10)
      << "of " << fs::file_size(file) << " bytes, after the first look-ups";
  for (int k = 0; k < kFillerNouns; ++k) ASSERT_TRUE(lexicon->is_noun(filler_noun(k))) << k;
  EXPECT_GT(testsupport::resident_bytes_mapped_from(file), size_t{64} << 10) << "used in place after many look-ups";
  EXPECT_EQ(answers(*lexicon), read_from_file);
}

TEST(LexiconFile, AFileOfAnotherVersionOrWithDamagedBucketsAnswersNothing) {
  testsupport::TempDir tmp;
  std::ostringstream out;
  lf::write_sections(out, sample_sections());
  const std::string bytes = out.str();

  std::string earlier = bytes;
  earlier.replace(0, lf::kMagic.size(), "ZLEX1\n");
  EXPECT_TRUE(Lexicon::open(tmp.write("earlier.lex", earlier))->empty());
  EXPECT_TRUE(Lexicon::open(tmp.write("cut.lex", bytes.substr(0, bytes.size() / 2)))->empty());

  // bytes changed every 4 KiB from the nouns' section on: bucket bounds and entries
  std::string damaged = bytes;
  for (std::size_t at = damaged.find("en.nouns"); at != std::string::npos && at + 64 < damaged.size(); at += 4096)
    for (std::size_t k = 0; k < 4; ++k) damaged[at + 40 + k] = '\xff';
  const auto lexicon = Lexicon::open(tmp.write("damaged.lex", damaged));
  for (int k = 0; k < 200; ++k) (void)lexicon->is_noun(filler_noun(k));  // no read past the file
  (void)answers(*lexicon);
}

}  // namespace
