// A value the ask writes without quotation marks is still the value written.
// Where the column keeps it in that letter case and in another one too
// ("Hand" and "hand"), matching it without regard to case counts or lists the
// rows of both, which the data keeps apart: the ask is declined. A value the
// column keeps in one letter case only is answered as before.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<const char*>& quilt_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE quilts (quilt_id INTEGER PRIMARY KEY, quilt_title TEXT, stitch TEXT, panels INTEGER, "
      "guild_town TEXT)",
      "INSERT INTO quilts VALUES (1, 'Lantern Row', 'Hand', 12, 'Harwick'), (2, 'Salt Meadow', 'hand', 9, "
      "'harwick'), (3, 'Copper Kite', 'Machine', 16, 'Oldmere'), (4, 'Night Orchard', 'Hand', 20, 'Harwick'), "
      "(5, 'Drift Lines', 'Machine', 8, 'Oldmere'), (6, 'Thistle Crown', 'Hybrid', 14, 'Penbury')"};
  return statements;
}

const std::vector<OwnDatabase>& unquoted_value_quilt_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"quilting",
       quilt_statements(),
       "how many quilts have stitch Machine\ten\tSELECT COUNT(*) FROM quilts WHERE stitch = 'Machine'\n"
       "show the titles of Oldmere quilts\ten\tSELECT quilt_title FROM quilts WHERE guild_town = 'Oldmere'\n"},
  };
  return databases;
}

class UnquotedValueOfSeveralLetterCasesAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(UnquotedValueOfSeveralLetterCasesAsks, unquoted_value_quilt_databases())

TEST_F(UnquotedValueOfSeveralLetterCasesAsks, NoAskIsClaimedWrong) {
  const OwnDatabase asks{"quilting", quilt_statements(),
                         "how many quilts are from Harwick\ten\tSELECT COUNT(*) FROM quilts WHERE guild_town = "
                         "'Harwick'\n"
                         "count the quilts whose stitch is Hand\ten\tSELECT COUNT(*) FROM quilts WHERE stitch = "
                         "'Hand'\n"
                         "list the titles of quilts from Harwick\ten\tSELECT quilt_title FROM quilts WHERE "
                         "guild_town = 'Harwick'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
