// "the makers with their largest seat count": a possessive before the
// superlative asks for each maker's own largest, one a group. Every canoe
// put in the order of its seats, none picked, is a sorted list with each
// maker's largest among the others, the canoe of the longest hull of all
// is one maker's, and the maker of the longest is one of every maker: each
// is declined with the superlative named. "the makers with the largest seat count" keeps its answer, the
// canoes of the largest count. A database of the tests' own, scored against
// hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& canoe_maker_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"canoes",
       {"CREATE TABLE canoe (canoe_id INTEGER PRIMARY KEY, canoe_label TEXT, maker TEXT, hull_length REAL, "
        "seat_count INTEGER)",
        "INSERT INTO canoe VALUES (1, 'K-1', 'Larchwood', 4.8, 2), (2, 'K-2', 'Larchwood', 5.2, 3), "
        "(3, 'K-3', 'Fjordcraft', 3.9, 1), (4, 'K-4', 'Fjordcraft', 4.4, 2), (5, 'K-5', 'Otterline', 5.6, 3)"},
       "How many canoes are there?\ten\tSELECT count(*) FROM canoe\n"},
  };
  return databases;
}

class ExtremeOfEachOwnerAsks : public own_database::AskSuite {};

TEST_F(ExtremeOfEachOwnerAsks, EveryRecordSortedAnswersNoExtremeOfEachOwner) {
  const std::vector<DeclinedAsk> asks = {
      {0, "List the makers with their largest seat count.", "en", "largest"},
      {0, "List the makers with their longest hull length.", "en", "longest"},
      {0, "Show the makers with their longest canoe.", "en", "longest"},
      {0, "Show each maker with its longest hull length.", "en", "longest"},
  };
  EXPECT_EQ(own_database::claimed_among(canoe_maker_databases(), asks, dir_), "");
}

TEST_F(ExtremeOfEachOwnerAsks, NoAskIsClaimedWrong) {
  const OwnDatabase asks{canoe_maker_databases().front().name, canoe_maker_databases().front().statements,
                         "List the makers with their largest seat count.\ten\tSELECT maker, max(seat_count) FROM "
                         "canoe GROUP BY maker\n"
                         "List the makers with the largest seat count.\ten\tSELECT maker FROM canoe WHERE "
                         "seat_count = (SELECT max(seat_count) FROM canoe)\n"
                         "Show each maker and its highest seat count.\ten\tSELECT maker, max(seat_count) FROM canoe "
                         "GROUP BY maker\n"
                         "Show each maker with its longest hull length.\ten\tSELECT maker, max(hull_length) FROM "
                         "canoe GROUP BY maker\n"
                         "Which maker has the longest hull length?\ten\tSELECT maker FROM canoe ORDER BY "
                         "hull_length DESC LIMIT 1\n"
                         "Which canoe has the longest hull?\ten\tSELECT canoe_label FROM canoe ORDER BY hull_length "
                         "DESC LIMIT 1\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
