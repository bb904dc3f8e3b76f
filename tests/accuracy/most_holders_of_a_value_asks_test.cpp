// "la ciudad con más voluntarios": the value of a column held by the most
// records of its own table, said in Spanish with the word of degree alone
// before the plural that names the records, as "the town with the most
// volunteers" says it. A noun of a column's name after the word ("más
// árboles" of num_arboles) is a measure the records are ordered by. On
// databases of the tests' own, scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& most_holders_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"voluntariado",
       {"CREATE TABLE voluntarios (id_voluntario INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT, horas INTEGER)",
        "INSERT INTO voluntarios VALUES (1, 'Inés', 'Teruel', 12), (2, 'Raúl', 'Soria', 30), (3, 'Marta', 'Teruel', 8), "
        "(4, 'Jon', 'Cuenca', 15), (5, 'Nuria', 'Teruel', 22), (6, 'Pablo', 'Soria', 5)"},
       "¿Cuál es la ciudad con más voluntarios?\tes\tSELECT ciudad FROM voluntarios GROUP BY ciudad ORDER BY "
       "count(*) DESC LIMIT 1\n"
       "la ciudad con más voluntarios\tes\tSELECT ciudad FROM voluntarios GROUP BY ciudad ORDER BY count(*) DESC "
       "LIMIT 1\n"},
      {"huertos",
       {"CREATE TABLE huertos (id_huerto INTEGER PRIMARY KEY, parcela TEXT, num_arboles INTEGER)",
        "INSERT INTO huertos VALUES (1, 'Norte', 40), (2, 'Sur', 12), (3, 'Este', 75), (4, 'Oeste', 33)"},
       "los 2 huertos con más árboles\tes\tSELECT parcela FROM huertos ORDER BY num_arboles DESC LIMIT 2\n"},
  };
  return databases;
}

class MostHoldersOfAValueAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MostHoldersOfAValueAsks, most_holders_databases())

}  // namespace
