// "la bodega con la mayor capacidad", "la bodega con mayor capacidad": a
// Spanish word of an end written before a measure's noun (after the article,
// or right after "con") ranks the records by that measure and keeps the one
// at that end (ties kept), also where the column is named in another
// language than the ask. With "que" after the noun the words compare with
// something else and the ask stays declined; so does an end said of a column
// that is no measure.
// The rows scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& end_before_measure_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"almacenes",
       {"CREATE TABLE bodega (id INTEGER PRIMARY KEY, nombre VARCHAR(20), capacidad INTEGER, ciudad VARCHAR(20))",
        "CREATE TABLE ciclista (id INTEGER PRIMARY KEY, nombre VARCHAR(20), edad INTEGER, peso REAL)",
        "INSERT INTO bodega VALUES (1, 'Norte', 500, 'Lugo'), (2, 'Sur', 900, 'Cádiz'), (3, 'Este', 300, 'Teruel')",
        "INSERT INTO ciclista VALUES (1, 'Ana', 31, 55), (2, 'Luis', 24, 70), (3, 'Eva', 40, 60)"},
       "¿Qué bodega tiene la mayor capacidad?\tes\tSELECT nombre, capacidad FROM bodega WHERE capacidad = "
       "(SELECT max(capacidad) FROM bodega)\n"
       "¿Qué bodega tiene la menor capacidad?\tes\tSELECT nombre, capacidad FROM bodega WHERE capacidad = "
       "(SELECT min(capacidad) FROM bodega)\n"
       "el nombre de la bodega con la mayor capacidad\tes\tSELECT nombre, capacidad FROM bodega WHERE capacidad = "
       "(SELECT max(capacidad) FROM bodega)\n"
       "¿qué ciclista tiene la mayor edad?\tes\tSELECT nombre, edad FROM ciclista WHERE edad = "
       "(SELECT max(edad) FROM ciclista)\n"
       "la bodega con mayor capacidad\tes\tSELECT nombre, capacidad FROM bodega WHERE capacidad = "
       "(SELECT max(capacidad) FROM bodega)\n"
       "el ciclista con menor peso\tes\tSELECT nombre, peso FROM ciclista WHERE peso = "
       "(SELECT min(peso) FROM ciclista)\n"},
      {"talleres",
       {"CREATE TABLE machine (id INTEGER PRIMARY KEY, label VARCHAR(20), hourly_rate REAL, weight_kg REAL)",
        "INSERT INTO machine VALUES (1, 'Torno', 42.5, 800), (2, 'Fresa', 55.0, 1200), (3, 'Prensa', 38.0, 2100)"},
       "¿qué máquina tiene el mayor peso?\tes\tSELECT label, weight_kg FROM machine WHERE weight_kg = "
       "(SELECT max(weight_kg) FROM machine)\n"
       "la máquina con menor peso\tes\tSELECT label, weight_kg FROM machine WHERE weight_kg = "
       "(SELECT min(weight_kg) FROM machine)\n"},
  };
  return databases;
}

class EndWordBeforeMeasure : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(EndWordBeforeMeasure, end_before_measure_databases())

TEST_F(EndWordBeforeMeasure, ComparisonsAndEndsOfNoMeasureStayDeclined) {
  const std::vector<DeclinedAsk> asks = {
      // no article: a comparison with another record, not the top one
      {0, "¿Qué bodega tiene mayor capacidad que Norte?", "es"},
      {0, "las bodegas con mayor capacidad que 400", "es"},
      // a town has no end to rank by
      {0, "¿Qué bodega tiene la mayor ciudad?", "es"},
  };
  EXPECT_EQ(own_database::claimed_among(end_before_measure_databases(), asks, dir_), "");
}

}  // namespace
