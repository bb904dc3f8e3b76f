// Asks whose superlative the tagger reads as a noun of a compound ("the 3
// tallest windmills": "tallest" NN before "windmills"), so the phrase binds
// to a column of the table as a whole ("tallest windmills" -> WindmillId) and
// the number becomes a value of it. A superlative form of an adjective the
// lexicon knows, before the noun it grades, asks for an extreme all the same:
// no statement without one answers it. Databases of the tests' own, scored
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
       "How many windmills are in the village Brum?\ten\tSELECT count(*) FROM Windmill WHERE Village = 'Brum'\n"},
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
