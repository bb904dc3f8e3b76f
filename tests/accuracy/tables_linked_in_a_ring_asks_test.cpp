// "How many different drivers drove vans from each depot?" over shifts of
// drivers in vans, each driver based at a depot and each van kept at one:
// the statement joined the drivers to their base and the vans to theirs,
// and that one depot to both, so only the shifts in vans of the driver's
// own base were counted. Joins that link tables already linked through
// others close a ring and keep only the rows where both ways meet, which
// no word asks for: the ask is declined with the two tables named. A
// database of the tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& van_depot_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"depots",
       {"CREATE TABLE depot (depot_id INTEGER PRIMARY KEY, depot_name VARCHAR(20))",
        "CREATE TABLE driver (driver_id INTEGER PRIMARY KEY, driver_name VARCHAR(20), base_depot_id INTEGER "
        "REFERENCES depot(depot_id))",
        "CREATE TABLE van (van_id INTEGER PRIMARY KEY, depot_id INTEGER REFERENCES depot(depot_id), plate "
        "VARCHAR(10))",
        "CREATE TABLE shift (shift_id INTEGER PRIMARY KEY, driver_id INTEGER REFERENCES driver(driver_id), van_id "
        "INTEGER REFERENCES van(van_id), shift_day DATE)",
        "INSERT INTO depot VALUES (1, 'Quayside'), (2, 'Hilltop'), (3, 'Marsh')",
        "INSERT INTO driver VALUES (1, 'Abe', 1), (2, 'Bea', 2), (3, 'Cas', 1), (4, 'Dot', 3)",
        "INSERT INTO van VALUES (1, 1, 'VX1'), (2, 2, 'VX2'), (3, 3, 'VX3'), (4, 1, 'VX4')",
        "INSERT INTO shift VALUES (1, 1, 1, '2024-04-01'), (2, 1, 2, '2024-04-02'), (3, 2, 2, '2024-04-02'), (4, "
        "3, 3, '2024-04-03'), (5, 4, 1, '2024-04-04'), (6, 2, 4, '2024-04-05'), (7, 3, 4, '2024-04-05')"},
       "How many drivers are based at each depot? Show depot names.\ten\tSELECT T2.depot_name, count(*) FROM "
       "driver AS T1 JOIN depot AS T2 ON T1.base_depot_id = T2.depot_id GROUP BY T2.depot_id\n"},
  };
  return databases;
}

class TablesLinkedInARingAsks : public own_database::AskSuite {};

TEST_F(TablesLinkedInARingAsks, JoinsClosingARingAreDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many different drivers drove vans from each depot? Show depot names.", "en",
       "tables linked both ways round, depot and driver"},
  };
  EXPECT_EQ(own_database::claimed_among(van_depot_databases(), asks, dir_), "");
}

TEST_F(TablesLinkedInARingAsks, NoAskIsClaimedWrong) {
  const OwnDatabase asks{van_depot_databases().front().name, van_depot_databases().front().statements,
                         "How many different drivers drove vans from each depot? Show depot names.\ten\tSELECT "
                         "T3.depot_name, count(DISTINCT T1.driver_id) FROM shift AS T1 JOIN van AS T2 ON T1.van_id "
                         "= T2.van_id JOIN depot AS T3 ON T2.depot_id = T3.depot_id GROUP BY T3.depot_id\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED(TablesLinkedInARingAsks, van_depot_databases())

}  // namespace
