// "for each guide, the fees of the tours": a column of a table that holds
// many rows per grouped record, named in the plural, asks for its values one
// by one; the group's total, which no word asks for, is no answer to it. An
// average said, and the value of a column asked for each kind the rows of
// its own table hold ("the fee for each tour kind"), stay summaries.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& values_listed_guide_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"walking_tours",
       {"CREATE TABLE guide (guide_id INTEGER PRIMARY KEY, guide_name TEXT, languages TEXT)",
        "CREATE TABLE tour (tour_id INTEGER PRIMARY KEY, guide_id INTEGER REFERENCES guide(guide_id), tour_kind "
        "TEXT, fee INTEGER, tour_date TEXT)",
        "INSERT INTO guide VALUES (1, 'Oriel Vance', 'en,fr'), (2, 'Tamsin Roe', 'en'), (3, 'Idris Kell', 'de,en')",
        "INSERT INTO tour VALUES (1, 1, 'walking', 20, '2024-05-01'), (2, 1, 'cycling', 35, '2024-05-03'), (3, 2, "
        "'walking', 20, '2024-05-04'), (4, 2, 'boat', 50, '2024-05-06'), (5, 2, 'walking', 25, '2024-05-09'), (6, "
        "3, 'cycling', 40, '2024-05-10')"},
       "For every guide give the guide name and his average tour fee\ten\tSELECT guide_name, avg(fee) FROM guide "
       "JOIN tour USING (guide_id) GROUP BY guide_id\n"
       "Show the fee for each tour kind\ten\tSELECT tour_kind, sum(fee) FROM tour GROUP BY tour_kind\n"},
  };
  return databases;
}

class ValuesListedPerRecordAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValuesListedPerRecordAsks, values_listed_guide_databases())

TEST_F(ValuesListedPerRecordAsks, ValuesOfManyRowsAreNotTotalled) {
  const std::vector<DeclinedAsk> asks = {
      {0, "For each guide, show the guide name and the fees of the tours", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(values_listed_guide_databases(), asks, dir_), "");
}

}  // namespace
