// A value two columns of one table store, each for one end of a movement
// (a ferry's departure port and its arrival port): the words before the
// value say which end it is ("to", "leaving", "arriving at", "desde",
// "hacia", "a"), and the value is compared whole on the column whose
// name holds that end. Where no word says the end, neither column is
// guessed, and a value only the other end holds is not read there: the ask
// is declined. On databases of the tests' own, scored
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

}  // namespace
