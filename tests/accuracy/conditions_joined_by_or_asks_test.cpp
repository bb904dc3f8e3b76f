// "venues with capacity greater than 100 or located in Corley": the "or"
// joins a comparison to a condition on a stored value, though the reading
// finds one value beside it. A statement that holds both conditions at once
// answers another ask (here no venue at all); it is answered with the two
// as alternatives, or declined with "or" not understood. Scored against
// hand-written SQL on SQLite.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

class ConditionsJoinedByOr : public own_database::AskSuite {};

TEST_F(ConditionsJoinedByOr, NoStatementHoldsBothConditionsAtOnce) {
  const OwnDatabase asks{
      "venues",
      {"CREATE TABLE Venues (venue_id INTEGER PRIMARY KEY, venue_name TEXT, capacity INTEGER, town TEXT)",
       "INSERT INTO Venues VALUES (1, 'Elm Hall', 120, 'Ashby'), (2, 'Mill Barn', 80, 'Corley'), (3, 'Oak Rooms', "
       "60, 'Ashby'), (4, 'St Anne', 200, 'Dunmow'), (5, 'Hayloft', 45, 'Corley')"},
      "Find the venue names with capacity greater than 100 or located in Corley.\ten\tSELECT venue_name FROM Venues "
      "WHERE capacity > 100 OR town = 'Corley'\n"
      "Which venues have capacity over 100 or are in Corley?\ten\tSELECT venue_name FROM Venues WHERE capacity > "
      "100 OR town = 'Corley'\n"
      "List the venues in Ashby or Corley.\ten\tSELECT venue_name FROM Venues WHERE town IN ('Ashby', 'Corley')\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
