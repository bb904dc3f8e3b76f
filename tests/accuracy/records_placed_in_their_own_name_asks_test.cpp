// A value the records' own name stores, said after "in" or "at" ("vessels in
// Norway"), where the record each of them refers to (its home port) keeps
// that value too (the port's country): "in" places the records inside what
// the value names, and their own name is not where they are. Compared on
// the name, the statement keeps the vessel called Norway, not the vessels
// of Norwegian ports; which one the ask means nothing tells, so it is
// declined with "in" listed. Said with a naming word or the table's noun
// before it ("named Norway", "the vessel Norway") the value is the name; the
// ports in Norway are those of that country. On a database of the tests'
// own, scored against hand-written SQL on SQLite.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& records_placed_harbour_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"harbour",
       {"CREATE TABLE port (port_id INTEGER PRIMARY KEY, port_name TEXT, country TEXT)",
        "CREATE TABLE vessel (vessel_id INTEGER PRIMARY KEY, vessel_name TEXT, tonnage INTEGER, port_id INTEGER "
        "REFERENCES port(port_id))",
        "INSERT INTO port VALUES (1, 'Bergen', 'Norway'), (2, 'Tromso', 'Norway'), (3, 'Cork', 'Ireland')",
        "INSERT INTO vessel VALUES (1, 'Norway', 900, 3), (2, 'Sea Wren', 400, 1), (3, 'Kestrel', 650, 2), "
        "(4, 'Dunlin', 300, 3)"},
       "show the vessel Norway\ten\tSELECT vessel_name FROM vessel WHERE vessel_name = 'Norway'\n"
       "vessels named Norway\ten\tSELECT vessel_name FROM vessel WHERE vessel_name = 'Norway'\n"
       "ports in Norway\ten\tSELECT port_name FROM port WHERE country = 'Norway'\n"},
  };
  return databases;
}

class RecordsPlacedInTheirOwnName : public own_database::AskSuite {};

TEST_F(RecordsPlacedInTheirOwnName, TheRecordsOwnNameAfterInIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "vessels in Norway", "en", "in"},
      {0, "which vessels are in Norway?", "en", "in"},
      {0, "how many vessels are in Norway?", "en", "in"},
  };
  EXPECT_EQ(own_database::claimed_among(records_placed_harbour_databases(), asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(RecordsPlacedInTheirOwnName, Sqlite, records_placed_harbour_databases())

}  // namespace
