// Asks whose superlative the tagger reads as a noun: of a compound ("the 3
// tallest windmills": "tallest" NN before "windmills"), so the phrase binds
// to a column of the table as a whole ("tallest windmills" -> WindmillId) and
// the number becomes a value of it; or after the copula ("Which windmill is
// the tallest?"). A superlative form of an adjective the lexicon knows asks
// for an extreme all the same: no statement without one answers it, and said
// of the records after the copula it ranks them by its measure, at the end
// the adjective names ("coldest": the lowest temperature). Databases of the tests' own, scored
// against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& superlative_noun_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"mill_trail",
       {"CREATE TABLE Windmill (WindmillId INTEGER PRIMARY KEY, Name TEXT, HeightM REAL, Village TEXT)",
        "INSERT INTO Windmill VALUES (1, 'Bell Spire', 41.5, 'Ardley'), (2, 'Clock Keep', 28.0, 'Brum'), (3, "
        "'Old Mast', 63.2, 'Ardley'), (4, 'Grain Stack', 19.9, 'Corfe'), (5, 'Signal Post', 35.1, 'Brum')"},
       "Which windmill has the greatest height?\ten\tSELECT Name FROM Windmill ORDER BY HeightM DESC LIMIT 1\n"
       // the superlative said of the records after the copula, tagged NN
       "Which windmill is the tallest?\ten\tSELECT Name FROM Windmill ORDER BY HeightM DESC LIMIT 1\n"
       "How many windmills are in the village Brum?\ten\tSELECT count(*) FROM Windmill WHERE Village = 'Brum'\n"},
      // a temperature: the cold end is the low one
      {"wine_cellars",
       {"CREATE TABLE cellar (cellar_id INTEGER PRIMARY KEY, cellar_name TEXT, temperature REAL)",
        "INSERT INTO cellar VALUES (1, 'North Cave', 11.5), (2, 'Deep Store', 9.0), (3, 'Barrel Hall', 14.2)"},
       "Which cellar is the coldest?\ten\tSELECT cellar_name FROM cellar ORDER BY temperature LIMIT 1\n"
       "Which cellar is the warmest?\ten\tSELECT cellar_name FROM cellar ORDER BY temperature DESC LIMIT 1\n"},
  };
  return databases;
}

class SuperlativeReadAsNounAsks : public own_database::AskSuite {};

TEST_F(SuperlativeReadAsNounAsks, AnUnmetSuperlativeIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "List the 3 tallest windmills.", "en"},
      {0, "Show the 2 tallest windmills.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(superlative_noun_databases(), asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED(SuperlativeReadAsNounAsks, superlative_noun_databases())

}  // namespace
