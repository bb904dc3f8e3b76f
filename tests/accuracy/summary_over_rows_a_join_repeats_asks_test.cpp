// "the average age of the pupils who play sports of team and solo kinds":
// a statement that keeps the pupils with both kinds in a nested query
// grouped by pupil, but averages their ages over the outer join to the
// sports they play, counts a pupil once per sport. The nested groups leave
// the outer rows as the join repeats them; such an ask is declined.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

class SummaryOverRowsAJoinRepeatsAsks : public own_database::AskSuite {};

TEST_F(SummaryOverRowsAJoinRepeatsAsks, AnAverageBesideNestedGroupsIsNotClaimed) {
  static const OwnDatabase asks = {
      "school_sports",
      {"CREATE TABLE Pupil (PupilID INTEGER PRIMARY KEY, Name TEXT, Age INTEGER)",
       "CREATE TABLE Sport_Kind (Sport TEXT PRIMARY KEY, SportKind TEXT)",
       "CREATE TABLE Plays (PupilID INTEGER REFERENCES Pupil(PupilID), Sport TEXT REFERENCES Sport_Kind(Sport))",
       "INSERT INTO Pupil VALUES (1, 'Ada', 12), (2, 'Ben', 14), (3, 'Cy', 16), (4, 'Di', 13)",
       "INSERT INTO Sport_Kind VALUES ('rugby', 'team'), ('hockey', 'team'), ('judo', 'solo'), ('fencing', 'solo')",
       "INSERT INTO Plays VALUES (1, 'rugby'), (1, 'hockey'), (1, 'judo'), (2, 'judo'), (3, 'rugby'), "
       "(3, 'fencing'), (4, 'hockey')"},
      "Find the average age of the pupils who play sports of team and solo kinds.\ten\tSELECT avg(Age) FROM Pupil "
      "WHERE PupilID IN (SELECT p.PupilID FROM Plays p JOIN Sport_Kind k ON p.Sport = k.Sport WHERE k.SportKind = "
      "'team' INTERSECT SELECT p.PupilID FROM Plays p JOIN Sport_Kind k ON p.Sport = k.Sport WHERE k.SportKind = "
      "'solo')\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
