// "Show each owner name with the brand of the bike": grouped by the owner
// name with the brand shown as its largest, an owner of two bikes keeps one
// brand. No condition on the groups and no summary asked: the groups are
// only the values listed, so the statement is not claimed. Scored against
// hand-written SQL on SQLite.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

class ListedValuesTakenForGroups : public own_database::AskSuite {};

TEST_F(ListedValuesTakenForGroups, NoOwnerKeepsOneBrandOfTwo) {
  const OwnDatabase asks{
      "bike_owners",
      {"CREATE TABLE bikes (bike_id INTEGER PRIMARY KEY, owner_name TEXT, brand TEXT, frame_size INTEGER)",
       "INSERT INTO bikes VALUES (1, 'Ana Paz', 'Orbea', 54), (2, 'Bo Lund', 'Trek', 56), (3, 'Cy Moss', 'Orbea', "
       "52), (4, 'Ana Paz', 'Giant', 50), (5, 'Di Fenn', 'Brompton', NULL)"},
      "Show each owner name with the brand of the bike.\ten\tSELECT owner_name, brand FROM bikes\n"
      "List each owner name and the bike brand.\ten\tSELECT owner_name, brand FROM bikes\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
