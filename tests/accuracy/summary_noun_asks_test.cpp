// A summary word standing as a noun over the values it sums up ("total de
// gramos por zona", "sum of grams per zone", "promedio de horas"): the ask
// is a summary of that column, broken down as the ask says, as "gramos
// totales por zona" is. A word with the records named after it with their
// article ("the total of the bills") is the records' own column of that
// name. On databases of the tests' own, scored against hand-written SQL on
// SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& summary_noun_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"setas",
       {"CREATE TABLE recolecciones (id_recoleccion INTEGER PRIMARY KEY, zona TEXT, gramos INTEGER, horas REAL)",
        "INSERT INTO recolecciones VALUES (1, 'robledal', 450, 2.5), (2, 'pinar', 1200, 4), (3, 'robledal', 300, 1.5), "
        "(4, 'hayedo', 800, 3), (5, 'pinar', 650, 2), (6, 'hayedo', 150, 1)"},
       "total de gramos por zona\tes\tSELECT zona, sum(gramos) FROM recolecciones GROUP BY zona\n"
       "suma de horas por zona\tes\tSELECT zona, sum(horas) FROM recolecciones GROUP BY zona\n"
       "promedio de gramos por zona\tes\tSELECT zona, avg(gramos) FROM recolecciones GROUP BY zona\n"},
      {"foraging",
       {"CREATE TABLE pickings (picking_id INTEGER PRIMARY KEY, zone TEXT, grams INTEGER, hours REAL)",
        "INSERT INTO pickings VALUES (1, 'oakwood', 450, 2.5), (2, 'pinewood', 1200, 4), (3, 'oakwood', 300, 1.5), "
        "(4, 'beechwood', 800, 3), (5, 'pinewood', 650, 2), (6, 'beechwood', 150, 1)"},
       "sum of grams per zone\ten\tSELECT zone, sum(grams) FROM pickings GROUP BY zone\n"},
      {"tabs",
       {"CREATE TABLE bills (bill_id INTEGER PRIMARY KEY, customer TEXT, total REAL)",
        "INSERT INTO bills VALUES (1, 'Ruth', 12.5), (2, 'Omar', 30), (3, 'Ruth', 8), (4, 'Lena', 19.5), "
        "(5, 'Omar', 4)"},
       "show the total of all bills\ten\tSELECT sum(total) FROM bills\n"
       "give the total of the bills per customer\ten\tSELECT customer, sum(total) FROM bills GROUP BY customer\n"},
  };
  return databases;
}

class SummaryNounAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SummaryNounAsks, summary_noun_databases())

}  // namespace
