// A value of the row a record refers to, asked of a person called by a full
// name alone ("In what town does Tova Rennick live?"): the statement picks the
// referring rows by the name columns they are called by, so the referred row
// is listed once per person so named, the one the ask is about, and the
// accounting does not count it as repeated per related row. Referring rows
// picked by a value many of them share still repeat it, and stay declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& lodging_databases() {
  static const std::vector<OwnDatabase> databases = {
      // wardens of a nature reserve and the cottages they lodge in; two share one
      {"reserve_lodgings",
       {"CREATE TABLE cottages (cottage_id INTEGER PRIMARY KEY, lane TEXT, town TEXT, region TEXT)",
        "INSERT INTO cottages VALUES (1, 'Heron Way', 'Callow', 'Eastfold'), (2, 'Reed End', 'Marrow', 'Southmere'), "
        "(3, 'Gull Bank', 'Callow', 'Eastfold')",
        "CREATE TABLE wardens (warden_id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT, rank TEXT, "
        "cottage_id INTEGER REFERENCES cottages(cottage_id))",
        "INSERT INTO wardens VALUES (1, 'Tova', 'Rennick', 'Senior', 1), (2, 'Ivo', 'Rennick', 'Senior', 1), (3, "
        "'Mira', 'Oakes', 'Junior', 2), (4, 'Sten', 'Halloway', 'Senior', 3)"},
       "In what town does Tova Rennick live?\ten\tSELECT c.town FROM cottages c JOIN wardens w ON w.cottage_id = "
       "c.cottage_id WHERE w.first_name = 'Tova' AND w.last_name = 'Rennick'\n"
       "In which region and town does Mira Oakes live?\ten\tSELECT c.region, c.town FROM cottages c JOIN wardens w "
       "ON w.cottage_id = c.cottage_id WHERE w.first_name = 'Mira' AND w.last_name = 'Oakes'\n"
       "¿En qué región vive Sten Halloway?\tes\tSELECT c.region FROM cottages c JOIN wardens w ON w.cottage_id = "
       "c.cottage_id WHERE w.first_name = 'Sten' AND w.last_name = 'Halloway'\n"},
  };
  return databases;
}

class NamedPersonLodgingAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NamedPersonLodgingAsks, lodging_databases())

TEST_F(NamedPersonLodgingAsks, ReferringRowsPickedByASharedValueStayDeclined) {
  const std::vector<DeclinedAsk> asks = {
      // three wardens hold the rank, two of them in one cottage
      {0, "What is the town of the warden with rank Senior?", "en", "records repeated per related row"},
  };
  EXPECT_EQ(own_database::claimed_among(lodging_databases(), asks, dir_), "");
}

}  // namespace
