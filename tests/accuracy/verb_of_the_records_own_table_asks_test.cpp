// A participle after a measure ("the kilos caught", "the tonnes harvested")
// whose verb is what the measure's own table is named for (catch, harvest)
// says what those records are: it keeps no other records, and the statement
// that totals the measure of the period's records answers the ask.
// Databases of the tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& own_verb_databases() {
  static const std::vector<OwnDatabase> databases = {
      // an irregular past: "caught" of "catch"
      {"fishery",
       {"CREATE TABLE catch (catch_id INTEGER PRIMARY KEY, boat TEXT, season INTEGER, kilos REAL)",
        "INSERT INTO catch VALUES (1, 'Gull', 2021, 420.5), (2, 'Skua', 2021, 310.0), (3, 'Gull', 2022, 515.0), "
        "(4, 'Tern', 2022, 280.0), (5, 'Skua', 2023, 390.5)"},
       "What were the total kilos caught in season 2022?\ten\tSELECT sum(kilos) FROM catch WHERE season = 2022\n"
       "Give the total of kilos caught in season 2021.\ten\tSELECT sum(kilos) FROM catch WHERE season = 2021\n"},
      {"growers",
       {"CREATE TABLE Harvest (HarvestId INTEGER PRIMARY KEY, Grower TEXT, Season INTEGER, Tonnes REAL)",
        "INSERT INTO Harvest VALUES (1, 'Amos', 2021, 12.5), (2, 'Bree', 2021, 8.0), (3, 'Amos', 2022, 15.0), (4, "
        "'Cole', 2022, 6.5)"},
       "What were the total tonnes harvested in season 2022?\ten\tSELECT sum(Tonnes) FROM Harvest WHERE Season = "
       "2022\n"
       "What is the average tonnes harvested per season?\ten\tSELECT Season, avg(Tonnes) FROM Harvest GROUP BY "
       "Season\n"},
  };
  return databases;
}

class VerbOfTheRecordsOwnTableAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(VerbOfTheRecordsOwnTableAsks, own_verb_databases())

}  // namespace
