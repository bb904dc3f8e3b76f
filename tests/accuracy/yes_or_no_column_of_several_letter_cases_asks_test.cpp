// A column of yes and no ("Y" and "N") typed by hand may keep the yes in two
// letter cases ("Y" and "y"). The state the ask says is read in any letter
// case and keeps the rows of both, where the value as the data writes it
// keeps one: the two readings count and list other rows, so the ask is
// declined. A column that keeps each state in one letter case is answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

#define ATELIER_TABLE \
  "CREATE TABLE atelier (atelier_id INTEGER PRIMARY KEY, atelier_name TEXT, looms INTEGER, is_open TEXT)"
// The third atelier's state, in the letter case of the test.
#define ATELIER_ROWS(third_state)                                                                              \
  "INSERT INTO atelier VALUES (1, 'Weft House', 4, 'Y'), (2, 'Tanner Loft', 2, 'N'), (3, 'Bobbin Yard', 6, '" \
  third_state "'), (4, 'Skein Mill', 3, 'Y'), (5, 'Heddle Barn', 5, 'N')"

const std::vector<OwnDatabase>& atelier_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"weaving_two_cases", {ATELIER_TABLE, ATELIER_ROWS("y")}, ""},
      {"weaving_one_case", {ATELIER_TABLE, ATELIER_ROWS("Y")},
       "how many ateliers are open\ten\tSELECT COUNT(*) FROM atelier WHERE is_open = 'Y'\n"
       "list the names of the open ateliers\ten\tSELECT atelier_name FROM atelier WHERE is_open = 'Y'\n"
       "What is the total number of looms in the open ateliers\ten\tSELECT SUM(looms) FROM atelier WHERE "
       "is_open = 'Y'\n"},
  };
  return databases;
}

class YesOrNoColumnOfSeveralLetterCasesAsks : public own_database::AskSuite {};

TEST_F(YesOrNoColumnOfSeveralLetterCasesAsks, AStateKeptInTwoLetterCasesIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "how many ateliers are open", "en", nullptr},
      {0, "list the names of the open ateliers", "en", nullptr},
      {0, "What is the total number of looms in the open ateliers", "en", nullptr},
  };
  EXPECT_EQ(own_database::claimed_among(atelier_databases(), asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED(YesOrNoColumnOfSeveralLetterCasesAsks,
                                std::vector<OwnDatabase>{atelier_databases()[1]})

}  // namespace
