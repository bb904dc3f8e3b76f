// "all vases made after the year 1990" over a table named for vases read as
// a year greater than the vase's own key (the phrase of the records taken
// for the key) or greater than 1990: every row passes the first, and the
// whole table was claimed. A key only tells records apart; no value of a
// record is more or less than it, so such a statement is declined with the
// comparison named. The plain comparison with the year is still answered.
// Scored against hand-written SQL on SQLite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& vase_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"glaze_guild",
       {"CREATE TABLE vase_club (vase_club_id INT, Year INT, Maker_or_Glazer TEXT, Vase_Title TEXT, Gallery TEXT, "
        "PRIMARY KEY (vase_club_id))",
        "CREATE TABLE film (film_id INT, Title TEXT, Year INT, Director TEXT, PRIMARY KEY (film_id))",
        "INSERT INTO vase_club VALUES (1, 1988, 'Ines Olde', 'Blue Jar', 'North Hall'), (2, 1991, 'Wen Pratt', "
        "'Salt Bowl', 'North Hall'), (3, 1993, 'Ines Olde', 'Ash Vase', 'Quay Room'), (4, 1985, 'Rafe Tull', "
        "'Moss Cup', 'Quay Room'), (5, 1990, 'Wen Pratt', 'Ember Dish', 'North Hall')",
        "INSERT INTO film VALUES (1, 'Low Tide', 1992, 'Ola Berg'), (2, 'Red Fern', 1987, 'Sami Kay')"},
       "What are the vase titles with a year after 1990?\ten\tSELECT Vase_Title FROM vase_club WHERE Year > 1990\n"},
  };
  return databases;
}

class ColumnOrderedAgainstItsKey : public own_database::AskSuite {};

TEST_F(ColumnOrderedAgainstItsKey, AValueComparedWithItsRecordsKeyIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "show the titles, and makers or glazers for all vases made after the year 1990.", "en",
       "compared with the key vase_club_id"},
      {0, "list the titles and makers or glazers of all vases made after the year 1990", "en",
       "compared with the key vase_club_id"},
  };
  EXPECT_EQ(own_database::claimed_among(vase_databases(), asks, dir_), "");
  std::string absent;
  EXPECT_EQ(own_database::failures_on(own_database::Server::Sqlite, vase_databases(), dir_, absent), "");
}

}  // namespace
