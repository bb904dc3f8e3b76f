// A lane keeps max_swimmers and each of its sessions keeps how many swimmers
// came: "swimmers" alone is the whole name of the sessions' column, so an
// ask of the swimmers that swam is not answered with the lanes' maximum,
// whose "max" it never says. Where the ask says the other word too ("max
// swimmers"), or the statement reads the sessions' own column, the word is
// understood, on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& pool_lane_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pool_lanes",
       {"CREATE TABLE lane (lane_id INTEGER PRIMARY KEY, lane_name TEXT, max_swimmers INTEGER)",
        "CREATE TABLE session (session_id INTEGER PRIMARY KEY, lane_id INTEGER REFERENCES lane(lane_id), "
        "session_date TEXT, swimmers INTEGER)",
        "INSERT INTO lane VALUES (1, 'Fast', 6), (2, 'Medium', 8), (3, 'Slow', 10)",
        "INSERT INTO session VALUES (1, 1, '2024-01-02', 4), (2, 1, '2024-01-03', 6), (3, 2, '2024-01-02', 7), "
        "(4, 3, '2024-01-04', 9), (5, 3, '2024-01-05', 3)"},
       "Show the session date and the swimmers of every session.\ten\tSELECT session_date, swimmers FROM "
       "session\n"
       "List the lane names and their max swimmers.\ten\tSELECT lane_name, max_swimmers FROM lane\n"},
  };
  return databases;
}

class WholeColumnNameElsewhereAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(WholeColumnNameElsewhereAsks, pool_lane_databases())

TEST_F(WholeColumnNameElsewhereAsks, TheLongerColumnOfAReadTableIsNoAnswer) {
  const OwnDatabase asks = {
      pool_lane_databases()[0].name, pool_lane_databases()[0].statements,
      "For each lane, show the lane name and how many swimmers swam in total.\ten\tSELECT l.lane_name, "
      "SUM(s.swimmers) FROM lane l JOIN session s ON s.lane_id = l.lane_id GROUP BY l.lane_id\n"
      "Show the lane name and the total swimmers of each lane.\ten\tSELECT l.lane_name, SUM(s.swimmers) FROM "
      "lane l JOIN session s ON s.lane_id = l.lane_id GROUP BY l.lane_id\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
