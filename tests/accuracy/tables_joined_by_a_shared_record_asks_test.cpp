// "Show the names of couriers who carried parcels to Perth." over couriers
// with a home depot and parcels with a destination depot and the courier
// who carried them: joined through the depots, the statement keeps the
// couriers whose home depot is where some parcel went, not those who
// carried one there. Two tables that both refer to a third are joined by
// the record both name while a reference of their own relates them; the
// ask is declined. Asks through the couriers' own reference are answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& tables_joined_courier_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"courier_rounds",
       {"CREATE TABLE depots (depot_id INTEGER, depot_name TEXT, town TEXT)",
        "INSERT INTO depots VALUES (1, 'North Hub', 'Aberdeen'), (2, 'Harbour Yard', 'Dundee'), (3, 'Central "
        "Sorting', 'Perth')",
        "CREATE TABLE couriers (courier_id INTEGER, courier_name TEXT, home_depot_id INTEGER)",
        "INSERT INTO couriers VALUES (1, 'Alasdair Reid', 3), (2, 'Bethany Ross', 1), (3, 'Callum Hay', 2), (4, "
        "'Dorota Nowak', 3)",
        "CREATE TABLE parcels (parcel_id INTEGER, from_depot INTEGER, to_depot INTEGER, courier_id INTEGER, "
        "weight_kg REAL)",
        "INSERT INTO parcels VALUES (101, 1, 3, 2, 4.5), (102, 2, 3, 3, 12.0), (103, 3, 1, 1, 3.2), (104, 1, 2, 2, "
        "8.8), (105, 2, 1, 4, 1.4), (106, 1, 3, 2, 20.5)"},
       "How many parcels did Bethany Ross carry?\ten\tSELECT count(*) FROM parcels p JOIN couriers c ON p.courier_id "
       "= c.courier_id WHERE c.courier_name = 'Bethany Ross'\n"
       "Which couriers have their home depot in Perth?\ten\tSELECT c.courier_name FROM couriers c JOIN depots d ON "
       "c.home_depot_id = d.depot_id WHERE d.town = 'Perth'\n"},
  };
  return databases;
}

class TablesJoinedByASharedRecord : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TablesJoinedByASharedRecord, tables_joined_courier_databases())

TEST_F(TablesJoinedByASharedRecord, JoinThroughTheRecordBothNameIsUnread) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Show the names of couriers who carried parcels to Perth.", "en", "joined through depots"},
      {0, "Show the names of couriers who carried parcels from Aberdeen.", "en", "joined through depots"},
  };
  EXPECT_EQ(own_database::claimed_among(tables_joined_courier_databases(), asks, dir_), "");
}

}  // namespace
