// "Which rig holds the largest number of boats?": the values of a column are
// ranked by how many records hold each, whichever word of an end stands
// before the counting phrase ("most", "largest", "greatest", "highest", "el
// mayor número de"), and the value held most often is kept. The table's
// records may be named by the table or read as its key. Each database has
// one value ahead of the rest, so the kept group is the gold's one row; the
// rows scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
// "which inspection dates have at least 2 inspections": the values kept by
// their count are dates of the very records counted, and the reader may give
// the table and its column one list of word groups. The count and its
// comparison are the records' own: the dates are not compared with the
// count's number as well (read as a day, "from the 2nd on", no date of
// another year or month is kept).
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& ranked_value_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"marina",
       {"CREATE TABLE boat (boat_id INTEGER PRIMARY KEY, boat_name VARCHAR(20), hull_colour VARCHAR(10), rig "
        "VARCHAR(10), length_m REAL)",
        "INSERT INTO boat VALUES (1, 'Gull', 'white', 'sloop', 9.5), (2, 'Tern', 'blue', 'ketch', 12), (3, 'Skua', "
        "'white', 'sloop', 8), (4, 'Puffin', 'red', 'sloop', 10), (5, 'Eider', 'white', 'yawl', 11), (6, 'Auk', "
        "'blue', 'sloop', 7.5)"},
       "Which hull colour holds the largest number of boats?\ten\tSELECT hull_colour FROM boat GROUP BY hull_colour "
       "ORDER BY count(*) DESC LIMIT 1\n"
       "Give the hull colour found on the greatest number of boats.\ten\tSELECT hull_colour FROM boat GROUP BY "
       "hull_colour ORDER BY count(*) DESC LIMIT 1\n"
       "Give the hull colour found on most number of boats.\ten\tSELECT hull_colour FROM boat GROUP BY hull_colour "
       "ORDER BY count(*) DESC LIMIT 1\n"
       "Give the rig found on the highest number of boats.\ten\tSELECT rig FROM boat GROUP BY rig ORDER BY count(*) DESC "
       "LIMIT 1\n"
       "Which rig has the most boats?\ten\tSELECT rig FROM boat GROUP BY rig ORDER BY count(*) DESC LIMIT 1\n"},
      {"puerto",
       {"CREATE TABLE barco (id_barco INTEGER PRIMARY KEY, nombre VARCHAR(20), color_casco VARCHAR(10), aparejo "
        "VARCHAR(10))",
        "INSERT INTO barco VALUES (1, 'Gaviota', 'blanco', 'balandro'), (2, 'Charran', 'azul', 'queche'), (3, "
        "'Pardela', 'blanco', 'balandro'), (4, 'Alca', 'rojo', 'balandro'), (5, 'Eider', 'blanco', 'yola')"},
       "¿Qué color de casco tiene el mayor número de barcos?\tes\tSELECT color_casco FROM barco GROUP BY "
       "color_casco ORDER BY count(*) DESC LIMIT 1\n"
       "¿Qué aparejo tiene más barcos?\tes\tSELECT aparejo FROM barco GROUP BY aparejo ORDER BY count(*) DESC "
       "LIMIT 1\n"},
      // a table whose name is no plural of its records: "berths" is read as
      // its key, which counts its rows all the same
      {"berths",
       {"CREATE TABLE Harbour_Berths (berth_id INTEGER PRIMARY KEY, berth_kind_code VARCHAR(6), pier_name "
        "VARCHAR(10))",
        "INSERT INTO Harbour_Berths VALUES (1, 'DRY', 'North'), (2, 'WET', 'North'), (3, 'DRY', 'South'), (4, "
        "'DRY', 'East'), (5, 'MOOR', 'North')"},
       "Which pier holds the most berths?\ten\tSELECT pier_name FROM Harbour_Berths GROUP BY pier_name ORDER BY "
       "count(*) DESC LIMIT 1\n"
       "Which pier holds the largest number of berths?\ten\tSELECT pier_name FROM Harbour_Berths GROUP BY pier_name "
       "ORDER BY count(*) DESC LIMIT 1\n"
       "What pier holds the greatest number of berths?\ten\tSELECT pier_name FROM Harbour_Berths GROUP BY "
       "pier_name ORDER BY count(*) DESC LIMIT 1\n"},
      // "Which city hosted ...": the parser may hang the verb on the
      // question's noun as a clause of it, the noun left the root; the noun
      // is still what the verb is said of.
      {"county_fairs",
       {"CREATE TABLE fairs (fair_id INTEGER PRIMARY KEY, fair_name TEXT, city TEXT, fair_year INTEGER)",
        "INSERT INTO fairs VALUES (1, 'Hop Fest', 'Ripon', 2020), (2, 'Wool Mart', 'Thirsk', 2021), (3, 'Cider Day', "
        "'Ripon', 2021), (4, 'Hay Show', 'Masham', 2022), (5, 'Lamb Sale', 'Ripon', 2023), (6, 'Seed Swap', 'Thirsk', "
        "2023)"},
       "Which city hosted the most fairs?\ten\tSELECT city FROM fairs GROUP BY city ORDER BY count(*) DESC LIMIT 1\n"
       "Which city hosted the largest number of fairs?\ten\tSELECT city FROM fairs GROUP BY city ORDER BY count(*) "
       "DESC LIMIT 1\n"},
  };
  return databases;
}

const std::vector<OwnDatabase>& well_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"well_inspections",
       {"CREATE TABLE inspection (insp_id INTEGER PRIMARY KEY, well_no TEXT, insp_date TEXT, outcome TEXT)",
        "INSERT INTO inspection VALUES (1, 'W-3', '2023-04-11', 'pass'), (2, 'W-7', '2023-04-11', 'fail'), "
        "(3, 'W-2', '2023-05-02', 'pass'), (4, 'W-3', '2023-05-19', 'pass'), (5, 'W-9', '2023-05-19', 'pass'), "
        "(6, 'W-7', '2023-05-19', 'fail'), (7, 'W-2', '2023-06-30', 'pass'), (8, 'W-9', '2023-07-08', 'fail')"},
       "which inspection dates have at least 2 inspections\ten\tSELECT insp_date FROM inspection GROUP BY insp_date "
       "HAVING COUNT(*) >= 2\n"
       "What dates had at least 2 inspections?\ten\tSELECT insp_date FROM inspection GROUP BY insp_date HAVING "
       "COUNT(*) >= 2\n"
       "list the inspection dates with more than 2 inspections\ten\tSELECT insp_date FROM inspection GROUP BY "
       "insp_date HAVING COUNT(*) > 2\n"},
  };
  return databases;
}

class ValuesRankedByCount : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValuesRankedByCount, ranked_value_databases())

class DatesKeptByTheirCount : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(DatesKeptByTheirCount, well_databases())

}  // namespace
