// "For each rig with at least 2 boats, how many boats are moored?": the
// records counted are named twice, the comparison written before the first
// place and the count asked with the second. The groups are kept by the
// comparison of their count, and its words (the number among them) are no
// value to look for. The rows scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& count_said_twice_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"moorings",
       {"CREATE TABLE boat (boat_id INTEGER PRIMARY KEY, boat_name VARCHAR(20), hull_colour VARCHAR(10), rig "
        "VARCHAR(10))",
        "INSERT INTO boat VALUES (1, 'Gull', 'white', 'sloop'), (2, 'Tern', 'blue', 'ketch'), (3, 'Skua', 'white', "
        "'sloop'), (4, 'Puffin', 'red', 'sloop'), (5, 'Eider', 'white', 'yawl'), (6, 'Auk', 'blue', 'ketch')"},
       "For each rig with at least 2 boats, how many boats are moored?\ten\tSELECT rig, count(*) FROM boat GROUP BY "
       "rig HAVING count(*) >= 2\n"
       "For every rig with two or more boats, how many boats are listed?\ten\tSELECT rig, count(*) FROM boat GROUP "
       "BY rig HAVING count(*) >= 2\n"},
      {"amarres",
       {"CREATE TABLE barco (id_barco INTEGER PRIMARY KEY, nombre VARCHAR(20), color_casco VARCHAR(10), aparejo "
        "VARCHAR(10))",
        "INSERT INTO barco VALUES (1, 'Gaviota', 'blanco', 'balandro'), (2, 'Charran', 'azul', 'queche'), (3, "
        "'Pardela', 'blanco', 'balandro'), (4, 'Alca', 'rojo', 'balandro'), (5, 'Eider', 'blanco', 'yola')"},
       "Para cada aparejo con al menos dos barcos, ¿cuántos barcos hay?\tes\tSELECT aparejo, count(*) FROM barco "
       "GROUP BY aparejo HAVING count(*) >= 2\n"},
  };
  return databases;
}

class CountSaidTwice : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CountSaidTwice, count_said_twice_databases())

}  // namespace
