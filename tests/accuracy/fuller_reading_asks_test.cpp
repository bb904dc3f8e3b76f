// "Get the town of every hiker and arrange those towns in ascending
// alphabetical order" is read twice, around each of its verbs. The first reading leaves
// the order words unread; the second composes a statement that reads every
// word of the sentence. Only the second is run and shown, and the ask is
// claimed with it. A follow-up whose first reading starts from the sentence
// before and drops its condition is not replaced by a reading of its words
// alone, which would list every record.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& trail_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"trail",
       {"CREATE TABLE hiker (hiker_id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT, age INTEGER, town TEXT)",
        "CREATE TABLE hut (hut_id INTEGER PRIMARY KEY, hut_name TEXT, height INTEGER)",
        "CREATE TABLE stay (hiker_id INTEGER REFERENCES hiker(hiker_id), hut_id INTEGER REFERENCES hut(hut_id), "
        "nights INTEGER)",
        "INSERT INTO hiker VALUES (1, 'Ana', 'Ruiz', 30, 'Jaca'), (2, 'Bea', 'Sanz', 41, 'Jaca'), (3, 'Cai', 'Ruiz', "
        "25, 'Huesca'), (4, 'Dan', 'Vela', 52, 'Teruel'), (5, 'Eva', 'Mora', 37, 'Huesca')",
        "INSERT INTO hut VALUES (1, 'Goriz', 2200), (2, 'Renclusa', 2140), (3, 'Estos', 1890)",
        "INSERT INTO stay VALUES (1, 1, 2), (1, 2, 1), (2, 1, 3), (3, 3, 1), (4, 2, 2)"},
       "Get the town of every hiker and arrange those towns in ascending alphabetical order.\ten\tSELECT "
       "first_name, last_name, town FROM hiker ORDER BY town\n"
       "Show the last name of each hiker and arrange those in ascending alphabetical order.\ten\tSELECT "
       "first_name, last_name FROM hiker ORDER BY last_name\n"},
  };
  return databases;
}

class FullerReadingAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(FullerReadingAsks, trail_databases())

TEST_F(FullerReadingAsks, AFollowUpIsNotReplacedByAReadingOfItsWordsAlone) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which hikers have never stayed in a hut? Give their first names and ages.", "en",
       "a condition of the earlier sentence"},
  };
  EXPECT_EQ(own_database::claimed_among(trail_databases(), asks, dir_), "");
}

}  // namespace
