// Asks where the tagger reads a noun as a past participle: "Which blends have
// mint in them?" parses as "have" + a participle "mint". A participle that is
// no form of any verb (its lemma the word itself, no "-ed" or irregular form
// behind it) is a word of content, and an answer that binds nothing to it
// answers another question: declined, the word named. Participles written
// like their verb ("read", "put") stay verbs. Databases of the tests' own,
// scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& noun_participle_databases() {
  static const std::vector<OwnDatabase> databases = {
      // the word is a stored value of a table the answer does not read
      {"tea_room",
       {"CREATE TABLE blend (id INTEGER PRIMARY KEY, blend_name TEXT, price REAL)",
        "CREATE TABLE leaf (id INTEGER PRIMARY KEY, leaf_name TEXT)",
        "CREATE TABLE blend_leaf (id INTEGER PRIMARY KEY, blend_id INTEGER REFERENCES blend(id), leaf_id INTEGER "
        "REFERENCES leaf(id))",
        "INSERT INTO blend VALUES (1, 'Morning Mist', 4.5), (2, 'Dusk Smoke', 6.0), (3, 'Garden Gate', 5.2)",
        "INSERT INTO leaf VALUES (1, 'Bergamot'), (2, 'Lapsang'), (3, 'Chamomile'), (4, 'Mint')",
        "INSERT INTO blend_leaf VALUES (1, 1, 1), (2, 1, 3), (3, 2, 2), (4, 3, 4), (5, 3, 1)"},
       "How many blends are there?\ten\tSELECT count(*) FROM blend\n"},
      // the word is stored nowhere
      {"soup_kitchen",
       {"CREATE TABLE Pot (PotId INTEGER PRIMARY KEY, PotName TEXT)",
        "CREATE TABLE Soup (SoupId INTEGER PRIMARY KEY, SoupName TEXT, Calories INTEGER, PotId INTEGER REFERENCES "
        "Pot(PotId))",
        "INSERT INTO Pot VALUES (1, 'Copper Pot'), (2, 'Iron Pot'), (3, 'Clay Pot')",
        "INSERT INTO Soup VALUES (1, 'Leek Broth', 120, 1), (2, 'Red Lentil', 260, 1), (3, 'Cold Beet', 90, 2)"},
       "Which soups have more than 100 calories?\ten\tSELECT SoupName FROM Soup WHERE Calories > 100\n"
       // a short participle of "-ed" stays a verb
       "Which pots are used by no soup?\ten\tSELECT PotName FROM Pot WHERE PotId NOT IN (SELECT PotId FROM "
       "Soup)\n"},
  };
  return databases;
}

class NounReadAsParticipleAsks : public own_database::AskSuite {};

TEST_F(NounReadAsParticipleAsks, ANounTakenForAParticipleIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which blends have mint in them?", "en", "mint"},
      {0, "Which blends have chamomile in them?", "en", "chamomile"},
      {0, "What blends have lapsang in them?", "en", "lapsang"},
      {1, "Which soups have garlic in them?", "en", "garlic"},
  };
  EXPECT_EQ(own_database::claimed_among(noun_participle_databases(), asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED(NounReadAsParticipleAsks, noun_participle_databases())

}  // namespace
