// "the names of the harbours" of a table Harbour whose records are called
// by a column Harbour and have no name or title of their own: that column is
// their name, not the Name column of another table (the pilots', the tugs')
// that the ask never names. So is the title of records that have one and
// no name ("the names of the reels"), where no table a word of the ask names
// has names of its own. On a small database of the tests' own, each ask
// scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& harbour_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"port_authority",
       {"CREATE TABLE Harbour (Harbour_ID INTEGER PRIMARY KEY, Harbour TEXT, Town TEXT, Opened INTEGER)",
        "CREATE TABLE Pilot (Pilot_ID INTEGER PRIMARY KEY, Name TEXT, Harbour_ID INTEGER REFERENCES "
        "Harbour(Harbour_ID), Licensed INTEGER)",
        "CREATE TABLE Tug (Tug_ID INTEGER PRIMARY KEY, Name TEXT, Harbour_ID INTEGER REFERENCES "
        "Harbour(Harbour_ID), Power_kw INTEGER)",
        "INSERT INTO Harbour VALUES (1, 'Gull Quay', 'Brixley', 1872), (2, 'Saltmoor Basin', 'Brixley', 1931), "
        "(3, 'Eastwick Pier', 'Carrow', 1895)",
        "INSERT INTO Pilot VALUES (1, 'Ines Varga', 1, 2009), (2, 'Tom Aske', 2, 2015), (3, 'Lu Penhale', 3, 2001)",
        "INSERT INTO Tug VALUES (1, 'Stalwart', 1, 900), (2, 'Nudge', 3, 650)"},
       "give the names of harbours opened before 1900\ten\tSELECT Harbour FROM Harbour WHERE Opened < 1900\n"
       "Names of every harbour located in Carrow\ten\tSELECT Harbour FROM Harbour WHERE Town = 'Carrow'\n"
       "tell me the harbours' names in Brixley\ten\tSELECT Harbour FROM Harbour WHERE Town = 'Brixley'\n"},
      // records called by a title: a reel of no studio is listed too
      {"film_archive",
       {"CREATE TABLE Studio (Studio_ID INTEGER PRIMARY KEY, Name TEXT, City TEXT)",
        "CREATE TABLE Reel (Reel_ID INTEGER PRIMARY KEY, Title TEXT, Shot_Year INTEGER, Studio_ID INTEGER "
        "REFERENCES Studio(Studio_ID), Minutes INTEGER)",
        "INSERT INTO Studio VALUES (1, 'Northlight', 'Oslo'), (2, 'Bramble Pictures', 'Leeds')",
        "INSERT INTO Reel VALUES (1, 'Salt Roads', 1998, 1, 94), (2, 'The Quiet Orchard', 2004, 2, 101), (3, "
        "'Glass Harbour', 2011, 1, 88), (4, 'Low Tide', 2016, 2, 77), (5, 'Paper Moon', 2019, NULL, 90)"},
       "give the names, minutes and shot years of every reel\ten\tSELECT Title, Minutes, Shot_Year FROM Reel\n"
       "list the names of reels shot after 2000\ten\tSELECT Title FROM Reel WHERE Shot_Year > 2000\n"},
  };
  return databases;
}

class ColumnNamedAsItsTableAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnNamedAsItsTableAsks, harbour_databases())

}  // namespace
