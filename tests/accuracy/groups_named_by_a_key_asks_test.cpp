// "each expedition code" of porters keeping an expedition_code, the
// expeditions' own key: the groups are the porters' codes, read off the
// porters' column. Read as the expeditions the key refers to, the statement
// joined the expeditions and left out the porters whose code no expedition
// has, so their group was missing. "each expedition" still groups through
// the expeditions. A database of the tests' own, scored against hand-written
// SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<const char*>& porter_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE expedition (expedition_code VARCHAR(8) PRIMARY KEY, expedition_name TEXT, summit TEXT)",
      // No declared reference, so that a porter may keep a code no
      // expedition has: the key is known by its spelling, the expeditions'.
      "CREATE TABLE porter (porter_id INTEGER PRIMARY KEY, porter_name TEXT, loads INTEGER, expedition_code "
      "VARCHAR(8))",
      "INSERT INTO expedition VALUES ('K7', 'Glacier Push', 'Kala Peak'), ('M2', 'Ridge Line', 'Mira Dome'), ('S5', "
      "'Late Window', 'Sora Spire')",
      // The fourth porter's code is no expedition's.
      "INSERT INTO porter VALUES (1, 'Ang', 4, 'K7'), (2, 'Bim', 2, 'K7'), (3, 'Chet', 3, 'M2'), (4, 'Dawa', 1, "
      "'Q9'), (5, 'Emi', 6, 'M2')"};
  return statements;
}

const std::vector<OwnDatabase>& porter_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"porters", porter_statements(),
       "Show the average loads of porters in each expedition code\ten\tSELECT expedition_code, avg(loads) FROM "
       "porter GROUP BY expedition_code\n"
       "how many porters are there for each expedition code\ten\tSELECT expedition_code, count(*) FROM porter "
       "GROUP BY expedition_code\n"
       "Show the average loads of porters for each expedition\ten\tSELECT T1.expedition_name, avg(T2.loads) FROM "
       "expedition AS T1 JOIN porter AS T2 ON T1.expedition_code = T2.expedition_code GROUP BY "
       "T1.expedition_code\n"},
  };
  return databases;
}

class GroupsNamedByAKeyAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(GroupsNamedByAKeyAsks, porter_databases())

// The key said first, beside a column only the expeditions keep, still
// names the expeditions.
TEST_F(GroupsNamedByAKeyAsks, TheKeySaidFirstIsNotClaimedWrong) {
  const OwnDatabase asks{"porters", porter_statements(),
                         "show the expedition code and expedition name of porters\ten\tSELECT T1.expedition_code, "
                         "T2.expedition_name FROM porter AS T1 JOIN expedition AS T2 ON T1.expedition_code = "
                         "T2.expedition_code\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
