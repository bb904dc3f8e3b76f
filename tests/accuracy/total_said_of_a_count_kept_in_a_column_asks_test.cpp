// "how many packets do the seed boxes hold in total" over a column packets:
// the count is the sum of the column that keeps how many, and "in total"
// says that sum again. The total was taken to be of the boxes, which have no
// column summed, so the answer was declined with "in total" named. Counts of
// records said with "in total" stay answered as counts.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& seed_library_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"seed_library",
       {"CREATE TABLE shed (shed_id INTEGER PRIMARY KEY, shed_name TEXT)",
        "CREATE TABLE seed_box (box_id INTEGER PRIMARY KEY, box_label TEXT, packets INTEGER, shed_id INTEGER "
        "REFERENCES shed(shed_id))",
        "INSERT INTO shed VALUES (1, 'Lower Shed'), (2, 'Potting Shed')",
        "INSERT INTO seed_box VALUES (1, 'Beans', 30, 1), (2, 'Squash', 12, 1), (3, 'Herbs', 45, 2), "
        "(4, 'Onions', 20, 2), (5, 'Kale', 8, 1)"},
       "How many packets do the seed boxes hold in total\ten\tSELECT SUM(packets) FROM seed_box\n"
       "How many packets do all boxes have in total\ten\tSELECT SUM(packets) FROM seed_box\n"
       "How many seed boxes are there in total\ten\tSELECT COUNT(*) FROM seed_box\n"},
  };
  return databases;
}

class TotalSaidOfACountKeptInAColumnAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TotalSaidOfACountKeptInAColumnAsks, seed_library_databases())

}  // namespace
