// "how many drivers ran routes for the depot Hilltop": the routes and the
// drivers each refer to a depot, and the value's phrase hangs on the noun of
// the routes. A statement that reaches the depot through each driver's own
// depot counts other drivers, so it is declined with the value named. Where
// the noun before the value is the one the statement links the value to
// ("drivers work for the depot Hilltop"), the answer is claimed.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& dispatch_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"dispatch_yard",
       {"CREATE TABLE depot (depot_id INTEGER PRIMARY KEY, depot_name TEXT, town TEXT)",
        "CREATE TABLE driver (driver_id INTEGER PRIMARY KEY, driver_name TEXT, depot_id INTEGER REFERENCES "
        "depot(depot_id))",
        "CREATE TABLE route (route_id INTEGER PRIMARY KEY, route_code TEXT, driver_id INTEGER REFERENCES "
        "driver(driver_id), depot_id INTEGER REFERENCES depot(depot_id), miles INTEGER)",
        "INSERT INTO depot VALUES (1, 'Hilltop', 'Ashby'), (2, 'Riverside', 'Colne'), (3, 'Quarry Lane', 'Ashby')",
        "INSERT INTO driver VALUES (1, 'Mo Hart', 1), (2, 'Lena Cross', 2), (3, 'Abe Stone', 1), (4, 'Tia Wells', 3)",
        "INSERT INTO route VALUES (1, 'R1', 1, 2, 40), (2, 'R2', 2, 1, 55), (3, 'R3', 4, 1, 30), (4, 'R4', 3, 1, 25), "
        "(5, 'R5', 2, 2, 60), (6, 'R6', 4, 3, 45)"},
       "how many drivers work for the depot Hilltop\ten\tSELECT count(*) FROM driver AS T1 JOIN depot AS T2 ON "
       "T1.depot_id = T2.depot_id WHERE T2.depot_name = 'Hilltop'\n"},
  };
  return databases;
}

class ValueSaidOfTheRecordsBeforeItAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueSaidOfTheRecordsBeforeItAsks, dispatch_databases())

TEST_F(ValueSaidOfTheRecordsBeforeItAsks, AValueOfTheRoutesIsNotReachedThroughTheDrivers) {
  const std::vector<DeclinedAsk> asks = {
      {0, "how many drivers ran routes for the depot Hilltop", "en", "Hilltop"},
      {0, "how many different drivers drove routes for Hilltop", "en", "Hilltop"},
  };
  EXPECT_EQ(own_database::claimed_among(dispatch_databases(), asks, dir_), "");
}

}  // namespace
