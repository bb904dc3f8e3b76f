// A column whose name is a noun and the noun asked for (supervisor_name,
// BirthYear, SUPPLIER_NAME) asked for by that noun and an "of" phrase of the
// other ("the name of the supervisor of each shop", "the year of birth"): the
// word after "of" names no records of its own, so it is the rest of the
// column's name, not a word left unread beside the records' own name. On
// databases of the tests' own in four naming styles, scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& of_phrase_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"bakery_shops",
       {"CREATE TABLE shops (shop_id INTEGER PRIMARY KEY, shop_name TEXT, city TEXT, supervisor_name TEXT)",
        "INSERT INTO shops VALUES (1, 'Crumb Corner', 'Leeds', 'Hilda Marsh'), (2, 'Rye and Shine', 'York', 'Owen "
        "Pryce'), (3, 'Golden Crust', 'Norwich', 'Ivy Strand')"},
       "I need the name of the supervisor for every shop.\ten\tSELECT shop_name, supervisor_name FROM shops\n"
       "I need the name of the supervisor of Golden Crust.\ten\tSELECT supervisor_name FROM shops WHERE shop_name = "
       "'Golden Crust'\n"
       "Print the names of the supervisors of shops in York.\ten\tSELECT supervisor_name FROM shops WHERE city = "
       "'York'\n"},
      {"dance_pupils",
       {"CREATE TABLE Pupil (PupilId INTEGER PRIMARY KEY, FirstName TEXT, BirthYear INTEGER, Town TEXT)",
        "INSERT INTO Pupil VALUES (1, 'Alba', 2004, 'Ghent'), (2, 'Bram', 2011, 'Leuven'), (3, 'Cleo', 2008, "
        "'Ghent')"},
       "Print the year of birth of every pupil.\ten\tSELECT FirstName, BirthYear FROM Pupil\n"},
      {"watch_components",
       {"CREATE TABLE COMPONENT (COMPONENT_ID INTEGER PRIMARY KEY, COMPONENT_NAME TEXT, SUPPLIER_NAME TEXT, "
        "UNIT_PRICE REAL)",
        "INSERT INTO COMPONENT VALUES (1, 'crown', 'Alpin', 14.0), (2, 'crystal', 'Uhrwerk', 38.5), (3, 'gasket', "
        "'Alpin', 3.2)"},
       "Print the name of the supplier of each component.\ten\tSELECT COMPONENT_NAME, SUPPLIER_NAME FROM COMPONENT\n"
       "I need the name of the supplier of the component crystal.\ten\tSELECT SUPPLIER_NAME FROM COMPONENT WHERE "
       "COMPONENT_NAME = 'crystal'\n"},
      // the same in abbreviated names
      {"watch_bench",
       {"CREATE TABLE WATCH (WATCH_ID INTEGER PRIMARY KEY, MODEL_NM TEXT, SUPPLIER_NM TEXT, PURCH_YR INTEGER)",
        "INSERT INTO WATCH VALUES (1, 'Field Auto', 'Alpin', 1998), (2, 'Moon Phase', 'Uhrwerk', 2015), (3, 'Dress "
        "Slim', 'Alpin', 2020)"},
       "Print the name of the supplier of each watch.\ten\tSELECT MODEL_NM, SUPPLIER_NM FROM WATCH\n"},
  };
  return databases;
}

class ColumnWordsSaidInAnOfPhrase : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnWordsSaidInAnOfPhrase, of_phrase_databases())

}  // namespace
