// "every" asks for one answer per member as "each" does: "How many boats
// does every harbour have?", "for every harbour". Databases of the tests'
// own; scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& every_member_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"harbour_moorings",
       {"CREATE TABLE harbour (harbour_id INTEGER PRIMARY KEY, harbour_name TEXT)",
        "CREATE TABLE boat (boat_id INTEGER PRIMARY KEY, boat_name TEXT, harbour_id INTEGER REFERENCES "
        "harbour(harbour_id), length_m REAL)",
        "INSERT INTO harbour VALUES (1, 'Saltcombe'), (2, 'Wyke'), (3, 'Porlock')",
        "INSERT INTO boat VALUES (1, 'Tern', 1, 8.5), (2, 'Gannet', 1, 11.0), (3, 'Skua', 2, 6.2), (4, 'Puffin', 3, "
        "9.4), (5, 'Shag', 1, 7.1)"},
       "How many boats does every harbour have?\ten\tSELECT T1.harbour_name, count(*) FROM harbour AS T1 JOIN boat "
       "AS T2 ON T1.harbour_id = T2.harbour_id GROUP BY T1.harbour_id\n"
       "How many boats does each harbour have?\ten\tSELECT T1.harbour_name, count(*) FROM harbour AS T1 JOIN boat "
       "AS T2 ON T1.harbour_id = T2.harbour_id GROUP BY T1.harbour_id\n"
       "List every boat name.\ten\tSELECT boat_name FROM boat\n"},
  };
  return databases;
}

class EveryMemberAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(EveryMemberAsks, every_member_databases())

}  // namespace
