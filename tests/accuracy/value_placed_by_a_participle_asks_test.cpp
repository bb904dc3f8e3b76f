// "the names and dates of fairs held in Lyon": the participle and its
// preposition that place a stored value, hung on the first column asked for,
// leave the value to the column that stores it whole; the name column
// compares nothing (compared with both, no fair is kept).
// Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& value_placed_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"trade_fairs",
       {"CREATE TABLE fair (fair_id INTEGER PRIMARY KEY, fair_name VARCHAR(30), venue VARCHAR(20), fair_date DATE, "
        "stands INTEGER)",
        "INSERT INTO fair VALUES (1, 'Spring Crafts', 'Lyon', '2024-03-16', 68), (2, 'Harbour Tech', 'Nantes', "
        "'2024-03-02', 48), (3, 'Autumn Wine', 'Dijon', '2024-10-12', 5), (4, 'Summer Fair', 'Lyon', '2024-07-03', "
        "21), (5, 'Lyon Masters', 'Lyon', '2025-07-11', 17), (6, 'Toy Days', 'Nantes', '2024-06-08', 20)"},
       "Give the names and dates of fairs held in Lyon.\ten\tSELECT fair_name, fair_date FROM fair WHERE venue = "
       "'Lyon'\n"
       "Show names and dates of fairs held at Nantes.\ten\tSELECT fair_name, fair_date FROM fair WHERE venue = "
       "'Nantes'\n"},
  };
  return databases;
}

class ValuePlacedByAParticiple : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValuePlacedByAParticiple, value_placed_databases())

}  // namespace
