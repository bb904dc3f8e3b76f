// "each visit date in May 2024": a month whose name is also a modal verb is
// a month all the same. Where the statement keeps the whole year instead
// (its days all open years), the month is left out of the answer and the
// ask is declined; where it keeps the month, or a range of months, it is
// answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& museum_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"small_museum",
       {"CREATE TABLE visits (visit_id INTEGER PRIMARY KEY, visitor_label TEXT, visit_date DATE, tickets INTEGER)",
        "INSERT INTO visits VALUES (1, 'School A', '2024-05-03', 30), (2, 'Club B', '2024-05-03', 12), "
        "(3, 'Family C', '2024-04-18', 4), (4, 'School D', '2024-06-11', 25), (5, 'Tour E', '2024-05-21', 18), "
        "(6, 'Family F', '2024-02-09', 3), (7, 'Club G', '2023-05-14', 9)"},
       "How many visits were made in May 2024?\ten\tSELECT count(*) FROM visits WHERE visit_date LIKE '2024-05%'\n"
       "How many visits were made between April and May 2024?\ten\tSELECT count(*) FROM visits WHERE visit_date "
       ">= '2024-04-01' AND visit_date < '2024-06-01'\n"},
  };
  return databases;
}

class MonthLostFromItsPeriodAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MonthLostFromItsPeriodAsks, museum_databases())

TEST_F(MonthLostFromItsPeriodAsks, NoAskIsClaimedWrong) {
  const OwnDatabase asks{museum_databases().front().name, museum_databases().front().statements,
                         "Show the number of visits made on each visit date in May 2024.\ten\tSELECT visit_date, "
                         "count(*) FROM visits WHERE visit_date LIKE '2024-05%' GROUP BY visit_date\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
