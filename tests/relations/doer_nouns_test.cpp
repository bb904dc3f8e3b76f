// The nouns of one who does what a verb says, by which a reference column
// is told to be the verb's ("winner_id" of "win", "manager_id" of
// "manage").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/link_roles.h"

namespace {

namespace sqb = zembrota::sro_query_builder;

struct DoerCase {
  const char* column;
  const char* lemma;
  bool names_the_doer;
};

TEST(DoerNouns, AColumnNamesTheDoerOfItsVerb) {
  const std::vector<DoerCase> cases = {
      {"manager_id", "manage", true},  {"owner", "own", true},        {"director_id", "direct", true},
      {"winner_id", "win", true},      {"WinnerTeamId", "win", true}, {"bidder_id", "bid", true},
      {"shipper", "ship", true},       {"visitor_id", "visit", true}, {"administrador_id", "administrar", true},
      // A consonant is doubled only after one vowel in a word of one
      // syllable: no "visitter", no "owwner", no "boxxer".
      {"visitter_id", "visit", false}, {"owwner", "own", false},     {"boxxer", "box", false},
      {"seller_id", "buy", false},
  };
  for (const DoerCase& c : cases)
    EXPECT_EQ(sqb::column_names_the_doer(c.column, c.lemma), c.names_the_doer) << c.column << " / " << c.lemma;
}

// Every noun a verb's doer may be named by, in order: the endings of the
// English file after the verb (its final "e" the ending's own), a doubled
// consonant before "er"; a Spanish infinitive keeps its vowel before "dor".
TEST(DoerNouns, AreTheVerbWithEachEndingOfItsLanguage) {
  const struct {
    const char* lemma;
    std::vector<std::string> nouns;
  } cases[] = {
      {"own", {"owner", "ownor"}},
      {"manage", {"manager", "managor"}},
      {"win", {"winer", "winor", "winner"}},
      {"comprar", {"comprador", "comprarer", "compraror"}},
      {"go", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(sqb::doer_nouns(c.lemma), c.nouns) << c.lemma;
}

}  // namespace
