// Each row once, said of the values shown apart from any noun ("the towns
// of the stalls, without repeats", "los pueblos de los puestos, sin
// repetir"): the statement lists the distinct values of the columns shown,
// and the phrase's noun ("repeats") is no term to match. On small databases
// of the tests' own, in English and Spanish names, each ask scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB: it must be answered
// rightly and claimed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& each_row_once_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"market",
       {"CREATE TABLE stalls (stall_id INTEGER PRIMARY KEY, stall_name TEXT, town TEXT, produce TEXT)",
        "INSERT INTO stalls VALUES (1, 'Green Cart', 'Ely', 'herbs'), (2, 'Old Barn', 'Diss', 'cheese'), "
        "(3, 'Hill Top', 'Ely', 'cheese'), (4, 'Mill Lane', 'Holt', 'bread'), (5, 'Red Gate', 'Diss', 'herbs')"},
       "list the towns of the stalls, without repeats\ten\tSELECT DISTINCT town FROM stalls\n"
       "show the produce of the stalls with no duplicates\ten\tSELECT DISTINCT produce FROM stalls\n"
       "list the towns of the stalls without repetition\ten\tSELECT DISTINCT town FROM stalls\n"},
      {"mercado",
       {"CREATE TABLE puestos (id INTEGER PRIMARY KEY, nombre TEXT, pueblo TEXT, producto TEXT)",
        "INSERT INTO puestos VALUES (1, 'La Huerta', 'Tudela', 'verdura'), (2, 'El Molino', 'Olite', 'pan'), "
        "(3, 'San Roque', 'Tudela', 'pan'), (4, 'La Era', 'Estella', 'queso')"},
       "los pueblos de los puestos, sin repetir\tes\tSELECT DISTINCT pueblo FROM puestos\n"
       "muestra los productos de los puestos sin repeticiones\tes\tSELECT DISTINCT producto FROM puestos\n"},
  };
  return databases;
}

class EachRowOnce : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(EachRowOnce, each_row_once_databases())

// Values said to differ, of records grouped by their key to count what they
// hold: a group a record shows a value as often as records share it (two
// keepers called Ada, one row each), so the values are answered once each
// or the ask declined; a count of distinct rows beside them keeps none once.
TEST_F(EachRowOnce, ValuesOfRecordsGroupedByTheirKeyAreNoDistinctValues) {
  const OwnDatabase asks{
      "keepers",
      {"CREATE TABLE KEEPER (KEEPERID INTEGER PRIMARY KEY, FNAME TEXT, LNAME TEXT)",
       "CREATE TABLE INSPECTION (INSPID INTEGER PRIMARY KEY, KEEPERID INTEGER REFERENCES KEEPER(KEEPERID), "
       "HIVEWEIGHT REAL)",
       "INSERT INTO KEEPER VALUES (1, 'Ada', 'Moss'), (2, 'Ada', 'Reed'), (3, 'Bram', 'Holt'), (4, 'Cora', 'Moss'), "
       "(5, 'Bram', 'Finch')",
       "INSERT INTO INSPECTION VALUES (10, 1, 31), (11, 2, 37), (12, 3, 21), (13, 1, 39), (14, 5, 32)"},
      "Which different forenames do keepers with a hive weight over 30 in at least one inspection have?\ten\t"
      "SELECT DISTINCT T1.FNAME FROM KEEPER AS T1 JOIN INSPECTION AS T2 ON T1.KEEPERID = T2.KEEPERID WHERE "
      "T2.HIVEWEIGHT > 30\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
