// A value two columns of one table store, each for one end of a movement
// (a ferry's departure port and its arrival port): the words before the
// value say which end it is ("to", "leaving", "arriving at", "desde",
// "hacia", "a"), and the value is compared whole on the column whose
// name holds that end. Where no word says the end, neither column is
// guessed, and a value only the other end holds is not read there: the ask
// is declined. A value of a related table said with its end ("carried to
// Ridge Yard"), joined by a reference that holds no end (a courier's home
// depot) where the records hold that end themselves, is declined with the
// word of the end. On databases of the tests' own, scored
// against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

// Codes that are also parts of other codes ("KIR" in "KIRA"): a part match
// would find the wrong rows.
const std::vector<const char*> ferry_rows = {
    "INSERT INTO crossing VALUES (1, 'F-10', 'KIR', 'DUN', 95), (2, 'F-11', 'DUN', 'KIR', 95), (3, 'F-12', "
    "'KIRA', 'OBN', 40), (4, 'F-13', 'OBN', 'KIR', 70), (5, 'F-14', 'KIR', 'OBN', 70), (6, 'F-15', 'DUN', "
    "'KIRA', 120), (7, 'F-16', 'VAL', 'DUN', 60)"};

std::vector<const char*> ferry_statements(const char* create) {
  std::vector<const char*> statements{create};
  statements.insert(statements.end(), ferry_rows.begin(), ferry_rows.end());
  return statements;
}

const std::vector<OwnDatabase>& movement_end_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"ferries",
       ferry_statements("CREATE TABLE crossing (crossing_id INTEGER PRIMARY KEY, sailing_code TEXT, "
                        "origin_port TEXT, destination_port TEXT, minutes INTEGER)"),
       "which crossings go to KIR?\ten\tSELECT sailing_code FROM crossing WHERE destination_port = 'KIR'\n"
       "crossings leaving KIR\ten\tSELECT sailing_code FROM crossing WHERE origin_port = 'KIR'\n"
       "which crossings arrive at KIR?\ten\tSELECT sailing_code FROM crossing WHERE destination_port = 'KIR'\n"
       "how many crossings depart from DUN?\ten\tSELECT count(*) FROM crossing WHERE origin_port = 'DUN'\n"},
      {"travesias",
       {"CREATE TABLE travesias (id_travesia INTEGER PRIMARY KEY, codigo TEXT, puerto_origen TEXT, puerto_destino "
        "TEXT, minutos INTEGER)",
        "INSERT INTO travesias VALUES (1, 'F-10', 'KIR', 'DUN', 95), (2, 'F-11', 'DUN', 'KIR', 95), (3, 'F-12', "
        "'KIRA', 'OBN', 40), (4, 'F-13', 'OBN', 'KIR', 70), (5, 'F-14', 'KIR', 'OBN', 70)"},
       "travesías desde DUN\tes\tSELECT codigo FROM travesias WHERE puerto_origen = 'DUN'\n"
       "travesías hacia OBN\tes\tSELECT codigo FROM travesias WHERE puerto_destino = 'OBN'\n"
       "travesías a KIR\tes\tSELECT codigo FROM travesias WHERE puerto_destino = 'KIR'\n"},
      // the ends named in another style of column names
      {"ferries_short",
       ferry_statements("CREATE TABLE crossing (crossing_id INTEGER PRIMARY KEY, sailing_code TEXT, src_port "
                        "TEXT, dest_port TEXT, minutes INTEGER)"),
       "which crossings go to OBN?\ten\tSELECT sailing_code FROM crossing WHERE dest_port = 'OBN'\n"
       "crossings from OBN\ten\tSELECT sailing_code FROM crossing WHERE src_port = 'OBN'\n"},
  };
  return databases;
}

class MovementEndValues : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MovementEndValues, movement_end_databases())

TEST_F(MovementEndValues, AValueOfAnEndTheWordsDoNotSayIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "crossings with KIR", "en"},
      {0, "which crossings touch KIR?", "en"},
      // a port only ever left: no crossing goes to it, none from it answers
      {0, "which crossings go to VAL?", "en"},
      {2, "crossings to VAL", "en"},
      {1, "travesías con OBN", "es"},
      {1, "travesías con KIR", "es"},
  };
  EXPECT_EQ(own_database::claimed_among(movement_end_databases(), asks, dir_), "");
}

// The depot a shipment went to, and the depot its courier is based at.
TEST_F(MovementEndValues, AnEndSaidOfAValueJoinedByNoEndIsDeclined) {
  const OwnDatabase depots{
      "courier_depots",
      {"CREATE TABLE depot (depot_id INTEGER PRIMARY KEY, depot_name TEXT, region TEXT)",
       "CREATE TABLE courier (courier_id INTEGER PRIMARY KEY, name TEXT, vehicle TEXT, home_depot INTEGER REFERENCES "
       "depot(depot_id))",
       "CREATE TABLE shipment (shipment_id INTEGER PRIMARY KEY, origin INTEGER REFERENCES depot(depot_id), "
       "destination INTEGER REFERENCES depot(depot_id), weight_kg REAL, courier_id INTEGER REFERENCES "
       "courier(courier_id))",
       "INSERT INTO depot VALUES (1, 'North Hub', 'North'), (2, 'Ridge Yard', 'East'), (3, 'Mill Lane', 'North')",
       "INSERT INTO courier VALUES (1, 'Ana Roa', 'van', 1), (2, 'Bo Lind', 'bike', 2), (3, 'Cy Marr', 'van', 2)",
       "INSERT INTO shipment VALUES (1, 1, 2, 3.5, 1), (2, 2, 3, 1.0, 3), (3, 3, 2, 7.2, 3), (4, 1, 3, 2.0, 2), "
       "(5, 2, 1, 4.4, 1), (6, 3, 2, 0.5, 2)"},
      "How many shipments went to Ridge Yard?\ten\tSELECT count(*) FROM shipment s JOIN depot d ON s.destination "
      "= d.depot_id WHERE d.depot_name = 'Ridge Yard'\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(depots, dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many shipments did couriers with a van carry to Ridge Yard?", "en", "to"},
      {0, "How many shipments did couriers with a van carry from North Hub?", "en", "from"},
  };
  EXPECT_EQ(own_database::claimed_among({depots}, asks, dir_), "");
}

}  // namespace
