// "How many trees does each orchard have? Show the orchard.": the second
// sentence names only the table the first one grouped by, with nothing of
// its own. Read alone it lists every orchard and no count; said after the
// question it asks to show the orchards of that answer, counts and all.
// Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& records_sentence_orchard_databases() {
  static const std::vector<OwnDatabase> databases = {
      // the table's title column named as the table
      {"apple_orchards",
       {"CREATE TABLE Orchard (OrchardNo INTEGER PRIMARY KEY, Orchard VARCHAR(30), AreaHa REAL)",
        "CREATE TABLE Tree (TreeNo INTEGER PRIMARY KEY, OrchardNo INTEGER REFERENCES Orchard(OrchardNo), Variety "
        "VARCHAR(20), Planted INTEGER)",
        "INSERT INTO Orchard VALUES (1, 'Hilltop', 2.5), (2, 'Brookside', 1.2), (3, 'Old Wall', 0.8)",
        "INSERT INTO Tree VALUES (1, 1, 'Bramley', 1998), (2, 1, 'Cox', 2004), (3, 2, 'Cox', 2010), (4, 1, "
        "'Russet', 2012), (5, 3, 'Bramley', 1990), (6, 2, 'Egremont', 2015), (7, 1, 'Cox', 2019)"},
       "How many trees does each orchard have? Show the orchard.\ten\tSELECT T2.Orchard, count(*) FROM Tree AS T1 "
       "JOIN Orchard AS T2 ON T1.OrchardNo = T2.OrchardNo GROUP BY T1.OrchardNo\n"
       "how many trees are in each orchard? list the orchards\ten\tSELECT T2.Orchard, count(*) FROM Tree AS T1 "
       "JOIN Orchard AS T2 ON T1.OrchardNo = T2.OrchardNo GROUP BY T1.OrchardNo\n"},
  };
  return databases;
}

class RecordsOfTheSentenceBeforeNamedAgainAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordsOfTheSentenceBeforeNamedAgainAsks, records_sentence_orchard_databases())

}  // namespace
