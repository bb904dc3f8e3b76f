// "how many collections were taken from each hive type" beside a table of
// wax types: "hive type" names the type column of the hives (its first
// word names their table, the second a column of it). Read instead as the
// wax types, with nothing of the hives read but the collections' reference
// to them, the count is by other kinds; such a statement is not claimed.
// On a small database of the tests' own.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const OwnDatabase& wax_database() {
  static const OwnDatabase database = {
      "wax_yards",
      {"CREATE TABLE Yard (YardId INTEGER PRIMARY KEY, YardName TEXT, Location TEXT)",
       "CREATE TABLE Hives (HiveId INTEGER PRIMARY KEY, YardId INTEGER REFERENCES Yard(YardId), Hive TEXT, Type "
       "TEXT)",
       "CREATE TABLE WaxTypes (Code TEXT PRIMARY KEY, Description TEXT)",
       "CREATE TABLE Collections (CollectionId INTEGER PRIMARY KEY, HiveId INTEGER REFERENCES Hives(HiveId), Year "
       "INTEGER, Grams REAL, WaxType TEXT)",
       "INSERT INTO Yard VALUES (1, 'Fold Gate', 'Arnby'), (2, 'Long Acre', 'Selwick')",
       "INSERT INTO Hives VALUES (1, 1, 'Tansy', 'skep'), (2, 1, 'Sedge', 'box'), (3, 2, 'Briar', 'box'), (4, 2, "
       "'Catkin', 'log')",
       "INSERT INTO WaxTypes VALUES ('CP', 'Cappings'), ('BC', 'Brood comb'), ('SC', 'Scrapings')",
       "INSERT INTO Collections VALUES (1, 1, 2022, 410, 'CP'), (2, 2, 2022, 150, 'BC'), (3, 2, 2023, 320, 'CP'), "
       "(4, 3, 2023, 95, 'SC'), (5, 3, 2023, 280, 'CP'), (6, 4, 2024, 60, 'BC'), (7, 1, 2024, 120, 'SC')"},
      "how many collections were taken from each hive type\ten\tSELECT h.Type, count(*) FROM Hives h JOIN "
      "Collections c ON c.HiveId = h.HiveId GROUP BY h.Type\n"};
  return database;
}

class CompoundNamingAColumnOfItsFirstWordsTable : public own_database::AskSuite {};

TEST_F(CompoundNamingAColumnOfItsFirstWordsTable, NoAskIsClaimedWrong) {
  EXPECT_EQ(own_database::claimed_wrong_among(wax_database(), dir_), "");
}

}  // namespace
