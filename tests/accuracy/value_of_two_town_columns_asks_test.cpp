// A town that two columns of one table store (where a person lives and where
// they work) is read on the column the ask tells: by a word of that column's
// name the other column's name lacks ("work" of work_town), written beside the
// value, or named by the verb written there ("lives" of home_town). Where no
// word tells which, the column is a guess that answers another ask half the
// time: the ask is declined with the town listed. Scored against hand-written
// SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& two_town_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"surveyors",
       {"CREATE TABLE surveyor (surveyor_id INTEGER PRIMARY KEY, full_name TEXT, home_town TEXT, work_town TEXT, "
        "grade INTEGER)",
        "INSERT INTO surveyor VALUES (1, 'Ada Kerr', 'Dunmore', 'Ashby', 3), (2, 'Bo Lind', 'Ashby', 'Ashby', 2), "
        "(3, 'Cy Marsh', 'Ashby', 'Dunmore', 1), (4, 'Di Nolan', 'Kelso', 'Dunmore', 2), "
        "(5, 'Ed Orme', 'Kelso', 'Ashby', 3)"},
       "Which surveyors work in Dunmore?\ten\tSELECT full_name FROM surveyor WHERE work_town = 'Dunmore'\n"
       "How many surveyors have their home in Kelso?\ten\tSELECT count(*) FROM surveyor WHERE home_town = 'Kelso'\n"
       "List the surveyors whose work town is Ashby.\ten\tSELECT full_name FROM surveyor WHERE work_town = 'Ashby'\n"
       "Which surveyors live in Ashby?\ten\tSELECT full_name FROM surveyor WHERE home_town = 'Ashby'\n"},
  };
  return databases;
}

class ValueOfTwoTownColumnsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueOfTwoTownColumnsAsks, two_town_databases())

TEST_F(ValueOfTwoTownColumnsAsks, ATownNoWordTellsTheColumnOfIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many surveyors are from Ashby?", "en", "Ashby"},
      {0, "Which surveyors are in Dunmore?", "en", "Dunmore"},
      {0, "Show the grade of the surveyors of Ashby.", "en", "Ashby"},
  };
  EXPECT_EQ(own_database::claimed_among(two_town_databases(), asks, dir_), "");
}

}  // namespace
