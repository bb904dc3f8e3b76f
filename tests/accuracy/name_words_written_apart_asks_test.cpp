// A column named by the term and the words written before it ("the lake id"
// of lake_id) is not named by a word said after the records' noun: asked for
// the id of sketches for lakes, the id is the sketches' own, and "lakes" ends
// a phrase of its own. Taking it as the column lake_id answered the lakes the
// sketches show, under the name of the sketches' id; the ask is now read
// otherwise or declined. (A Spanish name says its kind first,
// id_lago, and is read from the words after the term.) Scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& sketch_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"sketches",
       {"CREATE TABLE lake (id INTEGER PRIMARY KEY, name TEXT, depth REAL)",
        "CREATE TABLE sketch (id INTEGER PRIMARY KEY, name TEXT, lake_id INTEGER REFERENCES lake(id))",
        "INSERT INTO lake VALUES (1, 'Loch Arn', 40), (2, 'Mere Vale', 12)",
        "INSERT INTO sketch VALUES (10, 'Dawn', 1), (11, 'Mist', 1), (12, 'Reeds', 2), (13, 'Ice', 2)"},
       "List the lake id and the name of every sketch.\ten\tSELECT name, lake_id FROM sketch\n"
       "Show every sketch with its id and name.\ten\tSELECT id, name FROM sketch\n"},
      {"boats",
       {"CREATE TABLE harbour (id INTEGER PRIMARY KEY, name TEXT, town TEXT)",
        "CREATE TABLE boat (id INTEGER PRIMARY KEY, name TEXT, length REAL, harbour_id INTEGER REFERENCES "
        "harbour(id))",
        "INSERT INTO harbour VALUES (1, 'North Quay', 'Aldby'), (2, 'Salt Pier', 'Brenn')",
        "INSERT INTO boat VALUES (10, 'Gull', 8.5, 1), (11, 'Tern', 12.0, 1), (12, 'Skua', 6.2, 2), (13, 'Auk', "
        "9.9, 2)"},
       "Show the id and length of the boats.\ten\tSELECT id, length FROM boat\n"
       "Give id and length of boats for harbours.\ten\tSELECT T1.id, T1.length FROM boat AS T1 JOIN harbour AS T2 ON "
       "T1.harbour_id = T2.id\n"},
  };
  return databases;
}

class NameWordsWrittenApartAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NameWordsWrittenApartAsks, sketch_databases())

TEST_F(NameWordsWrittenApartAsks, AWordAfterTheRecordsNounIsNoPartOfTheTermsColumn) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Give id and name of sketches for lakes.", "en"},
      {0, "Show the id and the name of sketches for lakes.", "en"},
      {1, "Show the id and the name of boats for harbours.", "en", "harbours"},
  };
  EXPECT_EQ(own_database::claimed_among(sketch_databases(), asks, dir_), "");
}

}  // namespace
