// One known thing said with the definite article at the end of the ask
// ("How many rafts does the club have?", "the otters in the sanctuary"),
// naming nothing of the schema and no stored value, holds every record the
// ask is about: the records are counted whole. A word that is a stored
// value still filters ("the rafts of the Delta"). Scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB. A graded adjective
// after "the" ("the coldest") is no such thing.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& holder_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"river_club",
       {"CREATE TABLE rafts (raft_id INTEGER PRIMARY KEY, raft_name TEXT, seats INTEGER, river TEXT)",
        "CREATE TABLE otters (otter_id INTEGER PRIMARY KEY, otter_name TEXT, born INTEGER)",
        "INSERT INTO rafts VALUES (1, 'Bream', 4, 'Delta'), (2, 'Carp', 6, 'Fenn'), (3, 'Dace', 8, 'Delta')",
        "INSERT INTO otters VALUES (1, 'Pip', 2019), (2, 'Rue', 2021)"},
       "How many rafts does the club have?\ten\tSELECT count(*) FROM rafts\n"
       "How many otters live in the sanctuary?\ten\tSELECT count(*) FROM otters\n"
       "List the rafts of the Delta.\ten\tSELECT raft_name FROM rafts WHERE river = 'Delta'\n"},
  };
  return databases;
}

class HolderNouns : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(HolderNouns, holder_databases())

// A graded adjective the parse takes for a noun after "the" ranks the
// records; it holds none, and the ask stays declined when nothing ranks.
TEST_F(HolderNouns, AGradedAdjectiveHoldsNoRecord) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Which raft is the coldest?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(holder_databases(), asks, dir_), "");
}

// A thing said after a preposition of a movement ("sent to the yard",
// "came from the depot") is where some of the records went or came from:
// it says which ones, and nothing of the schema reads it, so the ask is
// declined rather than answered with every record.
TEST_F(HolderNouns, AThingMovedToOrFromSaysWhichRecords) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many rafts were sent to the yard?", "en", "yard"},
      {0, "How many otters came from the zoo?", "en", "zoo"},
      {0, "How many rafts were lent to the school?", "en", "school"},
  };
  EXPECT_EQ(own_database::claimed_among(holder_databases(), asks, dir_), "");
}

}  // namespace
