// "How many rooms does each wing have? Show the wing details and the
// count.": the second sentence names the records of the first by their
// table only (the details word is no name of a column) and the count bare.
// That count is the one the first sentence gave, of the rooms of each wing;
// read alone the second would count the wings themselves, one a group, and
// show that. "List the wing details." after it names a column of the wings
// by the table's word and a frame word ("details"): it says what to show of
// the same groups, not a list of its own. Scored against hand-written SQL on
// SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& wing_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"hostel_wings",
       {"CREATE TABLE Wings (Wing_ID INTEGER PRIMARY KEY, Wing_Details VARCHAR(255))",
        "CREATE TABLE Rooms (Room_ID INTEGER PRIMARY KEY, Wing_ID INTEGER NOT NULL REFERENCES Wings(Wing_ID), "
        "Room_Label VARCHAR(40), Floor INTEGER)",
        "INSERT INTO Wings VALUES (10, 'East wing by the pond'), (20, 'West wing over the yard'), (30, 'North annex')",
        "INSERT INTO Rooms VALUES (1, 10, 'E1', 1), (2, 10, 'E2', 1), (3, 10, 'E3', 2), (4, 20, 'W1', 1), "
        "(5, 20, 'W2', 2), (6, 30, 'N1', 1), (7, 10, 'E4', 3)"},
       "how many rooms does each wing have? show the wing details and the count\ten\tSELECT T2.Wing_Details, "
       "count(*) FROM Rooms AS T1 JOIN Wings AS T2 ON T1.Wing_ID = T2.Wing_ID GROUP BY T1.Wing_ID\n"
       "How many rooms are in each wing? Give the wing details and the count.\ten\tSELECT T2.Wing_Details, "
       "count(*) FROM Rooms AS T1 JOIN Wings AS T2 ON T1.Wing_ID = T2.Wing_ID GROUP BY T1.Wing_ID\n"
       // the column named by the table's word and a frame word, no count said
       "What number of rooms is there in each wing? List the wing details.\ten\tSELECT T2.Wing_Details, count(*) "
       "FROM Rooms AS T1 JOIN Wings AS T2 ON T1.Wing_ID = T2.Wing_ID GROUP BY T1.Wing_ID\n"},
  };
  return databases;
}

class CountOfTheSentenceBeforeAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CountOfTheSentenceBeforeAsks, wing_databases())

}  // namespace
