// "List the repairs ordered by cost and then by date": the second "by",
// right after the first order's phrase, orders by a second key ("then" with
// no verb after it goes on with the same request). A statement
// ordered by the cost alone leaves it out; the ask is declined with "by"
// named. One key asked and one written is answered. On SQLite.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& repair_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"bike_repairs",
       {"CREATE TABLE repairs (repair_id INTEGER PRIMARY KEY, repair_date TEXT, cost REAL, minutes INTEGER)",
        "INSERT INTO repairs VALUES (1, '2024-01-10', 35.0, 40), (2, '2024-01-12', 60.0, 75), (3, '2024-02-02', "
        "20.0, 20), (4, '2024-02-15', 35.0, 50), (5, '2024-03-01', 20.0, 95)"},
       "List the repairs ordered by cost.\ten\tSELECT repair_id, repair_date, cost FROM repairs ORDER BY cost\n"},
  };
  return databases;
}

class SecondOrderKey : public own_database::AskSuite {};

TEST_F(SecondOrderKey, ASecondKeyLeftOutIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "List the repairs ordered by cost and then by date.", "en", "by"},
      {0, "List the repairs ordered by cost, then by date.", "en", "by"},
  };
  EXPECT_EQ(own_database::claimed_among(repair_databases(), asks, dir_), "");
}

TEST_F(SecondOrderKey, OneKeyAskedIsAnswered) {
  EXPECT_EQ(own_database::failures(
                own_database::aa::score_ask_set(own_database::make_ask_set(repair_databases().front(), dir_.path()), {})),
            "");
}

}  // namespace
