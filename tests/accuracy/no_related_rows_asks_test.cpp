// "Show the names of guides without any tours" on a database where
// every guide leads a tour: the statement rules out the guides with related
// tours and names no stored value, so its empty result is the answer even
// where the words matched the tables loosely, in English and Spanish.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& guide_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"mountain_guides",
       {"CREATE TABLE Guide (guide_id INTEGER PRIMARY KEY, guide_name TEXT, home_town TEXT)",
        "CREATE TABLE Guide_tour (tour_id INTEGER PRIMARY KEY, guide_id INTEGER REFERENCES Guide(guide_id), tour_name "
        "TEXT, price INTEGER)",
        "INSERT INTO Guide VALUES (1, 'Iker', 'Jaca'), (2, 'Lur', 'Ainsa'), (3, 'Noa', 'Benasque')",
        "INSERT INTO Guide_tour VALUES (1, 1, 'Lakes', 40), (2, 2, 'Peaks', 60), (3, 3, 'Caves', 25), (4, 1, "
        "'Gorges', 35)"},
       "Show the names of guides without any tours.\ten\tSELECT guide_name FROM Guide WHERE guide_id NOT IN "
       "(SELECT guide_id FROM Guide_tour)\n"
       "Name every guide who has no tours.\ten\tSELECT guide_name FROM Guide WHERE guide_id NOT IN "
       "(SELECT guide_id FROM Guide_tour)\n"},
      // Spanish names and words
      {"guias_de_montana",
       {"CREATE TABLE Guia (id_guia INTEGER PRIMARY KEY, nombre TEXT, pueblo TEXT)",
        "CREATE TABLE Guia_ruta (id_ruta INTEGER PRIMARY KEY, id_guia INTEGER REFERENCES Guia(id_guia), titulo TEXT, "
        "precio INTEGER)",
        "INSERT INTO Guia VALUES (1, 'Iker', 'Jaca'), (2, 'Lur', 'Ainsa'), (3, 'Noa', 'Benasque')",
        "INSERT INTO Guia_ruta VALUES (1, 1, 'Lagos', 40), (2, 2, 'Picos', 60), (3, 3, 'Cuevas', 25), (4, 1, "
        "'Gargantas', 35)"},
       "¿Qué guías no tienen ninguna ruta?\tes\tSELECT nombre FROM Guia WHERE id_guia NOT IN (SELECT id_guia FROM "
       "Guia_ruta)\n"},
  };
  return databases;
}

class NoRelatedRowsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NoRelatedRowsAsks, guide_databases())

}  // namespace
