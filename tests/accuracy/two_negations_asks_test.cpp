// "the couriers who are not cyclists and have no depot": two negations, each
// of a condition of its own. A statement that negates one of them (the kind)
// and reads the other as a column to show (the depot, joined) lists every
// courier with a depot; it is answered with both negations or declined by
// the one it leaves out. Scored against hand-written SQL on SQLite.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

class TwoNegations : public own_database::AskSuite {};

// Couriers and their depots; 'Ilse Marr' is the one van driver without a
// depot.
TEST_F(TwoNegations, EachNegationKeepsItsOwnCondition) {
  const OwnDatabase asks{
      "parcel_rounds",
      {"CREATE TABLE Depot (depot_id INTEGER PRIMARY KEY, depot_town TEXT, bays INTEGER)",
       "CREATE TABLE Courier (courier_id INTEGER PRIMARY KEY, courier_name TEXT, kind TEXT, depot_id INTEGER "
       "REFERENCES Depot(depot_id))",
       "INSERT INTO Depot VALUES (1, 'Orsett', 12), (2, 'Leyburn', 6), (3, 'Kettering', 9)",
       "INSERT INTO Courier VALUES (1, 'Ilse Marr', 'van', NULL), (2, 'Ravi Kohl', 'cyclist', NULL), "
       "(3, 'Una Breck', 'van', 1), (4, 'Oded Lamb', 'walker', 2), (5, 'Pia Torn', 'cyclist', 3), "
       "(6, 'Sol Vane', 'van', 3)"},
      "show the couriers who are not cyclists and have no depot\ten\tSELECT courier_name FROM Courier WHERE kind "
      "!= 'cyclist' AND depot_id IS NULL\n"
      "list couriers that aren't cyclists and that have no depot\ten\tSELECT courier_name FROM Courier WHERE "
      "kind != 'cyclist' AND depot_id IS NULL\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
