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

}  // namespace
