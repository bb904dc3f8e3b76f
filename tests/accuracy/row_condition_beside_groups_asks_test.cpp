// "Count the number of riders in each team who have a weight under 85": the
// comparison keeps the riders whose own weight passes, before they are
// grouped, and the statement shows the largest weight of each group
// beside the count. The groups rank nothing by the weight, so the
// comparison answers its words, on SQLite, PostgreSQL and MariaDB. A
// comparison the statement does not make stays unread.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& rider_databases() {
  static const std::vector<OwnDatabase> databases = {
      // measures kept as real numbers; an adjective of a comparison
      // ("lower") may name one of them
      {"velodrome",
       {"CREATE TABLE rider (rider_id INTEGER PRIMARY KEY, rider_name TEXT, team TEXT, sex TEXT, height REAL, weight "
        "REAL)",
        "INSERT INTO rider VALUES (1, 'Ari', 'Falcons', 'F', 165, 62), (2, 'Bo', 'Falcons', 'M', 181, 84), (3, 'Cai', "
        "'Owls', 'M', 188, 91), (4, 'Dee', 'Owls', 'F', 160, 58), (5, 'Eno', 'Owls', 'M', 179, 88), (6, 'Fox', "
        "'Falcons', 'M', 176, 79)"},
       "Count the number of riders in each team who have a weight under 85.\ten\tSELECT team, count(*) FROM rider "
       "WHERE weight < 85 GROUP BY team\n"
       "For each sex, count riders having a height above 170.\ten\tSELECT sex, count(*) FROM rider "
       "WHERE height > 170 GROUP BY sex\n"
       "Count the number of riders of each team who have a height lower than 180.\ten\tSELECT team, count(*) FROM "
       "rider WHERE height < 180 GROUP BY team\n"},
  };
  return databases;
}

class RowConditionBesideGroupsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RowConditionBesideGroupsAsks, rider_databases())

TEST_F(RowConditionBesideGroupsAsks, AComparisonTheStatementLeavesOutIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "For each sex, count riders who are higher than 180.", "en", "higher than"},
  };
  EXPECT_EQ(own_database::claimed_among(rider_databases(), asks, dir_), "");
}

}  // namespace
