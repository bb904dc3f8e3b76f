// "Which berths have no boat? Give the names of those on the North pier.":
// "those" stands for the berths of the sentence before, and the follow-up
// says its pier of them. It names a value of its own, so it was not taken
// for a follow-up; read alone it was claimed with every berth on that pier,
// boats or none. A word pointing back that stands for records by itself
// ("those", "them") ties the sentence to the one before: not read with it,
// it is declined.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& mooring_databases() {
  static const std::vector<OwnDatabase> dbs{
      {"quay_moorings",
       {"CREATE TABLE berths (berth_id INTEGER PRIMARY KEY, berth_name TEXT, pier TEXT, length_m REAL)",
        "CREATE TABLE boats (boat_id INTEGER PRIMARY KEY, boat_name TEXT, berth_id INTEGER REFERENCES "
        "berths(berth_id), owner_name TEXT, built_year INTEGER)",
        "INSERT INTO berths VALUES (1, 'Gull Rest', 'North', 12.5), (2, 'Tern Point', 'South', 9.0), (3, "
        "'Cormorant', 'North', 15.0), (4, 'Puffin Nook', 'East', 7.5), (5, 'Skua Bay', 'South', 13.0), (6, "
        "'Osprey Gap', 'North', 8.0)",
        "INSERT INTO boats VALUES (1, 'Sea Wren', 1, 'Ola Brand', 1998), (2, 'Blue Otter', 3, 'Pim Kast', 2005), "
        "(3, 'Dawn Tide', 1, 'Ula Moss', 2012), (4, 'Red Kelp', 5, 'Ola Brand', 1987), (5, 'Quiet Fin', NULL, "
        "'Rob Lane', 2020)"},
       ""},
  };
  return dbs;
}

class RecordsPointedBackToByAPronoun : public own_database::AskSuite {};

TEST_F(RecordsPointedBackToByAPronoun, ASentenceSayingItsOwnConditionOfThoseIsNotReadAlone) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which berths have no boat? Give the names of those on the North pier.", "en"},
      {0, "Which berths are shorter than 12 metres? Show the names of those on the South pier.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(mooring_databases(), asks, dir_), "");
}

}  // namespace
