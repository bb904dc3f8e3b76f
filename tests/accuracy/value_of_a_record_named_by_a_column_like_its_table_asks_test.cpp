// A table whose name column is named as the table ("Beacon"."Beacon"): "the
// number of lamps of Mullion Head" shows the lamps of the record held to its
// name. Only a column whose name ends in "name" was taken for the name the
// records are called by, so the listed column of counts was taken for the
// counts of records no noun names, and the ask was declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& beacon_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"coast_beacons",
       {"CREATE TABLE Beacon (BeaconID INTEGER PRIMARY KEY, Beacon TEXT, Lamps INTEGER, Coast TEXT)",
        "CREATE TABLE Keeper (KeeperID INTEGER PRIMARY KEY, Name TEXT, BeaconID INTEGER REFERENCES "
        "Beacon(BeaconID))",
        "INSERT INTO Beacon VALUES (1, 'Skerry Point', 4, 'North'), (2, 'Gannet Rock', 2, 'West'), "
        "(3, 'Mullion Head', 6, 'North')",
        "INSERT INTO Keeper VALUES (1, 'Ada Trew', 1), (2, 'Ben Hoskin', 1), (3, 'Cal Roper', 3)"},
       "Give the number of lamps of the Skerry Point beacon\ten\tSELECT Lamps FROM Beacon WHERE Beacon = "
       "'Skerry Point'\n"
       "Give the number of lamps of Mullion Head\ten\tSELECT Lamps FROM Beacon WHERE Beacon = 'Mullion Head'\n"
       "How many keepers does Skerry Point have\ten\tSELECT COUNT(*) FROM Keeper AS T1 JOIN Beacon AS T2 ON "
       "T1.BeaconID = T2.BeaconID WHERE T2.Beacon = 'Skerry Point'\n"},
  };
  return databases;
}

class ValueOfARecordNamedByAColumnLikeItsTableAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueOfARecordNamedByAColumnLikeItsTableAsks, beacon_databases())

}  // namespace
