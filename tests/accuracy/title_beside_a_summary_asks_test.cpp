// "every keeper's name beside how many hives they keep": the title column of one
// table shown beside a count or a total of another table's records names
// one group per record, so two keepers of one name are two groups, each with
// its own count, on SQLite, PostgreSQL and MariaDB. A summary of the title's
// own table ("the hive name and the average weight") still groups by the
// title's values.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& title_beside_a_summary_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"hives",
       {"CREATE TABLE keeper (keeper_id INTEGER PRIMARY KEY, name TEXT, village TEXT)",
        "CREATE TABLE hive (hive_id INTEGER PRIMARY KEY, hive_name TEXT, keeper_id INTEGER REFERENCES "
        "keeper(keeper_id), weight_kg REAL)",
        "INSERT INTO keeper VALUES (1, 'Ada Rook', 'Elm'), (2, 'Ben Fry', 'Oak'), (3, 'Ada Rook', 'Ash'), "
        "(4, 'Cy Moss', 'Elm')",
        "INSERT INTO hive VALUES (1, 'North', 1, 31.5), (2, 'South', 1, 28.0), (3, 'East', 2, 40.0), "
        "(4, 'North', 3, 22.5), (5, 'West', 3, 35.0), (6, 'Gate', 3, 30.0), (7, 'North', 4, 26.0)"},
       "List the keeper names and the number of hives each keeps.\ten\tSELECT k.name, COUNT(*) FROM keeper k "
       "JOIN hive h ON h.keeper_id = k.keeper_id GROUP BY k.keeper_id\n"
       "Show the name of each keeper and the total weight of the hives.\ten\tSELECT k.name, "
       "SUM(h.weight_kg) FROM keeper k JOIN hive h ON h.keeper_id = k.keeper_id GROUP BY k.keeper_id\n"
       "Show the hive name and the average weight.\ten\tSELECT hive_name, AVG(weight_kg) FROM hive GROUP BY "
       "hive_name\n"},
  };
  return databases;
}

class TitleBesideASummaryAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TitleBesideASummaryAsks, title_beside_a_summary_databases())

// Asks that may be declined, but never claimed with the groups of one title
// merged or split.
TEST_F(TitleBesideASummaryAsks, NoAskMergesTheRecordsOfOneTitle) {
  const OwnDatabase asks = {
      title_beside_a_summary_databases()[0].name, title_beside_a_summary_databases()[0].statements,
      "Show the keeper name and how many hives each keeper has.\ten\tSELECT k.name, COUNT(*) FROM keeper k "
      "JOIN hive h ON h.keeper_id = k.keeper_id GROUP BY k.keeper_id\n"
      "For every keeper, give the name and the total weight of their hives.\ten\tSELECT k.name, "
      "SUM(h.weight_kg) FROM keeper k JOIN hive h ON h.keeper_id = k.keeper_id GROUP BY k.keeper_id\n"
      "For every keeper, give the name and how many hives belong to them.\ten\tSELECT k.name, COUNT(*) FROM "
      "keeper k JOIN hive h ON h.keeper_id = k.keeper_id GROUP BY k.keeper_id\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
