// "rowers aged under 30", "aged at least 27", "remeros que tienen más de 30
// años": the word of a stated age before a comparison, or the years the
// records have after it, name the age it bounds, as "older than" does. Records
// that keep no age ("boats aged over 10" over boats with a length only)
// have nothing bounded, and the ask is declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& aged_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"rowing_regatta",
       {"CREATE TABLE rower (rower_id INTEGER PRIMARY KEY, rower_name VARCHAR(20), age INTEGER)",
        "CREATE TABLE boat (boat_id INTEGER PRIMARY KEY, boat_name VARCHAR(20), length REAL)",
        "INSERT INTO rower VALUES (1, 'Ines', 19), (2, 'Pavel', 34), (3, 'Oona', 27), (4, 'Lars', 41), (5, 'Mira', "
        "23)",
        "INSERT INTO boat VALUES (1, 'Heron', 12.5), (2, 'Kestrel', 8.0)"},
       "Which rowers are aged under 30?\ten\tSELECT rower_name, age FROM rower WHERE age < 30\n"
       "Which rowers are aged at least 27?\ten\tSELECT rower_name, age FROM rower WHERE age >= 27\n"
       // "least" of "at least" bounds the age: no smallest name is asked
       "List names of the rowers aged at least 27.\ten\tSELECT rower_name, age FROM rower WHERE age >= 27\n"},
      // "tienen más de 30 años": the years the records have are their age
      {"regata_de_remo",
       {"CREATE TABLE remero (id INTEGER PRIMARY KEY, nombre VARCHAR(20), edad INTEGER)",
        "CREATE TABLE barca (id INTEGER PRIMARY KEY, nombre VARCHAR(20), eslora REAL)",
        "INSERT INTO remero VALUES (1, 'Ines', 19), (2, 'Pavel', 34), (3, 'Oona', 27), (4, 'Lars', 41), (5, 'Mira', "
        "23)",
        "INSERT INTO barca VALUES (1, 'Garza', 12.5), (2, 'Cernícalo', 8.0)"},
       "¿Qué remeros tienen más de 30 años?\tes\tSELECT nombre, edad FROM remero WHERE edad > 30\n"
       "¿Cuántos remeros tienen menos de 25 años?\tes\tSELECT count(*) FROM remero WHERE edad < 25\n"},
  };
  return databases;
}

class AgedBound : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(AgedBound, aged_databases())

TEST_F(AgedBound, RecordsWithoutAnAgeAreNotBounded) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which boats are aged over 10?", "en"},
      {1, "¿Qué barcas tienen más de 10 años?", "es"},
  };
  EXPECT_EQ(own_database::claimed_among(aged_databases(), asks, dir_), "");
}

}  // namespace
