// A relative clause that ends the ask with its verb ("a Grey Heron that
// stalled", "a trip which broke"): the verb says what the records of the noun
// before the pronoun did, a state no column of theirs is compared on here
// (the trips keep "breakdown", not the verb), so the ask is declined with the
// verb named rather than answered as if the clause were not there. The same
// ask without the clause is answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& relative_clause_state_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"haulage",
       {"CREATE TABLE trip (trip_id INTEGER PRIMARY KEY, vehicle TEXT, outcome TEXT, trip_day TEXT)",
        "CREATE TABLE parcel (parcel_id INTEGER PRIMARY KEY, label TEXT, trip_id INTEGER REFERENCES trip(trip_id), "
        "weight_kg REAL)",
        "INSERT INTO trip VALUES (1, 'Grey Heron', 'completed', '2024-02-01'), (2, 'Grey Heron', 'breakdown', "
        "'2024-02-03'), (3, 'Red Kite', 'completed', '2024-02-04'), (4, 'Red Kite', 'breakdown', '2024-02-06')",
        "INSERT INTO parcel VALUES (1, 'P-100', 1, 2.5), (2, 'P-101', 2, 4.0), (3, 'P-102', 2, 1.2), (4, 'P-103', "
        "3, 8.8), (5, 'P-104', 4, 0.7), (6, 'P-105', 1, 3.3)"},
       "How many parcels went on a Grey Heron?\ten\tSELECT count(*) FROM parcel AS T1 JOIN trip AS T2 ON T1.trip_id "
       "= T2.trip_id WHERE T2.vehicle = 'Grey Heron'\n"},
  };
  return databases;
}

class StateSaidByARelativeClauseAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(StateSaidByARelativeClauseAsks, relative_clause_state_databases())

TEST_F(StateSaidByARelativeClauseAsks, TheVerbEndingTheClauseIsNotLeftOut) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many parcels went on a Grey Heron that stalled?", "en", "stalled"},
      {0, "Which parcels travelled on a trip that stalled?", "en", "stalled"},
      {0, "Which parcels travelled on a Red Kite which broke?", "en", "broke"},
  };
  EXPECT_EQ(own_database::claimed_among(relative_clause_state_databases(), asks, dir_), "");
}

}  // namespace
