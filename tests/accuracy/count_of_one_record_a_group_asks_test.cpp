// "the total number of flours used in each batch" on a table of the flours
// of batches keyed by both its references: "batch" names the table of links
// as well as the batches, and a statement grouped by the links' whole key
// makes each link a group of its own, so every count it shows is a one, and
// a total of each link ("the total quantity of flours used per batch") is
// no total of a batch. Both are declined with the group phrase named; the
// counts and totals of groups of several records stay answered. A database of the tests' own, scored against
// hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& flour_batch_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"bakery",
       {"CREATE TABLE oven_batch (batch_id INTEGER PRIMARY KEY, baked_on TEXT, loaves INTEGER)",
        "CREATE TABLE flour (flour_id INTEGER PRIMARY KEY, flour_name TEXT, mill TEXT)",
        "CREATE TABLE batch_flour (batch_id INTEGER REFERENCES oven_batch(batch_id), flour_id INTEGER REFERENCES "
        "flour(flour_id), sacks INTEGER, PRIMARY KEY (batch_id, flour_id))",
        "INSERT INTO oven_batch VALUES (1, '2025-03-01', 40), (2, '2025-03-02', 55), (3, '2025-03-03', 30)",
        "INSERT INTO flour VALUES (1, 'Rye', 'Northmill'), (2, 'Spelt', 'Northmill'), (3, 'Wheat', 'Eastmill')",
        "INSERT INTO batch_flour VALUES (1, 1, 2), (1, 3, 4), (2, 3, 5), (3, 1, 1), (3, 2, 2), (3, 3, 3)"},
       "How many flours are there?\ten\tSELECT count(*) FROM flour\n"},
      // The links keep a quantity, the flours a stock quantity.
      {"bakery_stock",
       {"CREATE TABLE oven_batch (batch_id INTEGER PRIMARY KEY, baked_on TEXT, loaves INTEGER)",
        "CREATE TABLE flour (flour_id INTEGER PRIMARY KEY, flour_name TEXT, stock_qty INTEGER)",
        "CREATE TABLE batch_flour (batch_id INTEGER REFERENCES oven_batch(batch_id), flour_id INTEGER REFERENCES "
        "flour(flour_id), quantity INTEGER, PRIMARY KEY (batch_id, flour_id))",
        "INSERT INTO oven_batch VALUES (1, '2025-03-01', 40), (2, '2025-03-02', 55), (3, '2025-03-03', 30)",
        "INSERT INTO flour VALUES (1, 'Rye', 12), (2, 'Spelt', 7), (3, 'Wheat', 30)",
        "INSERT INTO batch_flour VALUES (1, 1, 2), (1, 3, 4), (2, 3, 5), (3, 1, 1), (3, 2, 2), (3, 3, 3)"},
       "How many flours are there?\ten\tSELECT count(*) FROM flour\n"},
  };
  return databases;
}

class CountOfOneRecordAGroupAsks : public own_database::AskSuite {};

TEST_F(CountOfOneRecordAGroupAsks, ACountOfEachLinkAloneIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What is the total number of flours used in each batch?", "en", "each"},
      {1, "What is the total quantity of flours used per batch?", "en", "per"},
      {1, "What is the total quantity of flour used on each batch?", "en", "each"},
  };
  EXPECT_EQ(own_database::claimed_among(flour_batch_databases(), asks, dir_), "");
}

TEST_F(CountOfOneRecordAGroupAsks, NoAskIsClaimedWrong) {
  const OwnDatabase asks{flour_batch_databases().front().name, flour_batch_databases().front().statements,
                         "What is the total number of flours used in each batch?\ten\tSELECT batch_id, count(*) FROM "
                         "batch_flour GROUP BY batch_id\n"
                         "How many batches used each flour?\ten\tSELECT T1.flour_name, count(*) FROM flour AS T1 "
                         "JOIN batch_flour AS T2 ON T1.flour_id = T2.flour_id GROUP BY T1.flour_id\n"
                         "Show the number of batches for each mill.\ten\tSELECT T1.mill, count(*) FROM flour AS T1 "
                         "JOIN batch_flour AS T2 ON T1.flour_id = T2.flour_id GROUP BY T1.mill\n"
                         "How many flours does each mill have?\ten\tSELECT mill, count(*) FROM flour GROUP BY mill\n"
                         "What is the total number of sacks used per batch?\ten\tSELECT batch_id, sum(sacks) FROM "
                         "batch_flour GROUP BY batch_id\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
  const OwnDatabase stock_asks{flour_batch_databases()[1].name, flour_batch_databases()[1].statements,
                               "What is the total quantity of flours used per batch?\ten\tSELECT batch_id, "
                               "sum(quantity) FROM batch_flour GROUP BY batch_id\n"
                               "What is the stock quantity of each flour?\ten\tSELECT flour_name, stock_qty FROM "
                               "flour\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(stock_asks, dir_), "");
}

}  // namespace
