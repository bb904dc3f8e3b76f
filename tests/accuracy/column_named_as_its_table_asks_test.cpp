// "the names of the harbours" of a table Harbour whose records are called
// by a column Harbour and have no name or title of their own: that column is
// their name, not the Name column of another table (the pilots', the tugs')
// that the ask never names. On a small database of the tests' own, each ask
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
  };
  return databases;
}

class ColumnNamedAsItsTableAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnNamedAsItsTableAsks, harbour_databases())

}  // namespace
