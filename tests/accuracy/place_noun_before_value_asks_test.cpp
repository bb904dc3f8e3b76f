// "firms with their headquarters in Lyon", "empresas con sede en Lyon": a
// noun of places said right before the value a column of places is compared
// with says what kind of value it is, and is read with the comparison.
// Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& place_noun_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"firms",
       {"CREATE TABLE firm (firm_id INTEGER PRIMARY KEY, firm_name TEXT, city TEXT)",
        "INSERT INTO firm VALUES (1, 'Arbor Labs', 'Lyon'), (2, 'Kestrel Ltd', 'Turin'), (3, 'Moss and Co', 'Lyon')"},
       "Which firms have their headquarters in Lyon?\ten\tSELECT firm_name FROM firm WHERE city = 'Lyon'\n"},
      {"empresas",
       {"CREATE TABLE empresa (id_empresa INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT)",
        "INSERT INTO empresa VALUES (1, 'Arbor Labs', 'Lyon'), (2, 'Kestrel Ltd', 'Turin'), (3, 'Moss and Co', "
        "'Lyon')"},
       "¿Qué empresas tienen su sede en Lyon?\tes\tSELECT nombre FROM empresa WHERE ciudad = 'Lyon'\n"
       "¿Cuántas empresas tienen la sede en Turin?\tes\tSELECT count(*) FROM empresa WHERE ciudad = 'Turin'\n"},
  };
  return databases;
}

class PlaceNounBeforeValueAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(PlaceNounBeforeValueAsks, place_noun_databases())

}  // namespace
