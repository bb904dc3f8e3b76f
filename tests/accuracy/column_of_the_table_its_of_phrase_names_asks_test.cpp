// "list the volunteers and the names of their crews": the term's own
// of-phrase names the crews, so "names" is the crews' column of names, not
// the volunteers' own names already in the sentence. "the year of the refits
// of boats": of two tables the of-phrase names that both have the column, the
// first one written owns it; the later one only leads to it.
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
      {"boat_refits",
       {"CREATE TABLE Yard (yard_id INTEGER PRIMARY KEY, name TEXT, town TEXT)",
        "CREATE TABLE Boat (boat_id INTEGER PRIMARY KEY, name TEXT, year INTEGER, yard_id INTEGER REFERENCES "
        "Yard(yard_id))",
        "CREATE TABLE Refit (boat_id INTEGER REFERENCES Boat(boat_id), year INTEGER, status TEXT, cost INTEGER)",
        "INSERT INTO Yard VALUES (1, 'Quayside', 'Portwick'), (2, 'Saltmarsh', 'Elby')",
        "INSERT INTO Boat VALUES (1, 'Gull', 1961, 1), (2, 'Tern', 1974, 2), (3, 'Skua', 1988, 1), (4, 'Petrel', "
        "2001, 2)",
        "INSERT INTO Refit VALUES (1, 1990, 'done', 4000), (1, 2012, 'done', 9000), (3, 2020, 'planned', 12000), "
        "(2, 2005, 'done', 3000), (4, 2023, 'begun', 7000)"},
       // The boats come before the refits among the tables, and their year
       // was taken for the refits' own.
       "show the year and status of the refits of boats in the Quayside yard\ten\tSELECT T1.year, T1.status FROM "
       "Refit AS T1 JOIN Boat AS T2 ON T1.boat_id = T2.boat_id JOIN Yard AS T3 ON T2.yard_id = T3.yard_id WHERE "
       "T3.name = 'Quayside'\n"
       "list the year of the refits of boats in Saltmarsh\ten\tSELECT T1.year FROM Refit AS T1 JOIN Boat AS T2 ON "
       "T1.boat_id = T2.boat_id JOIN Yard AS T3 ON T2.yard_id = T3.yard_id WHERE T3.name = 'Saltmarsh'\n"
       "what are the years of the refits of the boats of the Saltmarsh yard\ten\tSELECT T1.year FROM Refit AS T1 "
       "JOIN Boat AS T2 ON T1.boat_id = T2.boat_id JOIN Yard AS T3 ON T2.yard_id = T3.yard_id WHERE T3.name = "
       "'Saltmarsh'\n"
       "the year of refits of boats named Gull\ten\tSELECT T1.year FROM Refit AS T1 JOIN Boat AS T2 ON T1.boat_id = "
       "T2.boat_id WHERE T2.name = 'Gull'\n"
       // The first table named has the column: its own, not the later one's.
       "show the year of the boats of yards in Elby\ten\tSELECT T1.year FROM Boat AS T1 JOIN Yard AS T2 ON "
       "T1.yard_id = T2.yard_id WHERE T2.town = 'Elby'\n"
       "show the names of the boats of the Quayside yard\ten\tSELECT T1.name FROM Boat AS T1 JOIN Yard AS T2 ON "
       "T1.yard_id = T2.yard_id WHERE T2.name = 'Quayside'\n"},
  };
  return databases;
}

class ColumnOfTheTableItsOfPhraseNamesAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnOfTheTableItsOfPhraseNamesAsks, crew_databases())

}  // namespace
