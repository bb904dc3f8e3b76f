// Gardens keep the year they opened; their plot bookings are kept in a table
// of their own. "How many plots were booked at Elm Row in 2021" says the
// year of the bookings, though words stand between the verb and the year:
// the garden's opening year compared with it, and the bookings read only as
// being there, answer another question. The ask is declined, naming the
// verb, wherever in its clause the year comes. A verb of the opening itself
// still places the gardens in their opening year, and the kept number of
// plots still answers for one garden, on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& garden_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"allotment_gardens",
       {"CREATE TABLE garden (garden_id INTEGER PRIMARY KEY, garden_name TEXT, num_plots INTEGER, opened_year "
        "INTEGER)",
        "CREATE TABLE plot_booking (booking_id INTEGER PRIMARY KEY, garden_id INTEGER REFERENCES garden(garden_id), "
        "plot_count INTEGER, season INTEGER)",
        "INSERT INTO garden VALUES (1, 'Elm Row', 24, 2019), (2, 'Brook End', 16, 2021), (3, 'Hilltop', 30, 2015)",
        "INSERT INTO plot_booking VALUES (1, 1, 2, 2021), (2, 1, 1, 2022), (3, 2, 3, 2021), (4, 3, 2, 2019), "
        "(5, 3, 1, 2021)"},
       "How many gardens were opened after 2016?\ten\tSELECT count(*) FROM garden WHERE opened_year > 2016\n"
       "How many plots does the Hilltop garden have?\ten\tSELECT num_plots FROM garden WHERE garden_name = "
       "'Hilltop'\n"},
  };
  return databases;
}

class YearLaterInTheVerbsClauseAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(YearLaterInTheVerbsClauseAsks, garden_databases())

TEST_F(YearLaterInTheVerbsClauseAsks, AnOpeningYearIsNoYearOfWhatAnotherVerbTells) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many plots were booked at the Elm Row garden in 2021?", "en", "booked"},
      {0, "What number of plots got booked at Hilltop during 2019?", "en", "booked"},
  };
  EXPECT_EQ(own_database::claimed_among(garden_databases(), asks, dir_), "");
}

}  // namespace
