// Kiosks whose zone code names no row of the zones (a stray "WS"): the total
// of each zone "with the zone codes" read through the join of the zones keeps
// three groups, while grouped by the kiosks' own code the stray kiosk's sales
// are a fourth. With the group named by its code, the two readings answer
// differently and the ask is declined; a group named by the zone's name needs
// the join, and stays answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& kiosk_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"seafront_kiosks",
       {"PRAGMA foreign_keys = OFF",
        "CREATE TABLE zone (zone_cd TEXT PRIMARY KEY, zone_name TEXT)",
        "CREATE TABLE kiosk (kiosk_id INTEGER PRIMARY KEY, kiosk_label TEXT, zone_cd TEXT REFERENCES zone(zone_cd))",
        "CREATE TABLE sale (sale_id INTEGER PRIMARY KEY, kiosk_id INTEGER REFERENCES kiosk(kiosk_id), cups INTEGER)",
        "INSERT INTO zone VALUES ('NB', 'North Beach'), ('PR', 'Promenade'), ('HB', 'Harbour')",
        "INSERT INTO kiosk VALUES (1, 'Gull Hut', 'NB'), (2, 'Tide Stall', 'NB'), (3, 'Pier End', 'PR'), "
        "(4, 'Quay Cart', 'HB'), (5, 'Dune Van', 'WS')",
        "INSERT INTO sale VALUES (1, 1, 40), (2, 1, 25), (3, 2, 12), (4, 3, 60), (5, 4, 33), (6, 5, 18), (7, 5, 22), "
        "(8, 3, 15)"},
       "How many kiosks are there in each zone? show the zone name\ten\tSELECT T1.zone_name, COUNT(*) FROM zone AS "
       "T1 JOIN kiosk AS T2 ON T1.zone_cd = T2.zone_cd GROUP BY T1.zone_cd\n"},
  };
  return databases;
}

class TotalsGroupedByAStrayReferenceAsks : public own_database::AskSuite {};

TEST_F(TotalsGroupedByAStrayReferenceAsks, AGroupNamedByItsCodeIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many cups were sold at kiosks in each zone? list the zone codes", "en", nullptr},
      {0, "give the total number of cups sold in each zone, and the zone codes", "en", nullptr},
  };
  EXPECT_EQ(own_database::claimed_among(kiosk_databases(), asks, dir_), "");
}

TEST_F(TotalsGroupedByAStrayReferenceAsks, AGroupNamedByTheRecordsNameIsAnswered) {
  const auto score =
      own_database::aa::score_ask_set(own_database::make_ask_set(kiosk_databases().front(), dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
}

}  // namespace
