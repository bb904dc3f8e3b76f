// Asks on schemas named as old systems and data exports name them: UPPER
// names with a prefix on every column, codes as keys, numbers kept as text,
// a lookup table of kinds. Each ask is scored against hand-written SQL on
// SQLite, PostgreSQL and MariaDB, and must be answered rightly and claimed.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& legacy_schema_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"depot",
       {"CREATE TABLE CNTR_TYPE (TYPE_CD VARCHAR(4) PRIMARY KEY, TYPE_DESC TEXT)",
        "CREATE TABLE CNTR (CNTR_NO VARCHAR(8) PRIMARY KEY, TYPE_CD VARCHAR(4) REFERENCES CNTR_TYPE(TYPE_CD), CARRIER TEXT, "
        "TARE_KG TEXT)",
        "INSERT INTO CNTR_TYPE VALUES ('RF', 'Reefer'), ('DV', 'Dry van'), ('FR', 'Flat rack')",
        "INSERT INTO CNTR VALUES ('CX-101', 'RF', 'Nordlys', '3080'), ('CX-102', 'RF', 'Nordlys', '2950'), "
        "('CX-103', 'RF', 'Kestrel', '3010'), ('CX-104', 'DV', 'Nordlys', '2200'), "
        "('CX-105', 'DV', 'Ambar', '2310'), ('CX-106', 'FR', 'Ambar', '2740')"},
       // a column asked of the records a related table's value keeps: its
       // values, each once
       "Which carriers run the reefers?\ten\tSELECT DISTINCT T1.CARRIER FROM CNTR AS T1 JOIN CNTR_TYPE AS T2 "
       "ON T1.TYPE_CD = T2.TYPE_CD WHERE T2.TYPE_DESC = 'Reefer'\n"},
  };
  return databases;
}

class LegacySchemaAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(LegacySchemaAsks, legacy_schema_databases())

}  // namespace
