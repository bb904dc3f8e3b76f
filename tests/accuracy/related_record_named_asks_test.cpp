// A value of the records another table refers to, asked of a record named
// by its name ("the street of the member with surname Arlen"): the join
// lists the referred row once per record so named, which is the record the
// ask is about, and the answer is claimed. Related rows picked by anything
// else than their name (a grade many members share) still repeat the
// referred rows, and such an answer stays declined with the reason named.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& named_member_databases() {
  static const std::vector<OwnDatabase> databases = {
      // members of a club and the dwellings they live in; two share one
      {"club_dwellings",
       {"CREATE TABLE dwellings (dwelling_id INTEGER PRIMARY KEY, street TEXT, city TEXT, country TEXT)",
        "INSERT INTO dwellings VALUES (1, 'Elm Row', 'Fenby', 'Norland'), (2, 'Mill Lane', 'Garth', 'Westmark'), "
        "(3, 'Quay Walk', 'Fenby', 'Norland')",
        "CREATE TABLE members (member_id INTEGER PRIMARY KEY, forename TEXT, surname TEXT, grade TEXT, dwelling_id "
        "INTEGER REFERENCES dwellings(dwelling_id))",
        "INSERT INTO members VALUES (1, 'Ada', 'Moss', 'Gold', 1), (2, 'Ben', 'Moss', 'Gold', 1), (3, 'Cleo', "
        "'Vance', 'Silver', 2), (4, 'Dov', 'Arlen', 'Gold', 3)"},
       "What is the street of the member with forename Dov and surname Arlen?\ten\tSELECT d.street FROM dwellings d "
       "JOIN members m ON m.dwelling_id = d.dwelling_id WHERE m.forename = 'Dov' AND m.surname = 'Arlen'\n"
       "Give the city of the member with forename Ada and surname Moss.\ten\tSELECT d.city FROM dwellings d JOIN "
       "members m ON m.dwelling_id = d.dwelling_id WHERE m.forename = 'Ada' AND m.surname = 'Moss'\n"
       // two members so named, at one dwelling: its street once for each
       "What is the street of the member with surname Moss?\ten\tSELECT d.street FROM dwellings d JOIN members m ON "
       "m.dwelling_id = d.dwelling_id WHERE m.surname = 'Moss'\n"},
  };
  return databases;
}

class RelatedRecordNamedAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RelatedRecordNamedAsks, named_member_databases())

TEST_F(RelatedRecordNamedAsks, RelatedRowsPickedByAnotherValueStayDeclined) {
  const std::vector<DeclinedAsk> asks = {
      // three members hold the grade, two of them at one dwelling
      {0, "What is the street of the member with grade Gold?", "en", "records repeated per related row"},
      {0, "Tell me the city of the members with grade Gold.", "en", "records repeated per related row"},
  };
  EXPECT_EQ(own_database::claimed_among(named_member_databases(), asks, dir_), "");
}

}  // namespace
