// "list the volunteers and the names of their crews": the term's own
// of-phrase names the crews, so "names" is the crews' column of names, not
// the volunteers' own names already in the sentence.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& crew_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"shore_volunteers",
       {"CREATE TABLE Crew (crew_id INTEGER PRIMARY KEY, crew_name TEXT, base TEXT)",
        "CREATE TABLE Volunteer (vol_id INTEGER PRIMARY KEY, Name TEXT, crew_id INTEGER REFERENCES Crew(crew_id), "
        "joined INTEGER)",
        "INSERT INTO Crew VALUES (1, 'Harbour Watch', 'Pier 4'), (2, 'Dune Patrol', 'North Beach'), (3, 'Reed Bed "
        "Team', 'Marsh Hut')",
        "INSERT INTO Volunteer VALUES (1, 'Ada Quist', 1, 2019), (2, 'Bo Renn', 2, 2021), (3, 'Cai Moss', 1, 2020), "
        "(4, 'Dee Lark', 3, 2018), (5, 'Eli Wren', NULL, 2022)"},
       "list the volunteers and the names of their crews\ten\tSELECT T1.Name, T2.crew_name FROM "
       "Volunteer AS T1 JOIN Crew AS T2 ON T1.crew_id = T2.crew_id\n"
       "list every volunteer and the name of his crew\ten\tSELECT T1.Name, T2.crew_name FROM "
       "Volunteer AS T1 JOIN Crew AS T2 ON T1.crew_id = T2.crew_id\n"},
  };
  return databases;
}

class ColumnOfTheTableItsOfPhraseNamesAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnOfTheTableItsOfPhraseNamesAsks, crew_databases())

}  // namespace
