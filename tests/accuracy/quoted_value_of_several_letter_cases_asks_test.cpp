// A value the ask quotes is the value written, letter case and all. Where
// the column keeps it in that case and in another one too ("Sour" and
// "sour"), matching it without regard to case keeps the rows of both, which
// the quoted value does not ask for: the ask is declined. A quoted value
// the column keeps in one case only is answered as before.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& cellar_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"cellar",
       {"CREATE TABLE brews (brew_id INTEGER PRIMARY KEY, brew_title TEXT, brew_style TEXT, litres INTEGER)",
        "INSERT INTO brews VALUES (1, 'Cold Marsh', 'Sour', 40), (2, 'Plum Hollow', 'sour', 25), "
        "(3, 'Black Anvil', 'Stout', 60), (4, 'Quiet Tide', 'Sour', 35), (5, 'Ember Oak', 'Porter', 50)"},
       "which brews have brew style 'Stout'\ten\tSELECT brew_title FROM brews WHERE brew_style = 'Stout'\n"},
  };
  return databases;
}

class QuotedValueOfSeveralLetterCasesAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(QuotedValueOfSeveralLetterCasesAsks, cellar_databases())

TEST_F(QuotedValueOfSeveralLetterCasesAsks, NoAskIsClaimedWrong) {
  const OwnDatabase asks{cellar_databases().front().name, cellar_databases().front().statements,
                         "which brews have brew style 'Sour'\ten\tSELECT brew_title FROM brews WHERE brew_style = "
                         "'Sour'\n"
                         "List the brew titles and litres of brews with brew style \"Sour\".\ten\tSELECT "
                         "brew_title, litres FROM brews WHERE brew_style = 'Sour'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
