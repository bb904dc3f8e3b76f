// "the barges of class Eight": a number word the ask gives as a stored value
// of the records' column names that value; it is no count of the records to
// keep. Read as "the top 8 barges" it turned a single total over the class
// into a total for each barge. On a small database of the tests' own, each
// ask scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& canal_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"canal",
       {"CREATE TABLE Barge (Barge_ID INTEGER PRIMARY KEY, Barge_Name TEXT, Barge_Class TEXT, Built INTEGER)",
        "CREATE TABLE Trip (Trip_ID INTEGER PRIMARY KEY, Barge_ID INTEGER REFERENCES Barge(Barge_ID), Trip_Date "
        "TEXT, Distance_km REAL)",
        "INSERT INTO Barge VALUES (1, 'Lark', 'Eight', 1990), (2, 'Finch', 'Eight', 2001), (3, 'Rook', 'Two', "
        "2010)",
        "INSERT INTO Trip VALUES (1, 1, '2022-01-03', 12.5), (2, 1, '2022-01-04', 8.0), (3, 2, '2022-01-04', "
        "20.0), (4, 3, '2022-01-05', 5.5), (5, 3, '2022-01-06', 7.0)"},
       "What is the total distance rowed in barges of class Eight?\ten\tSELECT sum(t.Distance_km) FROM Barge b "
       "JOIN Trip t ON b.Barge_ID = t.Barge_ID WHERE b.Barge_Class = 'Eight'\n"
       "What is the average distance rowed in barges of class Eight?\ten\tSELECT avg(t.Distance_km) FROM Barge b "
       "JOIN Trip t ON b.Barge_ID = t.Barge_ID WHERE b.Barge_Class = 'Eight'\n"},
  };
  return databases;
}

class NumberWordHeldAsAValue : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NumberWordHeldAsAValue, canal_databases())

}  // namespace
