// "The number of tanks that have some fitting" asks for one count of the
// tanks fitted at all: "some" says any one fitting will do. A statement
// that groups the count by the fitting's name answers a count per fitting
// that no word asks for; it is declined by that demand. A fitting named
// with "each", or its name shown beside the count, still names the groups.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& fitted_tank_databases() {
  static const std::vector<OwnDatabase> databases = {
      // tanks and their fittings keyed by no declared key but by their ids
      // named after them (only unique, for the link's declared references)
      {"cellar",
       {"CREATE TABLE Tank (tankid INTEGER UNIQUE, tank_label TEXT, capacity INTEGER)",
        "INSERT INTO Tank VALUES (1, 'FV-1', 1200), (2, 'FV-2', 1500), (3, 'BT-1', 800), (4, 'BT-2', 900)",
        "CREATE TABLE Tank_fitting (fitid INTEGER UNIQUE, fitting_name TEXT)",
        "INSERT INTO Tank_fitting VALUES (1, 'glycol jacket'), (2, 'sample valve'), (3, 'spray ball')",
        "CREATE TABLE Has_fitting (tankid INTEGER, fitid INTEGER, FOREIGN KEY (tankid) REFERENCES Tank(tankid), "
        "FOREIGN KEY (fitid) REFERENCES Tank_fitting(fitid))",
        "INSERT INTO Has_fitting VALUES (1, 1), (1, 2), (2, 1), (3, 3), (2, 3)"},
       "Show each fitting name and the number of tanks that have it.\ten\tSELECT T1.fitting_name, count(*) FROM "
       "Tank_fitting AS T1 JOIN Has_fitting AS T2 ON T1.fitid = T2.fitid GROUP BY T1.fitid\n"
       "What is the number of tanks for each fitting name?\ten\tSELECT T1.fitting_name, count(*) FROM Tank_fitting "
       "AS T1 JOIN Has_fitting AS T2 ON T1.fitid = T2.fitid GROUP BY T1.fitid\n"},
  };
  return databases;
}

class GroupNamedAfterAnyOneAsks : public own_database::AskSuite {};

// The ids are unique but no key, which the copies on the servers do not
// keep (nor the references to them): the asks are scored on SQLite alone.
OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(GroupNamedAfterAnyOneAsks, Sqlite, fitted_tank_databases())

TEST_F(GroupNamedAfterAnyOneAsks, ACountPerTheThingSaidToBeAnyOneIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Find the number of tanks that have some fitting.", "en", nullptr},
      {0, "Count the tanks that have any fitting.", "en", nullptr},
  };
  EXPECT_EQ(own_database::claimed_among(fitted_tank_databases(), asks, dir_), "");
}

}  // namespace
