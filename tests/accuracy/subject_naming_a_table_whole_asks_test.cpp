// A subject of several words that names a table whole ("boat types" of
// ref_boat_type) is read whole: its leading word, though it names another
// table too (boat), is no second table joined to the first, which would
// repeat each type once per boat of it. On
// databases of the tests' own, scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& subject_naming_a_table_databases() {
  static const std::vector<OwnDatabase> databases = {
      // snake_case with a ref_ prefix and short forms
      {"rowing_club",
       {"CREATE TABLE ref_boat_type (type_cd TEXT PRIMARY KEY, type_desc TEXT, seat_cnt INTEGER, hull_len_m REAL)",
        "CREATE TABLE boat (boat_no INTEGER PRIMARY KEY, boat_nm TEXT, type_cd TEXT REFERENCES "
        "ref_boat_type(type_cd), built_yr INTEGER)",
        "INSERT INTO ref_boat_type VALUES ('1X', 'Single scull', 1, 8.2), ('2X', 'Double scull', 2, 10.4), ('4+', "
        "'Coxed four', 5, 13.7), ('8+', 'Eight', 9, 19.9), ('4X', 'Quad scull', 4, 13.4)",
        "INSERT INTO boat VALUES (1, 'Kingfisher', '1X', 2011), (2, 'Osprey', '8+', 2015), (3, 'Teal', '2X', 2018), "
        "(4, 'Merlin', '8+', 2020), (5, 'Wren', '1X', 2022), (6, 'Dipper', '4X', 2009), (7, 'Shrike', '4+', 2013)"},
       "Which boat types have a seat count of 9?\ten\tSELECT type_desc FROM ref_boat_type WHERE seat_cnt = 9\n"
       "Which boat types have a seat count of 1?\ten\tSELECT type_desc FROM ref_boat_type WHERE seat_cnt = 1\n"
       "Which boat type has the longest hull length?\ten\tSELECT type_desc FROM ref_boat_type ORDER BY hull_len_m "
       "DESC LIMIT 1\n"},
  };
  return databases;
}

class SubjectNamingATableWholeAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SubjectNamingATableWholeAsks, subject_naming_a_table_databases())

}  // namespace
