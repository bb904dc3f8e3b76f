// "the total capacity of the ovens that baked rye": a total or an average
// of one table's column, read over its rows joined to the rows that refer to
// them, counts an oven once per bake run (the old brick oven baked rye twice).
// The bake runs are a condition each oven meets: they are read as a block of
// related rows that must exist, and each oven is summed once. An extreme
// takes no harm from the repeats and keeps its join.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& summary_of_records_with_related_rows_databases() {
  static const std::vector<OwnDatabase> databases = {
      // a bakery's ovens and the bake runs of each
      {"bakery_ovens",
       {"CREATE TABLE ovens (oven_id INTEGER PRIMARY KEY, oven_name TEXT, capacity_loaves INTEGER, fuel TEXT)",
        "INSERT INTO ovens VALUES (1, 'Old Brick', 40, 'wood'), (2, 'Deck One', 120, 'gas'), (3, 'Deck Two', 120, "
        "'gas'), (4, 'Rotary', 200, 'electric'), (5, 'Small Stone', 25, 'wood')",
        "CREATE TABLE bake_runs (run_id INTEGER PRIMARY KEY, oven_id INTEGER REFERENCES ovens(oven_id), bread TEXT, "
        "run_date TEXT, loaves INTEGER)",
        "INSERT INTO bake_runs VALUES (1, 1, 'rye', '2024-04-01', 38), (2, 1, 'rye', '2024-04-02', 40), (3, 1, "
        "'spelt', '2024-04-03', 35), (4, 2, 'white', '2024-04-01', 118), (5, 2, 'rye', '2024-04-02', 110), (6, 4, "
        "'white', '2024-04-01', 190), (7, 4, 'white', '2024-04-02', 200), (8, 5, 'spelt', '2024-04-02', 22)"},
       "What is the total capacity of the ovens that baked rye?\ten\tSELECT sum(capacity_loaves) FROM ovens WHERE "
       "oven_id IN (SELECT oven_id FROM bake_runs WHERE bread = 'rye')\n"
       "What is the average capacity of ovens that had bake runs of white bread?\ten\tSELECT avg(capacity_loaves) "
       "FROM ovens WHERE oven_id IN (SELECT oven_id FROM bake_runs WHERE bread = 'white')\n"
       "What is the average capacity of the ovens that have some bake runs?\ten\tSELECT avg(capacity_loaves) FROM "
       "ovens WHERE oven_id IN (SELECT oven_id FROM bake_runs)\n"
       "What is the largest capacity of ovens that baked spelt?\ten\tSELECT max(capacity_loaves) FROM ovens WHERE "
       "oven_id IN (SELECT oven_id FROM bake_runs WHERE bread = 'spelt')\n"},
  };
  return databases;
}

class SummaryOfRecordsWithRelatedRowsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SummaryOfRecordsWithRelatedRowsAsks, summary_of_records_with_related_rows_databases())

}  // namespace
