// "Who owns the boat Skua?", "who manages the Rovers?": a question of who
// opened by a verb whose doer a table is named for (an owner, a manager)
// asks for that doer of the records after the verb, as "who is the boat
// Skua's owner?" does, on SQLite, PostgreSQL and MariaDB; so does one of
// "a boat". A verb no table names the doer of stays as it was read, and
// declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& doer_question_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"boatyard",
       {"CREATE TABLE owner (owner_id INTEGER PRIMARY KEY, owner_name TEXT, town TEXT)",
        "CREATE TABLE boat (boat_id INTEGER PRIMARY KEY, boat_name TEXT, length_m REAL, owner_id INTEGER REFERENCES "
        "owner(owner_id))",
        "CREATE TABLE manager (manager_id INTEGER PRIMARY KEY, manager_name TEXT)",
        "CREATE TABLE team (team_id INTEGER PRIMARY KEY, team_name TEXT, manager_id INTEGER REFERENCES "
        "manager(manager_id))",
        "INSERT INTO owner VALUES (1, 'Ida Lind', 'Rye'), (2, 'Bo Hale', 'Deal'), (3, 'Cai Moor', 'Rye')",
        "INSERT INTO boat VALUES (1, 'Skua', 7.5, 1), (2, 'Tern', 5.0, 2), (3, 'Auk', 9.2, 1), (4, 'Eider', 6.1, 3)",
        "INSERT INTO manager VALUES (1, 'Nell Price'), (2, 'Otto Vane')",
        "INSERT INTO team VALUES (1, 'Rovers', 2), (2, 'Wanderers', 1)"},
       "Who owns the boat Skua?\ten\tSELECT T2.owner_name FROM boat AS T1 JOIN owner AS T2 ON T1.owner_id = "
       "T2.owner_id WHERE T1.boat_name = 'Skua'\n"
       "Who manages the team Rovers?\ten\tSELECT T2.manager_name FROM team AS T1 JOIN manager AS T2 ON "
       "T1.manager_id = T2.manager_id WHERE T1.team_name = 'Rovers'\n"},
  };
  return databases;
}

class DoerQuestionAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(DoerQuestionAsks, doer_question_databases())

TEST_F(DoerQuestionAsks, AVerbNoTableNamesTheDoerOfIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Who sails the boat Skua?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(doer_question_databases(), asks, dir_), "");
}

// "Who owns a boat ...": after an indefinite article the verb asks for the
// doer as well; the boats themselves are no answer to it.
TEST_F(DoerQuestionAsks, TheDoerIsAskedBeforeAnIndefiniteArticle) {
  const OwnDatabase asks = {
      doer_question_databases()[0].name, doer_question_databases()[0].statements,
      "Who owns a boat longer than 9 metres?\ten\tSELECT T2.owner_name FROM boat AS T1 JOIN owner AS T2 ON "
      "T1.owner_id = T2.owner_id WHERE T1.length_m > 9\n"
      "Who manages a team?\ten\tSELECT T2.manager_name FROM team AS T1 JOIN manager AS T2 ON T1.manager_id = "
      "T2.manager_id\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
