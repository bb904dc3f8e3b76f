// "the names of the lighthouses" on a table Lighthouse whose records are
// called by its column Lighthouse (no column of names, no title): that
// column is their name, not the Name of the keepers joined to them.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& lighthouse_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"coast_lights",
       {"CREATE TABLE Lighthouse (LhID INTEGER PRIMARY KEY, Lighthouse TEXT, Coast TEXT, Height_m INTEGER, "
        "Active TEXT)",
        "CREATE TABLE Keeper (KeeperID INTEGER PRIMARY KEY, Name TEXT, LhID INTEGER REFERENCES Lighthouse(LhID), "
        "Since INTEGER)",
        "INSERT INTO Lighthouse VALUES (1, 'Skerry Point', 'West', 38, 'Y'), (2, 'Gannet Rock', 'North', 22, 'N'), "
        "(3, 'Mull Head', 'West', 41, 'Y'), (4, 'Fairlie Light', 'East', 17, 'N'), (5, 'Saltcoat Beacon', 'East', "
        "29, 'Y')",
        "INSERT INTO Keeper VALUES (1, 'Ewan Ross', 1, 1998), (2, 'Morag Bain', 3, 2005), (3, 'Iain Kerr', 5, 2011), "
        "(4, 'Fiona Lyle', 1, 2016)"},
       "the names of the lighthouses standing on the West coast\ten\tSELECT Lighthouse FROM Lighthouse WHERE Coast = "
       "'West'\n"
       "Names of the lighthouses which are not active, please\ten\tSELECT Lighthouse FROM Lighthouse WHERE Active = "
       "'N'\n"},
  };
  return databases;
}

class NamesOfRecordsCalledAsTheirTableAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NamesOfRecordsCalledAsTheirTableAsks, lighthouse_databases())

}  // namespace
