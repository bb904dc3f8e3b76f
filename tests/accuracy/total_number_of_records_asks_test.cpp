// "the total number of plants with gardener Ruth", "el número total de
// barricas del bodeguero Tomás": a preposition the parse hangs on the
// counting phrase makes its words read whole as a total, but records have no
// sum: the counting word says they are counted, under the condition the rest
// of the ask puts. A total of a column of amounts ("the total height", "el
// número total de litros", "cuántos litros en total") stays its sum. Scored
// against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "greenhouse_plants.h"
#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& total_number_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"greenhouse",
       own_database::greenhouse_plants(),
       "show me the total number of plants with gardener Ruth\ten\tSELECT count(*) FROM plants WHERE gardener = "
       "'Ruth'\n"
       "give the total number of plants of the gardener Omar\ten\tSELECT count(*) FROM plants WHERE gardener = "
       "'Omar'\n"
       "tell me the total number of plants\ten\tSELECT count(*) FROM plants\n"
       "what is the total height of the plants of Ruth?\ten\tSELECT sum(height_cm) FROM plants WHERE gardener = "
       "'Ruth'\n"},
      {"bodega",
       {"CREATE TABLE barricas (id_barrica INTEGER PRIMARY KEY, nombre TEXT, bodeguero TEXT, nave TEXT, "
        "litros INTEGER)",
        "INSERT INTO barricas VALUES (1, 'B-1', 'Lucía', 'Norte', 225), (2, 'B-2', 'Lucía', 'Sur', 300), "
        "(3, 'B-3', 'Tomás', 'Sur', 225), (4, 'B-4', 'Tomás', 'Sur', 500), (5, 'B-5', 'Elena', 'Norte', 225)"},
       "dime el número total de barricas del bodeguero Tomás\tes\tSELECT count(*) FROM barricas WHERE bodeguero = "
       "'Tomás'\n"
       "¿cuál es el número total de barricas con bodeguero Lucía?\tes\tSELECT count(*) FROM barricas WHERE "
       "bodeguero = 'Lucía'\n"
       "dime el número total de litros de las barricas\tes\tSELECT sum(litros) FROM barricas\n"
       // "cuántos litros ... en total": how much of the measure, added up
       "¿cuántos litros se guardan en total?\tes\tSELECT sum(litros) FROM barricas\n"},
  };
  return databases;
}

class TotalNumberOfRecords : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TotalNumberOfRecords, total_number_databases())

}  // namespace
