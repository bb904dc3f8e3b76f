// "The hosts of the 2 heaviest flights" of tasting flights that keep a
// flight_date and no weight: the noun after the superlative names the
// records themselves, so the date column whose name begins with it is no
// measure the ask names; "heaviest" measures nothing the flights keep and is
// declined, where the latest flights would have been shown.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& tasting_flight_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"taproom",
       {"CREATE TABLE tasting_flight (flight_id INTEGER PRIMARY KEY, flight_date TEXT, pours INTEGER, host TEXT)",
        "INSERT INTO tasting_flight VALUES (1, '2024-01-10', 4, 'Ines'), (2, '2024-02-14', 6, 'Tom'), (3, "
        "'2024-03-01', 5, 'Ines'), (4, '2024-03-22', 3, 'Yuki')",
        "CREATE TABLE KegRun (KegRunId INTEGER PRIMARY KEY, KegRunDate TEXT, Stops INTEGER)",
        "INSERT INTO KegRun VALUES (1, '2024-04-01', 12), (2, '2024-04-08', 9), (3, '2024-04-15', 14)"},
       "Show the host of the flight with the largest number of pours.\ten\tSELECT host FROM tasting_flight ORDER BY "
       "pours DESC LIMIT 1\n"
       "What is the date of the latest flight?\ten\tSELECT flight_date FROM tasting_flight ORDER BY flight_date "
       "DESC LIMIT 1\n"},
  };
  return databases;
}

class SuperlativeNounNamingTheRecordsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SuperlativeNounNamingTheRecordsAsks, tasting_flight_databases())

TEST_F(SuperlativeNounNamingTheRecordsAsks, AMeasureNoColumnKeepsIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Show the hosts of the 2 heaviest flights.", "en", "heaviest"},
      {0, "Which tasting flight was the heaviest?", "en", nullptr},
      {0, "List the dates of the 2 heaviest keg runs.", "en", "heaviest"},
  };
  EXPECT_EQ(own_database::claimed_among(tasting_flight_databases(), asks, dir_), "");
}

}  // namespace
