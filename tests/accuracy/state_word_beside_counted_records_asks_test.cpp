// A word of a yes/no column said with the noun of the records counted or
// listed ("pro runners" of a column Is_Pro, "corredores pro", "member
// patrons"): it tells the state of the records, so neither the column's two
// values counted, nor one count per state, nor the one state shown answers
// how many there are or which. Such asks are answered with the column held
// true, or declined; the state said after a copula ("runners that are pro")
// is answered. A database of the tests' own, scored against
// hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& state_word_databases() {
  static const std::vector<OwnDatabase> databases = {
      // runners of a track, three of five not pro: the two values of the
      // flag and the runners who are pro differ in number
      {"velodrome",
       {"CREATE TABLE runner (runner_id INTEGER PRIMARY KEY, runner_name TEXT, Is_Pro TEXT, Team TEXT, Age INTEGER)",
        "INSERT INTO runner VALUES (1, 'Ines Varga', 'F', 'Kestrel', 24), (2, 'Tom Abara', 'T', 'Kestrel', 31), "
        "(3, 'Lea Moss', 'F', 'Falcon', 19), (4, 'Ravi Sen', 'F', NULL, 42), (5, 'Juno Hart', 'T', 'Falcon', 28)"},
       "How many runners are pro?\ten\tSELECT count(*) FROM runner WHERE Is_Pro = 'T'\n"
       "Count the runners by team.\ten\tSELECT Team, count(*) FROM runner GROUP BY Team\n"},
      // patrons of a reading room, two of five members
      {"reading_room",
       {"CREATE TABLE patrons (patron_id INTEGER PRIMARY KEY, Name TEXT, Town TEXT, Member TEXT)",
        "INSERT INTO patrons VALUES (1, 'Ada Quist', 'Ely', 'Y'), (2, 'Bo Rund', 'Ely', 'N'), (3, 'Cy Tamm', 'Wem', "
        "'Y'), (4, 'Di Ostr', 'Wem', 'N'), (5, 'Ed Vahl', 'Ely', 'N')"},
       "Which patrons are members?\ten\tSELECT Name FROM patrons WHERE Member = 'Y'\n"},
  };
  return databases;
}

class StateWordBesideCountedRecordsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(StateWordBesideCountedRecordsAsks, state_word_databases())

TEST_F(StateWordBesideCountedRecordsAsks, NoCountOfTheStatesIsClaimed) {
  const OwnDatabase asks{
      "velodrome",
      state_word_databases().front().statements,
      // COUNT(DISTINCT Is_Pro) gave 2, the values T and F
      "How many pro runners are there?\ten\tSELECT count(*) FROM runner WHERE Is_Pro = 'T'\n"
      // one count per state gave 3 and 2
      "Count the pro runners.\ten\tSELECT count(*) FROM runner WHERE Is_Pro = 'T'\n"
      "¿Cuántos corredores pro hay?\tes\tSELECT count(*) FROM runner WHERE Is_Pro = 'T'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

TEST_F(StateWordBesideCountedRecordsAsks, NoStateShownForTheRecordsListed) {
  const OwnDatabase asks{"reading_room", state_word_databases().back().statements,
                         // DISTINCT Member WHERE Member = 'Y' gave one row, Y
                         "List the member patrons.\ten\tSELECT Name FROM patrons WHERE Member = 'Y'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
