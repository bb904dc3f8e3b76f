// "the total number of rooms the flats have" over a column that keeps each
// flat's rooms: the total adds the kept counts up. The column listed a row a
// flat is no total, and is declined with the count's words named; summed,
// and each flat's number asked for, it answers. On SQLite.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& flat_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"flats",
       {"CREATE TABLE flats (flat_id INTEGER PRIMARY KEY, room_count INTEGER, flat_number TEXT, floor INTEGER)",
        "INSERT INTO flats VALUES (1, 3, '1A', 1), (2, 2, '1B', 1), (3, 5, '2A', 2), (4, 4, '3A', 3)"},
       "Show me the total number of rooms of all the flats.\ten\tSELECT sum(room_count) FROM flats\n"
       "Show the number of rooms of each flat.\ten\tSELECT flat_id, room_count FROM flats\n"},
  };
  return databases;
}

class TotalOfKeptCounts : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TotalOfKeptCounts, flat_databases())

TEST_F(TotalOfKeptCounts, KeptCountsListedForATotalAreDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Show the total number of rooms the flats have.", "en", "total number of"},
  };
  EXPECT_EQ(own_database::claimed_among(flat_databases(), asks, dir_), "");
}

}  // namespace
