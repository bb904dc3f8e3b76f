// Asks for a summary of a measure "of each" member ("the average peak
// temperature of each kiln"): the summary word before the measure asks for
// one answer per member, as "for each" does, whether the member is a table
// related to the measure's records or a column of their own. Without a
// summary, "the glaze of each firing" names a part of each member and is
// listed per record. Databases of the tests' own; scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& summary_of_each_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pottery_kilns",
       {"CREATE TABLE kiln (id INTEGER PRIMARY KEY, kiln_name TEXT, fuel TEXT)",
        "CREATE TABLE firing (id INTEGER PRIMARY KEY, kiln_id INTEGER REFERENCES kiln(id), glaze TEXT, "
        "peak_temperature INTEGER)",
        "INSERT INTO kiln VALUES (1, 'Bottle Kiln', 'wood'), (2, 'Top Loader', 'electric'), (3, 'Anagama', 'wood')",
        "INSERT INTO firing VALUES (1, 1, 'celadon', 1260), (2, 1, 'tenmoku', 1280), (3, 2, 'celadon', 1220), "
        "(4, 3, 'shino', 1300), (5, 3, 'tenmoku', 1310), (6, 2, 'shino', 1190)"},
       "What is the average peak temperature of each kiln?\ten\tSELECT T1.kiln_name, avg(T2.peak_temperature) FROM "
       "kiln AS T1 JOIN firing AS T2 ON T1.id = T2.kiln_id GROUP BY T1.id\n"
       "Show the maximum peak temperature of each kiln.\ten\tSELECT T1.kiln_name, max(T2.peak_temperature) FROM kiln "
       "AS T1 JOIN firing AS T2 ON T1.id = T2.kiln_id GROUP BY T1.id\n"
       "What is the average peak temperature of each glaze?\ten\tSELECT glaze, avg(peak_temperature) FROM firing "
       "GROUP BY glaze\n"
       "What is the average peak temperature for each kiln?\ten\tSELECT T1.kiln_name, avg(T2.peak_temperature) FROM "
       "kiln AS T1 JOIN firing AS T2 ON T1.id = T2.kiln_id GROUP BY T1.id\n"},
  };
  return databases;
}

class SummaryOfEachMemberAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SummaryOfEachMemberAsks, summary_of_each_databases())

}  // namespace
