// "Which boilers were installed after 1990 and have status idle": the verb of
// having joined to the question's own verb has no subject of its own, and
// the tagger may give it the base form of a command. It says more of the
// records asked about, so both conditions hold at once; split off as a
// request of its own it answered the second condition alone (every idle
// boiler). Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

// Boilers of a plant; 'B-7' is the one idle boiler installed after 1990,
// 'B-2' the one installed before it.
const std::vector<OwnDatabase>& boiler_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"boiler_house",
       {"CREATE TABLE Boiler (boiler_no INTEGER PRIMARY KEY, tag TEXT, status TEXT, installed_year INTEGER, "
        "output_kw INTEGER)",
        "INSERT INTO Boiler VALUES (1, 'B-7', 'idle', 2004, 120), (2, 'B-2', 'idle', 1978, 90), "
        "(3, 'B-4', 'firing', 2011, 150), (4, 'B-9', 'firing', 1985, 60), (5, 'B-1', 'idle', 1990, 75)"},
       "Which boilers were installed after 1990 and have status idle\ten\tSELECT tag FROM Boiler WHERE "
       "installed_year > 1990 AND status = 'idle'\n"
       "Which boilers were installed before 1990 and have the status idle?\ten\tSELECT tag FROM Boiler WHERE "
       "installed_year < 1990 AND status = 'idle'\n"},
  };
  return databases;
}

class VerbOfHavingAfterACondition : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(VerbOfHavingAfterACondition, boiler_databases())

}  // namespace
