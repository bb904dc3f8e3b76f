// "show the club names ranked in the top 2": no measure is said, and a
// statement keeping the last two names in the alphabet (the names ordered
// the other way round) answers no rank. The top of a text ordered
// downwards is declined by the word that asked for it; a top by a measure
// the ask names is answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& top_text_club_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"league_table",
       {"CREATE TABLE league_club (club_id INTEGER PRIMARY KEY, club_name TEXT, founded TEXT, standing INTEGER, "
        "points REAL)",
        "INSERT INTO league_club VALUES (1, 'Harbour Rovers', '1890', 3, 51), (2, 'Mill Lane United', '1902', 1, 64), "
        "(3, 'Abbey Wanderers', '1885', 4, 40), (4, 'Quarry Town', '1921', 2, 58), (5, 'Kiln Athletic', '1899', 5, "
        "33)"},
       "show the names of the 2 clubs with the most points\ten\tSELECT club_name FROM league_club ORDER BY points "
       "DESC LIMIT 2\n"},
  };
  return databases;
}

class TopOfATextOrderAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TopOfATextOrderAsks, top_text_club_databases())

TEST_F(TopOfATextOrderAsks, TheTopOfNamesOrderedDownwardsIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "show the club names ranked in the top 2", "en", "top"},
      {0, "list the club names ranked in the top 3", "en", "top"},
  };
  EXPECT_EQ(own_database::claimed_among(top_text_club_databases(), asks, dir_), "");
}

}  // namespace
