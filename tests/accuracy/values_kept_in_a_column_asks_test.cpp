// "how many gardeners are there" where the gardeners are no table, only a
// column of the plants that repeats each gardener's name in many rows: the
// count is of the values, each once (COUNT(DISTINCT gardener)), with or
// without a condition on the rows. A column that tells the records apart
// counts them as it is; a column of amounts (centimetres, litres) is no
// thing to count; a column the ask also compares to a value counts the rows
// that hold it. Scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "greenhouse_plants.h"
#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& kept_column_value_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"greenhouse",
       own_database::greenhouse_plants(),
       "how many gardeners are there?\ten\tSELECT count(DISTINCT gardener) FROM plants\n"
       "in how many glasshouses does Ruth grow plants?\ten\tSELECT count(DISTINCT glasshouse) FROM plants WHERE "
       "gardener = 'Ruth'\n"
       "how many gardeners tend plants taller than 25 cm?\ten\tSELECT count(DISTINCT gardener) FROM plants WHERE "
       "height_cm > 25\n"},
      {"bodega",
       {"CREATE TABLE barricas (id_barrica INTEGER PRIMARY KEY, nombre TEXT, bodeguero TEXT, nave TEXT, "
        "litros INTEGER)",
        "INSERT INTO barricas VALUES (1, 'B-1', 'Lucía', 'Norte', 225), (2, 'B-2', 'Lucía', 'Sur', 300), "
        "(3, 'B-3', 'Tomás', 'Sur', 225), (4, 'B-4', 'Tomás', 'Sur', 500), (5, 'B-5', 'Elena', 'Norte', 225)"},
       "¿cuántos bodegueros hay?\tes\tSELECT count(DISTINCT bodeguero) FROM barricas\n"
       "¿en cuántas naves hay barricas de Tomás?\tes\tSELECT count(DISTINCT nave) FROM barricas WHERE bodeguero = "
       "'Tomás'\n"
       "¿cuántos bodegueros tienen barricas de más de 250 litros?\tes\tSELECT count(DISTINCT bodeguero) FROM "
       "barricas WHERE litros > 250\n"
       // the cellar keeper named is one value: the rows holding it are counted
       "¿cuántas barricas tiene el bodeguero Tomás?\tes\tSELECT count(*) FROM barricas WHERE bodeguero = 'Tomás'\n"},
  };
  return databases;
}

class KeptValues : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(KeptValues, kept_column_value_databases())

// Each gardener once would be the wrong count here: the key counts the
// records as they are, the amounts are no things, and the gardener the ask
// names is one value whose rows are what is counted.
TEST_F(KeptValues, OtherCountsStayUnclaimedOrCountTheRows) {
  static const std::vector<OwnDatabase> databases = {
      {"greenhouse",
       own_database::greenhouse_plants(),
       "how many plants are there?\ten\tSELECT count(*) FROM plants\n"
       "how many plant ids are there?\ten\tSELECT count(*) FROM plants\n"
       "how many plants does the gardener Ruth tend?\ten\tSELECT count(*) FROM plants WHERE gardener = 'Ruth'\n"},
  };
  EXPECT_EQ(own_database::claimed_wrong_among(databases.front(), dir_), "");
}

}  // namespace
