// "the volunteer guides": a noun said right before the noun of the records
// names the state a yes/no column of theirs keeps (is_volunteer, Y or N),
// as an adjective would, alone or beside another condition. Answered on
// SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& state_said_guide_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"walking_tours",
       {"CREATE TABLE tbl_guide (guide_id INTEGER PRIMARY KEY, guide_nm VARCHAR(30), is_volunteer VARCHAR(1), "
        "tours_led INTEGER)",
        "INSERT INTO tbl_guide VALUES (1, 'Odile Brun', 'Y', 14), (2, 'Kemal Aras', 'N', 40), (3, 'Signe Moe', 'Y', "
        "3), (4, 'Teo Riva', 'N', 22), (5, 'Ada Lusk', 'Y', 9)"},
       "list the volunteer guides\ten\tSELECT guide_nm FROM tbl_guide WHERE is_volunteer = 'Y'\n"
       "Which volunteer guides led more than 5 tours?\ten\tSELECT guide_nm FROM tbl_guide WHERE is_volunteer = 'Y' "
       "AND tours_led > 5\n"},
  };
  return databases;
}

class StateSaidByANounBeforeTheRecordsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(StateSaidByANounBeforeTheRecordsAsks, state_said_guide_databases())

}  // namespace
