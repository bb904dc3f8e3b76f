// "the total number of crates carried by the trucks based in Leeds": the "by"
// after a participle leads the doer of the verb, here the trucks a condition
// keeps, and the total is one number over their deliveries, never a total
// per truck, as it is for "delivered by trucks"; "by each truck" still
// breaks the total down, on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<const char*> haulage = {
    "CREATE TABLE truck (truck_id INTEGER PRIMARY KEY, plate TEXT, depot TEXT, payload_kg INTEGER)",
    "CREATE TABLE delivery (delivery_id INTEGER PRIMARY KEY, truck_id INTEGER REFERENCES truck(truck_id), "
    "crates INTEGER, delivered_on TEXT)",
    "INSERT INTO truck VALUES (1, 'KX12 ABC', 'Leeds', 9000), (2, 'LM05 DEF', 'Hull', 7500), "
    "(3, 'PN19 GHI', 'Leeds', 12000), (4, 'RT21 JKL', 'York', 8000)",
    "INSERT INTO delivery VALUES (1, 1, 40, '2024-01-03'), (2, 1, 25, '2024-01-09'), (3, 2, 60, '2024-02-11'), "
    "(4, 3, 15, '2024-02-14'), (5, 3, 30, '2024-03-01'), (6, 4, 55, '2024-03-05'), (7, 2, 10, '2024-03-20')"};

const std::vector<OwnDatabase>& passive_doer_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"haulage", haulage,
       "What is the total number of crates carried by the trucks based in Leeds?\ten\tSELECT SUM(T2.crates) FROM "
       "truck AS T1 JOIN delivery AS T2 ON T1.truck_id = T2.truck_id WHERE T1.depot = 'Leeds'\n"
       "What is the total number of crates carried by each truck?\ten\tSELECT T1.plate, SUM(T2.crates) FROM truck AS "
       "T1 JOIN delivery AS T2 ON T1.truck_id = T2.truck_id GROUP BY T1.truck_id\n"},
  };
  return databases;
}

class PassiveDoerTotalAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(PassiveDoerTotalAsks, passive_doer_databases())

TEST_F(PassiveDoerTotalAsks, TheDoerOfAParticipleBreaksNoTotalDown) {
  const OwnDatabase asks = {
      "haulage", haulage,
      "What is the total number of crates delivered by trucks?\ten\tSELECT SUM(crates) FROM delivery\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
