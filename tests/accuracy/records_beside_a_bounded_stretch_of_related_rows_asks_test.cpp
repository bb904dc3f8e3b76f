// "the bays of casks supplying bottles filled after 2015": the related rows
// are held only to a bound of a number, a stretch of them rather than a kind,
// so each cask would show once per bottle in it. A list of the casks' own
// columns from that join is no answer: it is declined (or kept distinct),
// never claimed with the casks repeated. A database of the tests' own,
// scored against hand-written SQL.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

class RecordsBesideABoundedStretchOfRelatedRowsAsks : public own_database::AskSuite {};

TEST_F(RecordsBesideABoundedStretchOfRelatedRowsAsks, NoCaskIsListedOncePerBottle) {
  const OwnDatabase asks{
      "cellar",
      {"CREATE TABLE Cask (Cask_No INTEGER PRIMARY KEY, Bay TEXT, Cooper TEXT, Litres INTEGER)",
       "CREATE TABLE Bottle (Bottle_ID INTEGER PRIMARY KEY, Cask_No INTEGER REFERENCES Cask(Cask_No), "
       "Filled_Year INTEGER, Label TEXT)",
       "INSERT INTO Cask VALUES (1, 'North', 'Harl', 220), (2, 'South', 'Bexon', 300), (3, 'Cellar door', 'Harl', "
       "180), (4, 'Far end', 'Quill', 250)",
       "INSERT INTO Bottle VALUES (1, 1, 2012, 'Amber'), (2, 1, 2017, 'Amber'), (3, 1, 2019, 'Smoke'), (4, 2, 2016, "
       "'Smoke'), (5, 2, 2021, 'Amber'), (6, 3, 2010, 'Peat'), (7, 4, 2018, 'Peat')"},
      "show the bays of the casks supplying bottles filled after 2015\ten\tSELECT DISTINCT c.Bay FROM Cask c JOIN "
      "Bottle b ON b.Cask_No = c.Cask_No WHERE b.Filled_Year > 2015\n"
      "Give me the coopers of casks that gave bottles filled before 2018\ten\tSELECT DISTINCT c.Cooper FROM Cask c "
      "JOIN Bottle b ON b.Cask_No = c.Cask_No WHERE b.Filled_Year < 2018\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
