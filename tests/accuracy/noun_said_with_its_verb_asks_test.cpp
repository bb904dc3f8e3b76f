// "took place", "take part": a bare noun right after a verb that says one
// thing with it (to happen, to join in) is a word of that verb. Read as a
// noun of its own it named nothing of the schema, and the ask was declined
// with it named, though the statement answered it. A database of the tests'
// own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& village_fair_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"village_fair",
       {"CREATE TABLE stall (stall_id INTEGER PRIMARY KEY, stall_name TEXT, trader TEXT)",
        "INSERT INTO stall VALUES (1, 'Hedgerow Jams', 'Nell Ashby'), (2, 'Crook Lane Cheeses', 'Amos Pike'), "
        "(3, 'Spindle Wools', 'Hester Vane'), (4, 'Old Forge Pies', 'Jed Marlow')",
        "CREATE TABLE event (event_id INTEGER PRIMARY KEY, title TEXT, ground TEXT, fair_day TEXT)",
        "INSERT INTO event VALUES (1, 'Pie Contest', 'North Meadow', 'Saturday'), (2, 'Fleece Show', "
        "'Church Field', 'Saturday'), (3, 'Jam Judging', 'North Meadow', 'Sunday'), (4, 'Dog Trials', "
        "'Church Field', 'Sunday'), (5, 'Brass Band', 'Green', 'Sunday')"},
       "Which events took place on the North Meadow ground?\ten\tSELECT title FROM event WHERE ground = "
       "'North Meadow'\n"
       "How many events took place on each ground?\ten\tSELECT ground, count(*) FROM event GROUP BY ground\n"
       "which events take place on Sunday\ten\tSELECT title FROM event WHERE fair_day = 'Sunday'\n"
       "How many events will take place on Saturday?\ten\tSELECT count(*) FROM event WHERE fair_day = "
       "'Saturday'\n"},
  };
  return databases;
}

class NounSaidWithItsVerbAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NounSaidWithItsVerbAsks, village_fair_databases())

}  // namespace
