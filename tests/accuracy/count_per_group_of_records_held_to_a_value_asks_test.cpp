// "how many broken lamps does each street have": the count of each street's
// lamps whose state is 'broken' shows the largest state of each group
// beside it, and every lamp the condition keeps has that one state, so the
// value stands for all of them and the count is answered. A plural noun
// read as such a value ("how many suppliers lay benches on each street" of
// a supplier's trade 'Bench') is another matter: the noun may name records
// the ask counts through, and that reading is not claimed. On a small database of the tests' own,
// each ask scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& lamp_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"street_lamps",
       {"CREATE TABLE street (street_id INTEGER PRIMARY KEY, street_name TEXT, ward TEXT)",
        "CREATE TABLE lamp (lamp_id INTEGER PRIMARY KEY, street_id INTEGER REFERENCES street(street_id), "
        "state TEXT, fitted INTEGER, watts INTEGER)",
        "INSERT INTO street VALUES (1, 'Copper Lane', 'North'), (2, 'Mill Row', 'South'), (3, 'Quay Side', "
        "'South')",
        "INSERT INTO lamp VALUES (1, 1, 'broken', 2001, 60), (2, 1, 'working', 2010, 40), (3, 1, 'broken', 1999, "
        "60), (4, 2, 'working', 2015, 40), (5, 2, 'broken', 2003, 75), (6, 3, 'working', 2020, 40), (7, 3, "
        "'dimmed', 2018, 40)",
        "CREATE TABLE supplier (supplier_id INTEGER PRIMARY KEY, supplier_name TEXT, main_trade TEXT)",
        "CREATE TABLE works_order (order_id INTEGER PRIMARY KEY, supplier_id INTEGER REFERENCES "
        "supplier(supplier_id), street_id INTEGER REFERENCES street(street_id), cost INTEGER)",
        "INSERT INTO supplier VALUES (1, 'Orme Ltd', 'Bench'), (2, 'Kell Works', 'Paving'), (3, 'Dray and Sons', "
        "'Bench'), (4, 'Pike Co', 'Signage')",
        "INSERT INTO works_order VALUES (1, 1, 1, 300), (2, 2, 1, 900), (3, 3, 2, 250), (4, 4, 2, 120), (5, 1, 3, "
        "310), (6, 2, 3, 800), (7, 3, 1, 260)"},
       "how many broken lamps does each street have\ten\tSELECT s.street_name, count(*) FROM street s JOIN lamp l "
       "ON l.street_id = s.street_id WHERE l.state = 'broken' GROUP BY s.street_id\n"},
  };
  return databases;
}

class CountPerGroupOfRecordsHeldToAValue : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CountPerGroupOfRecordsHeldToAValue, lamp_databases())

TEST_F(CountPerGroupOfRecordsHeldToAValue, APluralNounReadAsTheValueIsNotClaimed) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many suppliers lay benches on each street?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(lamp_databases(), asks, dir_), "");
}

}  // namespace
