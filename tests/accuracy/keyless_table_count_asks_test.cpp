// A table whose schema marks no key still names one record a row by the
// column named for them ("shipment_id" of freight_shipments): a count of
// that column counts its records, grouped or over a join to one record each,
// as a count of a key would. A column named for the records of another
// table counts repeated values, and stays declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& keyless_table_databases() {
  static const std::vector<OwnDatabase> databases = {
      // depots keyed as usual; their shipments and the lines of each
      // shipment marked with no key at all
      {"freight",
       {"CREATE TABLE depot (depot_id INTEGER PRIMARY KEY, town TEXT, dock_count INTEGER)",
        "INSERT INTO depot VALUES (1, 'Gdansk', 4), (2, 'Porto', 2), (3, 'Tromso', 1)",
        "CREATE TABLE freight_shipments (shipment_id INTEGER NOT NULL, depot_id INTEGER NOT NULL REFERENCES depot(depot_id), "
        "carrier TEXT NOT NULL, weight_tonnes REAL)",
        "INSERT INTO freight_shipments VALUES (10, 1, 'Volta', 3.5), (11, 1, 'Kestrel', 1.25), (12, 2, 'Volta', 8.0), (13, 1, "
        "'Volta', 2.0), (14, 3, 'Kestrel', 0.5), (15, 2, 'Orbis', 4.75)",
        "CREATE TABLE shipment_line (shipment_id INTEGER NOT NULL, product TEXT, crates INTEGER)",
        "INSERT INTO shipment_line VALUES (10, 'tiles', 3), (10, 'pipes', 1), (11, 'tiles', 2), (12, 'glass', 6), "
        "(13, 'pipes', 2), (13, 'tiles', 1), (14, 'glass', 1)",
        // every column named for the transfers: the word names them all
        "CREATE TABLE depot_transfers (transfer_id INTEGER NOT NULL, transfer_kind TEXT NOT NULL, transfer_note "
        "TEXT)",
        "INSERT INTO depot_transfers VALUES (1, 'rail', 'late'), (2, 'road', NULL), (3, 'rail', NULL), (4, 'sea', "
        "'fragile'), (5, 'rail', NULL)"},
       "Show the carrier and the number of shipments.\ten\tSELECT carrier, count(*) FROM freight_shipments GROUP BY "
       "carrier\n"
       "Show the depot towns and the number of shipments.\ten\tSELECT d.town, count(*) FROM depot AS d JOIN "
       "freight_shipments AS s ON d.depot_id = s.depot_id GROUP BY d.town\n"
       "List the transfer kind and the number of transfers.\ten\tSELECT transfer_kind, count(*) FROM "
       "depot_transfers GROUP BY transfer_kind\n"},
  };
  return databases;
}

class KeylessTableCountAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(KeylessTableCountAsks, keyless_table_databases())

// The lines keep a shipment's id, not one of their own: a count of it
// counts shipments again for each of their lines.
TEST_F(KeylessTableCountAsks, ACountOfAnotherTablesIdIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Show each product and the number of shipments.", "en", nullptr},
  };
  EXPECT_EQ(own_database::claimed_among(keyless_table_databases(), asks, dir_), "");
}

}  // namespace
