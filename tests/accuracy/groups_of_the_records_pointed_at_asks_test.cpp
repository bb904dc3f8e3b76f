// "how many outings did each guide lead" of a column guide_id pointing at the
// walkers: the groups asked for are the walkers who guided, one for each. A
// statement that groups by the stored key shows numbers where those walkers
// were asked, so it is declined with "guide" named. Said with the key's own
// word ("each guide id") the key is what is asked, and the grouping answers.
// A database of the tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& walking_databases() {
  static const std::vector<OwnDatabase> databases = {
      // a walking group; each outing is guided by one of the walkers
      {"walking_group",
       {"CREATE TABLE walker (walker_id INTEGER PRIMARY KEY, walker_name TEXT, town TEXT)",
        "INSERT INTO walker VALUES (1, 'Ailsa', 'Crieff'), (2, 'Ruaridh', 'Comrie'), (3, 'Morag', 'Crieff')",
        "CREATE TABLE outing (outing_id INTEGER PRIMARY KEY, guide_id INTEGER REFERENCES walker(walker_id), place "
        "TEXT, outing_day TEXT)",
        "INSERT INTO outing VALUES (1, 1, 'Ben Chonzie', '2024-04-02'), (2, 1, 'Glen Artney', '2024-04-16'), (3, 3, "
        "'Ben Vorlich', '2024-05-01'), (4, 1, 'Loch Turret', '2024-05-20'), (5, 3, 'Glen Lednock', '2024-06-03')"},
       "how many outings has each guide id\ten\tSELECT count(*), guide_id FROM outing GROUP BY guide_id\n"},
  };
  return databases;
}

class GroupsOfTheRecordsPointedAtAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(GroupsOfTheRecordsPointedAtAsks, walking_databases())

TEST_F(GroupsOfTheRecordsPointedAtAsks, EachRecordPointedAtIsNotAnsweredByItsStoredKey) {
  const std::vector<DeclinedAsk> asks = {
      {0, "how many outings did each guide lead", "en", "guide"},
      {0, "number of outings per guide", "en", "guide"},
  };
  EXPECT_EQ(own_database::claimed_among(walking_databases(), asks, dir_), "");
}

}  // namespace
