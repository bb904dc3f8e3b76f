// A table of codes whose name starts with a word saying what kind of table
// it is (ref_boat_class, read "Reference Boat Class"), named in the plural by
// the rest of its name ("boat classes"): the phrase names that table, not
// the column of codes that refers to it from the boats (boat_class_cd),
// which would list each class once per boat of it. On a database of the
// tests' own, scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& plural_lookup_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"rowing_classes",
       {"CREATE TABLE ref_boat_class (boat_class_cd TEXT PRIMARY KEY, boat_class_desc TEXT, seat_cnt INTEGER)",
        "CREATE TABLE boat (boat_no INTEGER PRIMARY KEY, boat_nm TEXT, boat_class_cd TEXT REFERENCES "
        "ref_boat_class(boat_class_cd), built_yr INTEGER)",
        "INSERT INTO ref_boat_class VALUES ('1X', 'Single scull', 1), ('2X', 'Double scull', 2), ('4+', 'Coxed "
        "four', 5), ('8+', 'Eight', 9), ('4X', 'Quad scull', 4)",
        "INSERT INTO boat VALUES (1, 'Kingfisher', '1X', 2011), (2, 'Osprey', '8+', 2015), (3, 'Teal', '2X', 2018), "
        "(4, 'Merlin', '8+', 2020), (5, 'Wren', '1X', 2022), (6, 'Dipper', '4X', 2009), (7, 'Shrike', '4+', 2013)"},
       "Which boat classes have a seat count of 9?\ten\tSELECT boat_class_desc FROM ref_boat_class WHERE seat_cnt = "
       "9\n"
       "Which boat classes have a seat count of 1?\ten\tSELECT boat_class_desc FROM ref_boat_class WHERE seat_cnt = "
       "1\n"
       "How many boat classes are there?\ten\tSELECT count(*) FROM ref_boat_class\n"},
  };
  return databases;
}

class LookupTableNamedInThePluralAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(LookupTableNamedInThePluralAsks, plural_lookup_databases())

}  // namespace
