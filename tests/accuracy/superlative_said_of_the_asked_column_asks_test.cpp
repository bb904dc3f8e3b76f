// "the earliest build year of any loom": a superlative written right before
// the words of the column asked for is that column's own extreme. It does
// not pick the records by another measure its adjective could read (the
// date each loom was last oiled), whose top record then shows a build year
// that is no earliest one.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const OwnDatabase& loom_database() {
  static const OwnDatabase database = {
      "weaving_room",
      {"CREATE TABLE looms (loom_id INTEGER PRIMARY KEY, loom_label TEXT, build_year INTEGER, last_oiled_date DATE)",
       "INSERT INTO looms VALUES (1, 'North frame', 1998, '2024-03-02'), (2, 'Tall warp', 2011, '2023-11-19'), "
       "(3, 'Red shuttle', 2005, NULL), (4, 'Small tape', 2017, '2024-07-30'), (5, 'Old dobby', 1987, "
       "'2024-01-05')"},
      // the superlative before the column's words, the records named apart
      "what is the earliest build year of any loom\ten\tSELECT min(build_year) FROM looms\n"
      "what is the earliest build year of the looms\ten\tSELECT min(build_year) FROM looms\n"
      // a superlative that is the date column's own, and one said of the
      // records beside another column, still read as before
      "what is the earliest last oiled date\ten\tSELECT min(last_oiled_date) FROM looms\n"
      "give the label of the loom with the earliest build year\ten\tSELECT loom_label FROM looms ORDER BY "
      "build_year LIMIT 1\n"};
  return database;
}

class SuperlativeSaidOfTheAskedColumnAsks : public own_database::AskSuite {};

TEST_F(SuperlativeSaidOfTheAskedColumnAsks, NoAskIsClaimedWrong) {
  EXPECT_EQ(own_database::claimed_wrong_among(loom_database(), dir_), "");
}

}  // namespace
