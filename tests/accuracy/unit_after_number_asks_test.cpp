// A number said in a unit of measure ("more than 500 kilos", "menos de 40
// minutos", "under 20 m") compares the numeric column whose name ends with
// that unit (cargo_kg, travesia_min, length_m), whatever the words before the
// comparison name, and the unit is read with it; a unit no column is kept
// in ("more than 3 hours" beside a column of minutes) compares nothing.
// Land is measured in hectares as well ("more than 2 hectares", AreaHa), and
// a floor in square metres ("1500 square metres", floor_m2).
// Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& unit_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"canal",
       {"CREATE TABLE barges (barge_id INTEGER PRIMARY KEY, barge_name TEXT, length_m REAL, cargo_kg INTEGER, "
        "crossing_min INTEGER, crew INTEGER)",
        "INSERT INTO barges VALUES (1, 'Tilly', 32.5, 800, 35, 3), (2, 'Marnie', 18, 450, 50, 2), "
        "(3, 'Gwen', 41, 1200, 28, 4), (4, 'Dora', 25, 300, 62, 2)"},
       "Which barges carry more than 500 kilos?\ten\tSELECT barge_name FROM barges WHERE cargo_kg > 500\n"
       "barges under 20 m\ten\tSELECT barge_name FROM barges WHERE length_m < 20\n"
       "Which barges have a crew of more than 2?\ten\tSELECT barge_name FROM barges WHERE crew > 2\n"},
      {"canal_es",
       {"CREATE TABLE barcaza (id_barcaza INTEGER PRIMARY KEY, nombre TEXT, eslora_m REAL, carga_kg INTEGER, "
        "travesia_min INTEGER, tripulantes INTEGER)",
        "INSERT INTO barcaza VALUES (1, 'Tilly', 32.5, 800, 35, 3), (2, 'Marnie', 18, 450, 50, 2), "
        "(3, 'Gwen', 41, 1200, 28, 4), (4, 'Dora', 25, 300, 62, 2)"},
       "¿Qué barcazas tardan menos de 40 minutos?\tes\tSELECT nombre FROM barcaza WHERE travesia_min < 40\n"
       "¿Qué barcazas miden más de 30 metros?\tes\tSELECT nombre FROM barcaza WHERE eslora_m > 30\n"
       "¿Qué barcazas llevan más de 700 kilos?\tes\tSELECT nombre FROM barcaza WHERE carga_kg > 700\n"},
      // land measured in hectares, the column's name ending with their short form
      {"allotments",
       {"CREATE TABLE Plot (PlotId INTEGER PRIMARY KEY, Holder TEXT, AreaHa REAL, Soil TEXT)",
        "INSERT INTO Plot VALUES (1, 'Rowe', 0.8, 'loam'), (2, 'Patel', 2.5, 'clay'), (3, 'Igwe', 1.2, 'loam'), "
        "(4, 'Lund', 3.1, 'sand')"},
       "Which plots have an area of more than 2 hectares?\ten\tSELECT Holder FROM Plot WHERE AreaHa > 2\n"
       "How many plots are smaller than 1.5 ha?\ten\tSELECT count(*) FROM Plot WHERE AreaHa < 1.5\n"
       "¿Qué parcelas tienen más de 1 hectárea?\tes\tSELECT Holder FROM Plot WHERE AreaHa > 1\n"},
      // an area in square metres, the column's name ending with the unit and its power
      {"depots",
       {"CREATE TABLE warehouse (warehouse_id INTEGER PRIMARY KEY, town TEXT, floor_m2 INTEGER, docks INTEGER)",
        "INSERT INTO warehouse VALUES (1, 'Avon', 5200, 6), (2, 'Brill', 1800, 2), (3, 'Colne', 9400, 10), (4, "
        "'Dart', 3100, 4)"},
       "How many warehouses have a floor of less than 4000 square meters?\ten\tSELECT count(*) FROM warehouse "
       "WHERE floor_m2 < 4000\n"
       "Which warehouses have a floor area of more than 5000 square metres?\ten\tSELECT town FROM warehouse "
       "WHERE floor_m2 > 5000\n"
       "Which warehouses have a floor area above 5000 m2?\ten\tSELECT town FROM warehouse WHERE floor_m2 > 5000\n"},
  };
  return databases;
}

class UnitAfterNumberAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(UnitAfterNumberAsks, unit_databases())

TEST_F(UnitAfterNumberAsks, AUnitNoColumnIsKeptInComparesNothing) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Which barges take more than 3 hours?", "en"},
      {1, "¿Qué barcazas tardan más de 2 horas?", "es"},
  };
  EXPECT_EQ(own_database::claimed_among(unit_databases(), asks, dir_), "");
}

}  // namespace
