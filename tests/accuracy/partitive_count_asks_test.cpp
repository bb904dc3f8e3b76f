// A count said of part of the records ("how many of the vans are red?",
// "how many of our vans have more than 4 seats?", "¿cuántos de los socios
// viven en Tarn?") counts the records the rest of the ask keeps, as "how many
// vans are red?" does, on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& partitive_count_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"van_hire",
       {"CREATE TABLE vans (van_id INTEGER PRIMARY KEY, plate TEXT, colour TEXT, seats INTEGER)",
        "CREATE TABLE members (member_id INTEGER PRIMARY KEY, member_name TEXT, home_town TEXT)",
        "INSERT INTO vans VALUES (1, 'KX1', 'red', 3), (2, 'KX2', 'white', 6), (3, 'KX3', 'red', 9), "
        "(4, 'KX4', 'blue', 3)",
        "INSERT INTO members VALUES (1, 'Ivo Marsh', 'Tarn'), (2, 'Uma Reed', 'Holt'), (3, 'Ned Shaw', 'Tarn')"},
       "How many of the vans are red?\ten\tSELECT count(*) FROM vans WHERE colour = 'red'\n"
       "How many of our vans have more than 4 seats?\ten\tSELECT count(*) FROM vans WHERE seats > 4\n"
       "How many of the members live in Tarn?\ten\tSELECT count(*) FROM members WHERE home_town = 'Tarn'\n"},
      {"club_de_remo",
       {"CREATE TABLE socios (id INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT, edad INTEGER)",
        "INSERT INTO socios VALUES (1, 'Ivo Marsh', 'Tarn', 31), (2, 'Uma Reed', 'Holt', 45), (3, 'Ned Shaw', "
        "'Tarn', 52)"},
       "¿Cuántos de los socios viven en Tarn?\tes\tSELECT count(*) FROM socios WHERE ciudad = 'Tarn'\n"
       "¿Cuántos de los socios son de Tarn?\tes\tSELECT count(*) FROM socios WHERE ciudad = 'Tarn'\n"
       "¿Cuántos de los socios tienen una edad mayor que 40?\tes\tSELECT count(*) FROM socios WHERE edad > 40\n"},
  };
  return databases;
}

class PartitiveCountAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(PartitiveCountAsks, partitive_count_databases())

}  // namespace
