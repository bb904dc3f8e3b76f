// Asks that need a construct no statement here writes, which a nearby
// construct would answer with other rows: an amount of a measure over a
// period shown record by record, a share of records answered by a column
// kept in percent, a column whose name ends in "count" read as a count as
// well, and the first records within each group answered by the first
// groups. Each stays declined with the word it was not understood by; the
// neighbours each construct has (a total, a measure of one ranked record, a
// percent column compared, a largest value, the first records) are answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& seed_bank_databases() {
  static const std::vector<OwnDatabase> databases = {
      // seed lots, and the germination tests run on them
      {"seed_bank",
       {"CREATE TABLE seed_lot (lot_id INTEGER PRIMARY KEY, variety VARCHAR(20), family VARCHAR(12), weight_g REAL, "
        "viability_pct REAL, collected_date DATE)",
        "INSERT INTO seed_lot VALUES (1, 'Early Red', 'tomato', 120.5, 92.0, '2023-08-14'), (2, 'Long Green', "
        "'bean', 300.0, 85.5, '2023-09-02'), (3, 'Yellow Pear', 'tomato', 80.0, 95.0, '2022-08-30'), (4, 'Purple "
        "Pod', 'bean', 210.0, 78.0, '2023-07-21'), (5, 'Sweet Round', 'pea', 150.0, 88.0, '2022-06-11'), (6, 'Black "
        "Cherry', 'tomato', 95.5, 81.0, '2023-08-29'), (7, 'Snow Flat', 'pea', 175.0, 90.5, '2023-06-18')",
        "CREATE TABLE germination_test (test_id INTEGER PRIMARY KEY, lot_id INTEGER REFERENCES seed_lot(lot_id), "
        "tester VARCHAR(10), test_date DATE, sprout_count INTEGER)",
        "INSERT INTO germination_test VALUES (1, 1, 'Ruth', '2024-02-01', 46), (2, 2, 'Omar', '2024-02-03', 41), (3, "
        "3, 'Ruth', '2024-02-05', 48), (4, 4, 'Lena', '2024-02-07', 37), (5, 5, 'Omar', '2024-02-09', 44), (6, 6, "
        "'Lena', '2024-02-11', 40), (7, 7, 'Ruth', '2024-02-13', 45), (8, 1, 'Omar', '2024-03-01', 43)"},
       "What is the total weight of the lots collected in 2023?\ten\tSELECT sum(weight_g) FROM seed_lot WHERE "
       "collected_date >= '2023-01-01' AND collected_date < '2024-01-01'\n"
       "How much weight does the lightest lot have?\ten\tSELECT weight_g FROM seed_lot ORDER BY weight_g LIMIT 1\n"
       "Which seed lots have a viability percentage above 90?\ten\tSELECT variety FROM seed_lot WHERE viability_pct "
       "> 90\n"
       "What is the average viability of the seed lots?\ten\tSELECT avg(viability_pct) FROM seed_lot\n"
       "Which tester found the largest sprout count?\ten\tSELECT tester FROM germination_test WHERE sprout_count = "
       "(SELECT max(sprout_count) FROM germination_test)\n"
       "List the 2 heaviest seed lots\ten\tSELECT variety FROM seed_lot ORDER BY weight_g DESC LIMIT 2\n"},
  };
  return databases;
}

class ConstructBeyondTheStatement : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ConstructBeyondTheStatement, seed_bank_databases())

TEST_F(ConstructBeyondTheStatement, NearbyConstructIsNoAnswer) {
  const std::vector<DeclinedAsk> asks = {
      // the weight of each lot of the year, not the amount they add up to
      {0, "How much weight was collected in 2023?", "en", "How much"},
      // the lots whose viability passes, not their share of all the lots
      {0, "What percentage of seed lots have a viability above 90?", "en", "percentage"},
      // the testers ranked by how many tests they ran
      {0, "Which tester found the highest sprout count?", "en", "count"},
      // the first two families, not the two heaviest lots of each
      {0, "List the top 2 seed lots by weight in each family", "en", "top"},
  };
  EXPECT_EQ(own_database::claimed_among(seed_bank_databases(), asks, dir_), "");
}

}  // namespace
