// "The earliest year a quilt was made for each style" asks one earliest year
// a style; a statement that averages the years of each style and keeps the
// style whose average is the earliest answers which style, with an average
// no word asks for. It is declined by that word. The highest price of each
// style, read as the largest price of its quilts, is answered, and so are
// two extremes of one count said together, though another column's name
// (cabin_number) holds the count's head word. A
// superlative said of one group ("the sector with the highest ...") is not
// met by the extreme of every group.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& quilt_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"quilts",
       {"CREATE TABLE quilt (quilt_id INTEGER PRIMARY KEY, quilt_name TEXT, style TEXT, year_made INTEGER, "
        "price REAL)",
        "INSERT INTO quilt VALUES (1, 'Log Cabin Blue', 'log cabin', 1998, 420.0), (2, 'Star Burst', 'star', 2011, "
        "650.0), (3, 'Cabin Dusk', 'log cabin', 2016, 380.0), (4, 'Evening Star', 'star', 2003, 910.0), "
        "(5, 'Nine Patch Red', 'nine patch', 2020, 300.0), (6, 'Patchwork Sky', 'nine patch', 1987, 515.0)"},
       "What is the highest price for each style?\ten\tSELECT style, max(price) FROM quilt GROUP BY style\n"
       "What is the average price for each style?\ten\tSELECT style, avg(price) FROM quilt GROUP BY style\n"},
      {"firms",
       {"CREATE TABLE firm (firm_id INTEGER PRIMARY KEY, firm_name TEXT, sector TEXT, market_value REAL)",
        "INSERT INTO firm VALUES (1, 'Arvo', 'mining', 120.5), (2, 'Brisk', 'retail', 80.0), (3, 'Corvid', "
        "'mining', 95.0), (4, 'Dune', 'retail', 60.0), (5, 'Elm', 'shipping', 40.0), (6, 'Fjord', 'shipping', "
        "150.0)"},
       "For each sector, give the number of firms in the sector with the biggest total market value.\ten\tSELECT "
       "sector, count(*) FROM firm GROUP BY sector ORDER BY sum(market_value) DESC LIMIT 1\n"},
      {"firm_caps",
       {"CREATE TABLE firm (firm_id INTEGER PRIMARY KEY, firm_name TEXT, sector TEXT, market_cap REAL)",
        "INSERT INTO firm VALUES (1, 'Arvo', 'mining', 120.5), (2, 'Brisk', 'retail', 80.0), (3, 'Corvid', "
        "'mining', 95.0), (4, 'Dune', 'retail', 60.0), (5, 'Elm', 'shipping', 40.0), (6, 'Fjord', 'shipping', "
        "150.0)"},
       "How many firms are there in total?\ten\tSELECT count(*) FROM firm\n"},
      {"cabins",
       {"CREATE TABLE cabin (cabin_id INTEGER PRIMARY KEY, cabin_number TEXT, deck TEXT, berth_count INTEGER)",
        "INSERT INTO cabin VALUES (1, 'A-101', 'upper', 2), (2, 'A-102', 'upper', 4), (3, 'B-201', 'main', 3), "
        "(4, 'B-202', 'main', 6), (5, 'C-301', 'lower', 1), (6, 'B-203', 'main', 2)"},
       "Per deck, give the maximum and minimum number of berths.\ten\tSELECT deck, "
       "max(berth_count), min(berth_count) FROM cabin GROUP BY deck\n"},
  };
  return databases;
}

class ExtremeForEachGroupAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ExtremeForEachGroupAsks, quilt_databases())

TEST_F(ExtremeForEachGroupAsks, AnUnaskedAverageRankingTheGroupsIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What is the earliest year a quilt was made for each style?", "en", "average"},
  };
  EXPECT_EQ(own_database::claimed_among(quilt_databases(), asks, dir_), "");
}

// "the sector with the very highest total market value" picks one of the
// groups; the maximum of each group beside its count picks none of them.
TEST_F(ExtremeForEachGroupAsks, AGroupPickedByItsExtremeIsNoExtremeOfEachGroup) {
  const std::vector<DeclinedAsk> asks = {
      {1, "For each sector, what's the total number of firms for the sector with the very highest total market value?",
       "en", "highest"},
      // a total said of a column of numbers is its sum, though a count is
      // asked beside it (mining has the largest total, shipping the largest
      // single cap)
      {2, "For each sector, give the total number of firms for the sector that has the largest total market cap.", "en",
       "total"},
  };
  EXPECT_EQ(own_database::claimed_among(quilt_databases(), asks, dir_), "");
}

}  // namespace
