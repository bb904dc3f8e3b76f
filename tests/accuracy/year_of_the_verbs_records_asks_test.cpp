// "Which agents of the night team were hired after 2015?": the verb names
// a measure ("hired": the hire, the start) that two of the joined records
// keep, the team a start hour and the agents a hire year. A year placed in
// time is no hour of the day, so the agents' column of years takes it, and
// the ask is answered on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& call_centre_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"call_centre",
       {"CREATE TABLE ref_team (team_cd VARCHAR(4) PRIMARY KEY, team_desc VARCHAR(20), start_hr INTEGER)",
        "CREATE TABLE tbl_agents (agent_no INTEGER PRIMARY KEY, agent_fname VARCHAR(20), team_cd VARCHAR(4) REFERENCES "
        "ref_team(team_cd), hire_yr INTEGER)",
        "INSERT INTO ref_team VALUES ('N', 'Night', 22), ('M', 'Morning', 6), ('A', 'Afternoon', 14)",
        "INSERT INTO tbl_agents VALUES (1, 'Wren', 'N', 2013), (2, 'Joss', 'N', 2019), (3, 'Pia', 'M', 2021), "
        "(4, 'Ivo', 'N', 2017), (5, 'Lale', 'A', 2012), (6, 'Cato', 'M', 2010)"},
       "Which agents of the night team were hired after 2015?\ten\tSELECT T1.agent_fname FROM tbl_agents AS T1 JOIN "
       "ref_team AS T2 ON T1.team_cd = T2.team_cd WHERE T2.team_desc = 'Night' AND T1.hire_yr > 2015\n"},
  };
  return databases;
}

class YearOfTheVerbsRecordsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(YearOfTheVerbsRecordsAsks, call_centre_databases())

}  // namespace
