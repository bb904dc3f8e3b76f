// "the names and dates of the fairs held in Lyon": the participle and its
// preposition that place a stored value, hung on the first column asked for,
// leave the value to the column that stores it whole; the name column, whose
// values only hold it as a part ("Lyon Book Days"), compares nothing.
// Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& value_placed_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"trade_fairs",
       {"CREATE TABLE fair (fair_id INTEGER PRIMARY KEY, fair_name VARCHAR(30), town VARCHAR(20), opening_day DATE, "
        "stands INTEGER)",
        "INSERT INTO fair VALUES (1, 'Lyon Book Days', 'Grenoble', '2024-03-02', 40), (2, 'Spring Crafts', 'Lyon', "
        "'2024-04-11', 55), (3, 'Harbour Tech', 'Nantes', '2024-05-20', 80), (4, 'Autumn Wine', 'Lyon', "
        "'2024-10-05', 35), (5, 'Nantes Toys', 'Nantes', '2024-11-18', 25)"},
       "Give the names and opening days of fairs held in Lyon.\ten\tSELECT fair_name, opening_day FROM fair "
       "WHERE town = 'Lyon'\n"
       "Show the names and stands of the fairs held in Nantes.\ten\tSELECT fair_name, stands FROM fair WHERE town = "
       "'Nantes'\n"},
  };
  return databases;
}

class ValuePlacedByAParticiple : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValuePlacedByAParticiple, value_placed_databases())

}  // namespace
