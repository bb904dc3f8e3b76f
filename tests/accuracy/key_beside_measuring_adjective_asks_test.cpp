// "Show all rower ids that are older than 25 now": the key named before the
// comparing adjective says which records are listed; the adjective compares
// what it measures of them (their age), never the key. Where the records
// keep nothing the adjective measures ("taller" of rowers without a height)
// the key is not compared in its stead, and the ask is declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& rowing_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"rowing_club",
       {"CREATE TABLE rower (rower_id INTEGER PRIMARY KEY, rower_name VARCHAR(20), age INTEGER, club VARCHAR(20))",
        "INSERT INTO rower VALUES (1, 'Ines', 19, 'North'), (2, 'Pavel', 34, 'South'), (3, 'Oona', 27, 'North'), "
        "(4, 'Lars', 41, 'East'), (5, 'Mira', 23, 'South')"},
       "Show all rower ids that are older than 25 now.\ten\tSELECT rower_id FROM rower WHERE age > 25\n"
       "List the rower ids of those younger than 30.\ten\tSELECT rower_id FROM rower WHERE age < 30\n"},
  };
  return databases;
}

class KeyBesideMeasuringAdjective : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(KeyBesideMeasuringAdjective, rowing_databases())

TEST_F(KeyBesideMeasuringAdjective, NothingMeasuredLeavesTheKeyUncompared) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Show all rower ids that are taller than 25 now.", "en", "taller"},
  };
  EXPECT_EQ(own_database::claimed_among(rowing_databases(), asks, dir_), "");
}

}  // namespace
