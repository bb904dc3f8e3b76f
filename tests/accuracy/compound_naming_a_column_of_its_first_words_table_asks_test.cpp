// "how many collections were taken from each hive type" beside a table of
// wax types: "hive type" names the type column of the hives (its first
// word names their table, the second a column of it). Read instead as the
// wax types, with nothing of the hives read but the collections' reference
// to them, the count is by other kinds; such a statement is not claimed.
// "the loom name and maker name": the first word of "maker name" names a
// table the sentence has not read yet, and the name is the makers', not the
// looms' name already asked. On small databases of the tests' own.
#include <gtest/gtest.h>

#include <vector>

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

const std::vector<OwnDatabase>& loom_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"loom_makers",
       {"CREATE TABLE Maker (maker_id INTEGER PRIMARY KEY, name TEXT, town TEXT)",
        "CREATE TABLE Loom (loom_id INTEGER PRIMARY KEY, name TEXT, mk INTEGER REFERENCES Maker(maker_id), shafts "
        "INTEGER)",
        "INSERT INTO Maker VALUES (1, 'Hartley Works', 'Keswick'), (2, 'Ondine Frames', 'Lyon'), (3, 'Brae "
        "Joinery', 'Perth')",
        "INSERT INTO Loom VALUES (1, 'Swift', 1, 4), (2, 'Heron', 2, 8), (3, 'Marten', 1, 16), (4, 'Wren', 3, 4), "
        "(5, 'Otter', NULL, 8)"},
       "Show the loom name and maker name for looms with 8 shafts\ten\tSELECT T1.name, T2.name FROM Loom AS T1 JOIN "
       "Maker AS T2 ON T1.mk = T2.maker_id WHERE T1.shafts = 8\n"
       "show loom names and maker names\ten\tSELECT T1.name, T2.name FROM Loom AS T1 JOIN Maker AS T2 ON T1.mk = "
       "T2.maker_id\n"
       "give the loom name and the maker town of looms with 4 shafts\ten\tSELECT T1.name, T2.town FROM Loom AS T1 "
       "JOIN Maker AS T2 ON T1.mk = T2.maker_id WHERE T1.shafts = 4\n"},
  };
  return databases;
}

class CompoundNamingAColumnOfItsFirstWordsTable : public own_database::AskSuite {};

class CompoundNamingATableNotYetRead : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CompoundNamingATableNotYetRead, loom_databases())

TEST_F(CompoundNamingAColumnOfItsFirstWordsTable, NoAskIsClaimedWrong) {
  EXPECT_EQ(own_database::claimed_wrong_among(wax_database(), dir_), "");
}

}  // namespace
