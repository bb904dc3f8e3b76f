// A word two columns of one table store, of unlike names, on different
// records: a kite named Golden among golden kites, a guide whose surname is the
// town others live in. Compared on the column the search meets first, it
// answers for other records than the ask's. It is read on the column the
// words around it tell: after the table's noun or a naming word ("the kite
// Golden", "a kite called Golden") on the column naming the records; as an
// adjective ("golden kites") on the other one; by a column's name beside it
// ("the home town Kendal"). Where nothing tells, the ask is declined with
// the word listed. A plural the tagger reads as a verb ("are farces") is
// still the value it is the plural of. Scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& unlike_column_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kites",
       {"CREATE TABLE kite (kite_id INTEGER PRIMARY KEY, name TEXT, colour TEXT, span_cm INTEGER)",
        "INSERT INTO kite VALUES (1, 'Golden', 'green', 120), (2, 'Swift', 'golden', 90), (3, 'Gale', 'golden', 150), "
        "(4, 'Comet', 'red', 80), (5, 'Drift', 'golden', 110), (6, 'Ember', 'red', 130)"},
       "How many golden kites are there?\ten\tSELECT count(*) FROM kite WHERE colour = 'golden'\n"
       "List the golden kites.\ten\tSELECT name FROM kite WHERE colour = 'golden'\n"
       "Which kites are red?\ten\tSELECT name FROM kite WHERE colour = 'red'\n"},
      {"guides",
       {"CREATE TABLE guide (guide_id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT, home_town TEXT)",
        "INSERT INTO guide VALUES (1, 'Ann', 'Kendal', 'Ripon'), (2, 'Ben', 'Shaw', 'Kendal'), "
        "(3, 'Cat', 'Ives', 'Kendal'), (4, 'Dan', 'Ripon', 'Kendal'), (5, 'Eve', 'Lowe', 'Ripon')"},
       "How many guides have the home town Kendal?\ten\tSELECT count(*) FROM guide WHERE home_town = 'Kendal'\n"
       "What is the first name of the guide whose last name is Ripon?\ten\tSELECT first_name FROM guide WHERE "
       "last_name = 'Ripon'\n"},
  };
  return databases;
}

class ValueOfTwoUnlikeColumnsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueOfTwoUnlikeColumnsAsks, unlike_column_databases())

TEST_F(ValueOfTwoUnlikeColumnsAsks, AWordNothingTellsTheColumnOfIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many kites are Golden?", "en", "Golden"},
      {1, "How many guides are from Ripon?", "en", "Ripon"},
      {1, "List the guides from Kendal.", "en", "Kendal"},
  };
  EXPECT_EQ(own_database::claimed_among(unlike_column_databases(), asks, dir_), "");
}

TEST_F(ValueOfTwoUnlikeColumnsAsks, APluralReadAsAVerbIsTheValueItIsThePluralOf) {
  static const std::vector<OwnDatabase> shows = {
      {"shows",
       {"CREATE TABLE show (show_id INTEGER PRIMARY KEY, title TEXT, genre TEXT, town TEXT)",
        "INSERT INTO show VALUES (1, 'Low Tide', 'play', 'Leeds'), (2, 'The Gull', 'opera', 'Leeds'), "
        "(3, 'North Road', 'play', 'York'), (4, 'Glass Hour', 'ballet', 'Leeds')"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Which shows in Leeds are plays?", "en", "plays"},
  };
  EXPECT_EQ(own_database::claimed_among(shows, asks, dir_), "");
}

}  // namespace
