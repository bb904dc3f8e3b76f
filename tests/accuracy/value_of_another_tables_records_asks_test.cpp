// A value two tables store (the town a band comes from, the town a gig is
// held in) said as a word of the other table's noun ("Tavel gigs", "gigs in
// Tavel") tells which of those records are meant. Compared on a column of
// the records asked about, it answers another ask (the bands from Tavel), so
// the ask is declined with the value listed; said of the records' own noun,
// or asked of the other table alone, it is read on that table. Groups a verb
// places ("bands played in each city") are likewise the other table's, not
// a column of the records that the word also names. Scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& gig_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"gig_circuit",
       {"CREATE TABLE band (band_id INTEGER PRIMARY KEY, band_name TEXT, home_city TEXT)",
        "CREATE TABLE gig (gig_id INTEGER PRIMARY KEY, hall TEXT, city TEXT)",
        "CREATE TABLE plays (band_id INTEGER REFERENCES band(band_id), gig_id INTEGER REFERENCES gig(gig_id), "
        "PRIMARY KEY (band_id, gig_id))",
        "INSERT INTO band VALUES (1, 'Rust Owls', 'Tavel'), (2, 'Pale Wren', 'Osk'), (3, 'Dim Lanterns', 'Tavel'), "
        "(4, 'Cold Fjord', 'Osk')",
        "INSERT INTO gig VALUES (1, 'Corn Exchange', 'Tavel'), (2, 'Boat Shed', 'Osk'), (3, 'Glass House', 'Tavel')",
        "INSERT INTO plays VALUES (1, 2), (2, 1), (2, 3), (3, 2), (4, 1)"},
       "How many Tavel bands are there?\ten\tSELECT count(*) FROM band WHERE home_city = 'Tavel'\n"
       "List the Tavel gigs.\ten\tSELECT hall FROM gig WHERE city = 'Tavel'\n"
       "How many gigs are in Tavel?\ten\tSELECT count(*) FROM gig WHERE city = 'Tavel'\n"
       "How many bands are there in each city?\ten\tSELECT home_city, count(*) FROM band GROUP BY home_city\n"
       "How many gigs were held in each city?\ten\tSELECT city, count(*) FROM gig GROUP BY city\n"},
  };
  return databases;
}

class ValueOfAnotherTablesRecordsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueOfAnotherTablesRecordsAsks, gig_databases())

TEST_F(ValueOfAnotherTablesRecordsAsks, AValueOrGroupSaidOfAnotherTablesRecordsIsNotReadOnTheRecordsAskedAbout) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many bands played in Tavel gigs?", "en", "Tavel"},
      {0, "How many bands played in gigs in Tavel?", "en", "Tavel"},
      {0, "How many bands played in each city?", "en", "city"},
  };
  EXPECT_EQ(own_database::claimed_among(gig_databases(), asks, dir_), "");
}

}  // namespace
