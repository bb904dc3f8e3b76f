// "show the names of the riders whose age is 30": a number said of the
// records through a clause opened by "whose" is the value of the column the
// possessed noun names. "age 30" and comparisons ("whose age is above 30")
// were read so, but after a bare copula the number was left unread and the
// ask declined. Scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& whose_clause_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"stable_riders",
       {"CREATE TABLE riders (rider_id INTEGER PRIMARY KEY, rider_name TEXT, age INTEGER, weight REAL, stable TEXT)",
        "INSERT INTO riders VALUES (1, 'Ama', 30, 58.5, 'North'), (2, 'Bo', 41, 61.5, 'South'), "
        "(3, 'Cyd', 30, 64.0, 'South'), (4, 'Dee', 27, 61.5, 'North'), (5, 'Eli', 35, 70.0, 'East')"},
       "show the names of the riders whose age is 30\ten\tSELECT rider_name FROM riders WHERE age = 30\n"
       "give me the stables of riders whose weight is 61.5\ten\tSELECT stable FROM riders WHERE weight = 61.5\n"
       "What are the names of riders whose weight is 61.5?\ten\tSELECT rider_name FROM riders WHERE weight = 61.5\n"
       "Find the riders whose age is 35.\ten\tSELECT rider_name FROM riders WHERE age = 35\n"},
  };
  return databases;
}

class ValueGivenByAWhoseClauseAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueGivenByAWhoseClauseAsks, whose_clause_databases())

}  // namespace
