// "sorted by number of gliders" over a column gliders of numbers, or a
// column number_of_doors: the column keeps the count the phrase names, so
// rows ordered by it are in the order asked (the reading gives the order
// the phrase's first word, "number", to be of). English and Spanish, on
// SQLite, PostgreSQL and MariaDB. Where the count is of another table's
// records, or the column keeps no numbers, an order by some column of the
// records answers nothing of it and the ask stays declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& count_column_databases() {
  static const std::vector<OwnDatabase> databases = {
      // counts kept in columns named by the plural counted, or as a count
      {"airfield",
       {"CREATE TABLE hangar (hangar_id INTEGER PRIMARY KEY, hangar_name TEXT, gliders INTEGER, number_of_doors "
        "INTEGER, built_year INTEGER)",
        "INSERT INTO hangar VALUES (1, 'East Shed', 4, 2, 1971), (2, 'Ridge Barn', 9, 3, 1988), (3, 'Old Mill', 1, 1, "
        "1960), (4, 'Long Hall', 6, 4, 2003)",
        "CREATE TABLE pilot (pilot_id INTEGER PRIMARY KEY, pilot_name TEXT, hangar_id INTEGER REFERENCES "
        "hangar(hangar_id))",
        "INSERT INTO pilot VALUES (1, 'Mo', 1), (2, 'Jo', 2), (3, 'Lu', 2), (4, 'Ky', 4), (5, 'Ed', 2)"},
       "List the hangar names sorted by number of gliders.\ten\tSELECT hangar_name FROM hangar ORDER BY "
       "gliders\n"
       "List the hangar names sorted by number of doors.\ten\tSELECT hangar_name FROM hangar ORDER BY "
       "number_of_doors\n"},
      // Spanish names and words
      {"mensajeria",
       {"CREATE TABLE mensajeros (id_mensajero INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT, furgonetas INTEGER)",
        "INSERT INTO mensajeros VALUES (1, 'Ana Ruiz', 'Toledo', 3), (2, 'Bo Lind', 'Malmo', 1), (3, 'Cy Oduya', "
        "'Lagos', 5), (4, 'Di Park', 'Busan', 2)"},
       "muestra los nombres de los mensajeros ordenados por el número de furgonetas\tes\tSELECT nombre FROM "
       "mensajeros ORDER BY furgonetas\n"},
  };
  return databases;
}

// The hangars again, and sheds whose gates are told in words.
const std::vector<OwnDatabase>& uncounted_databases() {
  static const std::vector<OwnDatabase> databases = {
      {count_column_databases().front().name, count_column_databases().front().statements, ""},
      {"farmyard",
       {"CREATE TABLE shed (shed_id INTEGER PRIMARY KEY, shed_name TEXT, gates TEXT, floor_area INTEGER)",
        "INSERT INTO shed VALUES (1, 'Kiln', 'north and south', 300), (2, 'Byre', 'east', 120), (3, 'Loft', 'none', "
        "80)"},
       ""},
  };
  return databases;
}

class CountColumnOrderAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CountColumnOrderAsks, count_column_databases())

// The pilots are records of their own table: their number is a count of
// them per hangar, which no column of the hangars keeps. The gates are
// words: no column keeps their number.
TEST_F(CountColumnOrderAsks, ACountNoColumnKeepsIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "List the hangar names sorted by number of pilots.", "en", nullptr},
      {1, "List the shed names sorted by number of gates.", "en", nullptr},
  };
  EXPECT_EQ(own_database::claimed_among(uncounted_databases(), asks, dir_), "");
}

}  // namespace
