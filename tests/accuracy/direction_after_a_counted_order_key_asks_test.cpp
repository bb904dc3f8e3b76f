// "ordered by number of shelters descending": the count the rows are
// ordered by stands between the order's words and the direction after it,
// which is the order's, said of the count (not of the counted noun before
// it). The direction is read and the order it says is kept. A database of
// the tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& mountain_shelter_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"mountain_shelters",
       {"CREATE TABLE shelter (shelter_id INTEGER PRIMARY KEY, shelter_name TEXT, valley TEXT, beds INTEGER)",
        "INSERT INTO shelter VALUES (1, 'Corrie Bothy', 'Glen Ardle', 6), (2, 'Fank Hut', 'Glen Ardle', 4), "
        "(3, 'Stob Refuge', 'Glen Ardle', 8), (4, 'Lochan Hut', 'Strath Mhor', 10), "
        "(5, 'Bealach Bothy', 'Strath Mhor', 3), (6, 'Cairn Shed', 'Glen Tilt', 2)"},
       "List the valleys with more than one shelter, ordered by number of shelters descending\ten\tSELECT valley "
       "FROM shelter GROUP BY valley HAVING COUNT(*) > 1 ORDER BY COUNT(*) DESC\n"
       "list the valleys having more than one shelter, ordered by number of shelters ascending\ten\tSELECT valley "
       "FROM shelter GROUP BY valley HAVING COUNT(*) > 1 ORDER BY COUNT(*)\n"},
  };
  return databases;
}

class DirectionAfterACountedOrderKeyAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(DirectionAfterACountedOrderKeyAsks, mountain_shelter_databases())

}  // namespace
