// "What is the total weight of parcels sent to Perth?" over parcels whose
// from_depot and to_depot refer to the depots: the verb says the trip
// whose end the word after it names, and the statement joins by the
// column holding that end. A moment column named for the verb (sent_on)
// is not asked for, and the verb is read, in English and Spanish (where a
// verb in the past says the end too: "llegaron a ..."). With
// no end said after it, the verb naming that column is still unread.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& trip_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"parcel_trips_dated",
       {"CREATE TABLE depots (depot_id INTEGER, depot_name TEXT, town TEXT)",
        "INSERT INTO depots VALUES (1, 'North Hub', 'Aberdeen'), (2, 'Harbour Yard', 'Dundee'), (3, 'Central "
        "Sorting', 'Perth'), (4, 'Glen Depot', 'Inverness')",
        "CREATE TABLE parcels (parcel_id INTEGER, from_depot INTEGER, to_depot INTEGER, weight_kg REAL, sent_on "
        "TEXT)",
        "INSERT INTO parcels VALUES (101, 1, 2, 4.5, '2024-01-04'), (102, 1, 3, 12.0, '2024-01-09'), (103, 2, 1, "
        "3.2, '2024-02-11'), (104, 3, 2, 8.8, '2024-02-17'), (105, 3, 2, 1.4, '2024-03-02'), (106, 4, 1, 20.5, "
        "'2024-03-08'), (107, 1, 4, 6.1, '2024-03-21'), (108, 2, 3, 9.9, '2024-04-01')"},
       "How many parcels were sent from North Hub?\ten\tSELECT count(*) FROM parcels p JOIN depots d ON p.from_depot "
       "= d.depot_id WHERE d.depot_name = 'North Hub'\n"
       "What is the total weight of parcels sent to Perth?\ten\tSELECT sum(p.weight_kg) FROM parcels p JOIN depots d "
       "ON p.to_depot = d.depot_id WHERE d.town = 'Perth'\n"
       "List the ids of parcels sent to Harbour Yard.\ten\tSELECT p.parcel_id FROM parcels p JOIN depots d ON "
       "p.to_depot = d.depot_id WHERE d.depot_name = 'Harbour Yard'\n"
       "¿Cuántos paquetes se enviaron desde North Hub?\tes\tSELECT count(*) FROM parcels p JOIN depots d ON "
       "p.from_depot = d.depot_id WHERE d.depot_name = 'North Hub'\n"
       // The past of the verbs that say an end ("llegaron", "salieron").
       "¿Cuántos paquetes llegaron a Harbour Yard?\tes\tSELECT count(*) FROM parcels p JOIN depots d ON p.to_depot "
       "= d.depot_id WHERE d.depot_name = 'Harbour Yard'\n"
       "¿Cuántos paquetes salieron de Central Sorting?\tes\tSELECT count(*) FROM parcels p JOIN depots d ON "
       "p.from_depot = d.depot_id WHERE d.depot_name = 'Central Sorting'\n"},
  };
  return databases;
}

class VerbBeforeTheEndOfATrip : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(VerbBeforeTheEndOfATrip, trip_databases())

TEST_F(VerbBeforeTheEndOfATrip, VerbWithNoEndAfterItIsUnread) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which depot sent the most parcels?", "en"},
      {0, "How many parcels does North Hub have?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(trip_databases(), asks, dir_), "");
}

}  // namespace
