// A column the matcher found for a phrase only by a likeness of spelling
// ("nomber" for a column name) and put in the statement, shown, summarised or
// ordered by: nothing of the ask names it, so the answer holds a column no
// one asked for and is declined with the phrase named. A column found by a
// word of its own name, though not by the whole of it ("area" of a column
// floor_area), is read as asked, and "number", a noun of its own, is no
// likeness of a name column: "sorted by their number of kilns" orders by the
// count. Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& likeness_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"potteries",
       {"CREATE TABLE kilns (kiln_id INTEGER PRIMARY KEY, name TEXT, town TEXT, floor_area REAL)",
        "INSERT INTO kilns VALUES (1, 'Ashby Works', 'Stoke', 41.5), (2, 'Bellow Yard', 'Stoke', 38.0), "
        "(3, 'Cinder Row', 'Stoke', 52.25), (4, 'Dunmore', 'Leek', 29.0), (5, 'Elmfold', 'Leek', 33.5), "
        "(6, 'Fernhill', 'Leek', 47.0), (7, 'Gatley', 'Buxton', 36.0), (8, 'Hobb Lane', 'Stoke', 30.5)"},
       // one word of the column's name, the column it names
       "Which kiln has the smallest area?\ten\tSELECT name FROM kilns ORDER BY floor_area LIMIT 1\n"
       "Which towns have more than 2 kilns?\ten\tSELECT town FROM kilns GROUP BY town HAVING count(*) > 2\n"
       // the count the ask says, not a column spelled like its word
       "List the towns having more than 2 kilns, sorted by their number of kilns.\ten\tSELECT town FROM kilns GROUP BY "
       "town HAVING count(*) > 2 ORDER BY count(*)\n"},
      {"studio",
       {"CREATE TABLE Looms (LoomId INTEGER PRIMARY KEY, Name TEXT, Workshop TEXT)",
        "INSERT INTO Looms VALUES (1, 'Harrow', 'North Mill'), (2, 'Kestle', 'North Mill'), "
        "(3, 'Penrose', 'North Mill'), (4, 'Tamsin', 'Weir House'), (5, 'Orla', 'Weir House'), "
        "(6, 'Brisk', 'Weir House'), (7, 'Quill', 'Weir House'), (8, 'Wren', 'Old Forge')"},
       "Which workshops have more than 2 looms?\ten\tSELECT Workshop FROM Looms GROUP BY Workshop HAVING count(*) > "
       "2\n"
       "List the workshops having more than 2 looms, sorted by their number of looms.\ten\tSELECT Workshop FROM Looms "
       "GROUP BY Workshop HAVING count(*) > 2 ORDER BY count(*)\n"},
  };
  return databases;
}

class ColumnFoundByALikeness : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnFoundByALikeness, likeness_databases())

// "sorted by their nomber of kilns" had the largest name of each town shown
// and ordered by, for "nomber".
TEST_F(ColumnFoundByALikeness, AColumnOnlySpelledLikeAWordIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "List the towns having more than 2 kilns, sorted by their nomber of kilns.", "en", "nomber"},
      {0, "Show me the towns having more than 2 kilns, sorted by their nomber of kilns", "en", "nomber"},
      {1, "List the workshops having more than 2 looms, sorted by their nomber of looms.", "en", "nomber"},
  };
  EXPECT_EQ(own_database::claimed_among(likeness_databases(), asks, dir_), "");
}

}  // namespace
