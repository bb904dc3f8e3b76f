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
        "TARE_KG TEXT, SEAL_NO TEXT)",
        "INSERT INTO CNTR_TYPE VALUES ('RF', 'Reefer'), ('DV', 'Dry van'), ('FR', 'Flat rack')",
        "INSERT INTO CNTR VALUES ('CX-101', 'RF', 'Nordlys', '3080', 'SL-550'), "
        "('CX-102', 'RF', 'Nordlys', '2950', 'SL-551'), ('CX-103', 'RF', 'Kestrel', '3010', 'SL-552'), "
        "('CX-104', 'DV', 'Nordlys', '2200', 'SL-553'), ('CX-105', 'DV', 'Ambar', '2310', 'SL-554'), "
        "('CX-106', 'FR', 'Ambar', '2740', 'SL-555')"},
       // a column asked of the records a related table's value keeps: its
       // values, each once
       "Which carriers run the reefers?\ten\tSELECT DISTINCT T1.CARRIER FROM CNTR AS T1 JOIN CNTR_TYPE AS T2 "
       "ON T1.TYPE_CD = T2.TYPE_CD WHERE T2.TYPE_DESC = 'Reefer'\n"
       // "no" written short for "number" after the column's other word
       "What is the seal no of CX-104?\ten\tSELECT SEAL_NO FROM CNTR WHERE CNTR_NO = 'CX-104'\n"},
      // short forms of names: code, flag, population, building
      {"wards",
       {"CREATE TABLE WARD (WARD_CD VARCHAR(4) PRIMARY KEY, WARD_NAME TEXT, WARD_POP TEXT)",
        "CREATE TABLE BLDG (BLDG_ID INTEGER PRIMARY KEY, BLDG_ADDR TEXT, WARD_CD VARCHAR(4) REFERENCES WARD(WARD_CD), "
        "LISTED_FLG TEXT)",
        "INSERT INTO WARD VALUES ('AB', 'Abbeyfield', '9800'), ('CR', 'Crossgate', '12500'), ('MT', 'Millthorpe', '4100')",
        "INSERT INTO BLDG VALUES (1, '4 Abbey Row', 'AB', 'Y'), (2, '19 Cross St', 'CR', 'N'), "
        "(3, '2 Mill Yard', 'MT', 'Y'), (4, '88 Cross St', 'CR', 'N'), (5, '7 Abbey Row', 'AB', 'N')"},
       "How many buildings are listed?\ten\tSELECT count(*) FROM BLDG WHERE LISTED_FLG = 'Y'\n"
       "How many buildings are not listed?\ten\tSELECT count(*) FROM BLDG WHERE LISTED_FLG = 'N'\n"
       "List the ward codes and names.\ten\tSELECT WARD_CD, WARD_NAME FROM WARD\n"
       "Which ward has the largest population?\ten\tSELECT WARD_NAME FROM WARD ORDER BY CAST(WARD_POP AS INTEGER) "
       "DESC LIMIT 1\n"
       // how many records, ranked by the noun a superlative is said of
       "List the 2 wards with the smallest population.\ten\tSELECT WARD_NAME FROM WARD ORDER BY CAST(WARD_POP AS "
       "INTEGER) ASC LIMIT 2\n"
       "How many buildings does each ward have? Give the ward name.\ten\tSELECT T2.WARD_NAME, count(*) FROM BLDG AS T1 "
       "JOIN WARD AS T2 ON T1.WARD_CD = T2.WARD_CD GROUP BY T2.WARD_CD\n"},
      // a yes/no column named with a short form of its table before its state
      {"sourcing",
       {"CREATE TABLE tblSupplier (SupplierID INTEGER PRIMARY KEY, SuppName TEXT, SuppTown TEXT, Phone TEXT, "
        "SuppActive TEXT)",
        "INSERT INTO tblSupplier VALUES (1, 'Loch Fabrics', 'Dundee', '0138 2211', 'T'), "
        "(2, 'Tay Yarns', 'Dundee', '0138 4410', 'F'), (3, 'Bothy Wool', 'Perth', '0173 9011', 'T'), "
        "(4, 'Glen Dyes', 'Dundee', '0138 7720', 'T'), (5, 'Carse Mills', 'Perth', '0173 3302', 'F')"},
       "How many suppliers are inactive?\ten\tSELECT count(*) FROM tblSupplier WHERE SuppActive = 'F'\n"
       "List the active suppliers in Dundee.\ten\tSELECT SuppName FROM tblSupplier WHERE SuppActive = 'T' AND "
       "SuppTown = 'Dundee'\n"
       // the records counted, spread over each value after "of": one count per value
       "How many suppliers of each town are there?\ten\tSELECT SuppTown, count(*) FROM tblSupplier GROUP BY SuppTown\n"
       "Count the suppliers of each town.\ten\tSELECT SuppTown, count(*) FROM tblSupplier GROUP BY SuppTown\n"
       "¿Cuántos proveedores de cada ciudad hay?\tes\tSELECT SuppTown, count(*) FROM tblSupplier GROUP BY SuppTown\n"},
      // a superlative adjective of a measure a column is named by, kept as text
      {"lakes",
       {"CREATE TABLE tblLake (LakeID INTEGER PRIMARY KEY, LakeName TEXT, DepthM TEXT, WaterDensityKgM3 TEXT)",
        "INSERT INTO tblLake VALUES (1, 'Loch Brae', '64', '999.2'), (2, 'Mere Hollow', '112', '1003.5'), "
        "(3, 'Tarn Ghyll', '9', '998.7'), (4, 'Lough Dara', '37', '1000.1')"},
       "Which lake is the deepest?\ten\tSELECT LakeName FROM tblLake ORDER BY CAST(DepthM AS REAL) DESC LIMIT 1\n"
       "Which lake has the densest water?\ten\tSELECT LakeName FROM tblLake ORDER BY CAST(WaterDensityKgM3 AS REAL) "
       "DESC LIMIT 1\n"
       // every record ordered by such a column: by its numbers ("9" before "37", not after "112")
       "Give the lake names, sorted by depth descending.\ten\tSELECT LakeName FROM tblLake ORDER BY CAST(DepthM AS "
       "REAL) DESC\n"
       "Show the lakes sorted by their depth.\ten\tSELECT LakeName FROM tblLake ORDER BY CAST(DepthM AS REAL)\n"
       "What are the lake names in ascending order of depth?\ten\tSELECT LakeName FROM tblLake ORDER BY "
       "CAST(DepthM AS REAL)\n"},
      // a yes/no column a verb of having says the records hold
      {"muelles",
       {"CREATE TABLE muelle (id_muelle INTEGER PRIMARY KEY, nombre TEXT, tiene_grua TEXT)",
        "INSERT INTO muelle VALUES (1, 'Muelle Norte', 'S'), (2, 'Muelle del Faro', 'N'), (3, 'Dársena Vieja', 'S'), "
        "(4, 'Muelle de Poniente', 'N'), (5, 'Muelle Chico', 'N')"},
       "¿Qué muelles no tienen grúa?\tes\tSELECT nombre FROM muelle WHERE tiene_grua = 'N'\n"
       "¿Qué muelles tienen grúa?\tes\tSELECT nombre FROM muelle WHERE tiene_grua = 'S'\n"},
      // Spanish short forms of names: amount, date, number
      {"albaranes",
       {"CREATE TABLE albaran (nro_albaran INTEGER PRIMARY KEY, cliente TEXT, fec_emision TEXT, imp_total REAL)",
        "INSERT INTO albaran VALUES (101, 'Talleres Soto', '2024-01-15', 320.5), (102, 'Ferralla Gil', '2024-02-02', "
        "75), (103, 'Talleres Soto', '2024-03-20', 1210), (104, 'Hierros Vela', '2024-03-28', 48.25)"},
       "¿Cuál es el importe total medio de los albaranes?\tes\tSELECT avg(imp_total) FROM albaran\n"
       "¿Cuál es el importe total de los albaranes de Talleres Soto?\tes\tSELECT sum(imp_total) FROM albaran WHERE "
       "cliente = 'Talleres Soto'\n"},
  };
  return databases;
}

class LegacySchemaAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(LegacySchemaAsks, legacy_schema_databases())

// A negation after a word naming the records, or in an ask in Spanish, is
// no short form of "number", though a column's name writes one.
TEST_F(LegacySchemaAsks, ANegationIsNoShortFormOfNumber) {
  const OwnDatabase asks{
      "polizas",
      {"CREATE TABLE tb_poliza (num_poliza INTEGER PRIMARY KEY, titular TEXT, fecha_baja TEXT)",
       "INSERT INTO tb_poliza VALUES (1, 'Ana Gil', NULL), (2, 'Luis Mora', '2023-04-01'), (3, 'Eva Ruiz', NULL), "
       "(4, 'Iker Sanz', '2022-11-30')"},
      "¿Qué pólizas no tienen fecha de baja? Da el número de póliza.\tes\tSELECT num_poliza FROM tb_poliza WHERE "
      "fecha_baja IS NULL\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
