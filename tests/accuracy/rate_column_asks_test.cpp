// A column named for a measure per unit ("cost_per_day") said whole in an
// ask: its "per" is a word of the column's name, not a breakdown of the
// answer by days, also under a superlative or an average.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& rate_column_databases() {
  static const std::vector<OwnDatabase> databases = {
      // vans for hire, each at its own price a day
      {"van_hire",
       {"CREATE TABLE van (van_id INTEGER PRIMARY KEY, plate TEXT, seats INTEGER, cost_per_day REAL, "
        "trips_per_week INTEGER)",
        "INSERT INTO van VALUES (1, 'KX21 ABT', 3, 64.0, 12), (2, 'LM19 RTE', 6, 92.5, 7), (3, 'PN70 OWD', 3, 58.0, "
        "15), (4, 'YT68 HHS', 9, 120.0, 4), (5, 'BD22 KLM', 6, 88.0, 9)"},
       "Which van has the highest cost per day?\ten\tSELECT plate FROM van ORDER BY cost_per_day DESC LIMIT 1\n"
       "What is the average cost per day of the vans?\ten\tSELECT avg(cost_per_day) FROM van\n"
       "Show the plate of the van with the lowest cost per day.\ten\tSELECT plate FROM van ORDER BY cost_per_day "
       "LIMIT 1\n"
       // one number kept per van: the van with the most, no grouping by week
       "Which van makes the most trips per week?\ten\tSELECT plate FROM van ORDER BY trips_per_week DESC LIMIT 1\n"},
  };
  return databases;
}

class RateColumnAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RateColumnAsks, rate_column_databases())

}  // namespace
