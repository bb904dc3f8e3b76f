// What an ask shows, on small databases of the tests' own in three naming
// styles (plural snake_case with abbreviations, CamelCase with a prefix on
// every table and column, Spanish names): counts asked in other words than
// "how many", several named columns, several summaries of one column,
// different values and their count, orderings by a named column and limits.
// Each ask is scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB, and must be answered rightly and claimed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/log.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& shown_values_databases() {
  static const std::vector<OwnDatabase> databases = {
      // A table keyed by two columns with no name column of its own.
      {"transit",
       {"CREATE TABLE depots (depot_cd VARCHAR(10) PRIMARY KEY, depot_nm TEXT, city TEXT)",
        "CREATE TABLE trips (route_no INTEGER, trip_no INTEGER, orig_depot VARCHAR(10) REFERENCES depots(depot_cd), "
        "dest_depot VARCHAR(10) REFERENCES depots(depot_cd), PRIMARY KEY (route_no, trip_no))",
        "INSERT INTO depots VALUES ('NTH', 'North Yard', 'Hull'), ('STH', 'South Yard', 'Leeds'), "
        "('EST', 'East Yard', 'Hull')",
        "INSERT INTO trips VALUES (1, 1, 'NTH', 'STH'), (1, 2, 'STH', 'NTH'), (2, 1, 'EST', 'STH'), "
        "(2, 2, 'STH', 'EST'), (3, 1, 'NTH', 'EST')"},
       "how many trips do we have?\ten\tSELECT count(*) FROM trips\n"
       "return the number of trips.\ten\tSELECT count(*) FROM trips\n"
       "what is the total number of depots?\ten\tSELECT count(*) FROM depots\n"
       "what is the total count of depots?\ten\tSELECT count(*) FROM depots\n"},
      {"athletics",
       {"CREATE TABLE tblRunner (RunnerID INTEGER PRIMARY KEY, RunnerName TEXT, RunnerCountry TEXT, "
        "RunnerAge INTEGER, RunnerClub TEXT)",
        "INSERT INTO tblRunner VALUES (1, 'Ilse Brandt', 'Austria', 31, 'Falcons'), "
        "(2, 'Omar Sayed', 'Egypt', 24, 'Harriers'), (3, 'Lena Koch', 'Austria', 28, 'Falcons'), "
        "(4, 'Juan Pardo', 'Peru', 35, 'Condors'), (5, 'Mia Stone', 'Egypt', 22, 'Harriers')"},
       "what is the total number of runners?\ten\tSELECT count(*) FROM tblRunner\n"
       // several summaries of one column, listed before it
       "give the runners' average, minimum and maximum age.\ten\tSELECT avg(RunnerAge), "
       "min(RunnerAge), max(RunnerAge) FROM tblRunner\n"
       "what are the minimum and maximum ages of runners from Austria?\ten\tSELECT min(RunnerAge), "
       "max(RunnerAge) FROM tblRunner WHERE RunnerCountry = 'Austria'\n"
       "show the maximum and minimum values of the runner ages.\ten\tSELECT max(RunnerAge), min(RunnerAge) "
       "FROM tblRunner\n"
       // each value once, and counted once
       "what are the different clubs of the runners?\ten\tSELECT DISTINCT RunnerClub FROM tblRunner\n"
       "what are the distinct clubs of the runners whose country is Egypt?\ten\tSELECT DISTINCT RunnerClub "
       "FROM tblRunner "
       "WHERE RunnerCountry = 'Egypt'\n"
       "how many different countries are there?\ten\tSELECT count(DISTINCT RunnerCountry) FROM tblRunner\n"
       "count the number of distinct clubs.\ten\tSELECT count(DISTINCT RunnerClub) FROM tblRunner\n"},
      {"liga",
       {"CREATE TABLE jugadores (id INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT, edad INTEGER, puntos REAL)",
        "INSERT INTO jugadores VALUES (1, 'Rosa Vidal', 'Gijón', 41, 30.0), (2, 'Luis Cano', 'Lugo', 29, 25.5), "
        "(3, 'Eva Soto', 'Gijón', 52, 30.0), (4, 'Iker Mora', 'Lugo', 19, 12.0)"},
       "what is the average and maximum age of the players?\ten\tSELECT avg(edad), max(edad) FROM jugadores\n"
       "¿cuál es la edad media y máxima de los jugadores?\tes\tSELECT avg(edad), max(edad) FROM jugadores\n"
       "¿cuáles son los valores mínimo y máximo de las edades de los jugadores?\tes\tSELECT min(edad), max(edad) "
       "FROM jugadores\n"
       "how many players do we have?\ten\tSELECT count(*) FROM jugadores\n"
       "¿cuántas ciudades distintas hay?\tes\tSELECT count(DISTINCT ciudad) FROM jugadores\n"
       "how many different cities are there?\ten\tSELECT count(DISTINCT ciudad) FROM jugadores\n"},
      // Columns named like verbs, listed with others
      {"garage",
       {"CREATE TABLE vehicles (veh_id INTEGER PRIMARY KEY, make TEXT, model TEXT, model_year INTEGER, weight_kg REAL)",
        "INSERT INTO vehicles VALUES (1, 'Volvo', 'V70', 2004, 1500), (2, 'Fiat', 'Panda', 2011, 940), "
        "(3, 'Volvo', 'XC90', 2016, 2100), (4, 'Skoda', 'Octavia', 2016, 1300)"},
       "return the id, make, model and year of each vehicle\ten\tSELECT veh_id, make, model, model_year FROM vehicles\n"
       "how many different models are there?\ten\tSELECT count(DISTINCT model) FROM vehicles\n"},
  };
  return databases;
}

class ShownValues : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ShownValues, shown_values_databases())

// What to show of a sentence that was not answered is no answer either,
// though the tagger reads its lower-case imperative as a noun.
TEST_F(ShownValues, WhatToShowOfAnUnansweredSentenceIsDeclined) {
  const OwnDatabase db{
      "yards",
      {"CREATE TABLE builders (builder_id INTEGER PRIMARY KEY, builder_name TEXT, full_name TEXT, country TEXT)",
       "CREATE TABLE designs (design_id INTEGER PRIMARY KEY, builder INTEGER REFERENCES builders(builder_id), "
       "design TEXT)",
       "INSERT INTO builders VALUES (1, 'ab', 'Alpha Boats', 'Norway'), (2, 'cy', 'Cygnet Yachts', 'Chile')",
       "INSERT INTO designs VALUES (1, 1, 'Skiff'), (2, 1, 'Dory'), (3, 2, 'Ketch'), (4, 1, 'Sloop'), "
       "(5, 1, 'Yawl')"},
      "Which builders made designs in a graceful style? list builder name and the id.\ten\tSELECT b.builder_name, "
      "b.builder_id FROM builders b\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(db, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 1u);
  const auto outcome = score.asks.front().outcome();
  EXPECT_TRUE(outcome == own_database::aa::Outcome::DeclinedWrong || outcome == own_database::aa::Outcome::DeclinedRight)
      << own_database::aa::outcome_name(outcome) << ": " << score.asks.front().sql;
}

// "Show the team." after a question that was not answered is no request of
// its own: read alone it would list every team, claimed. Also when the
// question before read nothing of the schema but its table, in English and
// Spanish.
TEST_F(ShownValues, WhatToShowAfterADeclinedQuestionIsDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"fixtures",
       {"CREATE TABLE team (team_id INTEGER PRIMARY KEY, team_name TEXT, city TEXT, founded INTEGER)",
        "CREATE TABLE player (player_id INTEGER PRIMARY KEY, team_id INTEGER REFERENCES team(team_id), player_name "
        "TEXT, goals INTEGER)",
        "INSERT INTO team VALUES (1, 'Harbour FC', 'Leith', 1901), (2, 'Moor United', 'Hexham', 1920), "
        "(3, 'Vale Rovers', 'Ebbw', 1899)",
        "INSERT INTO player VALUES (1, 1, 'Ash', 12), (2, 1, 'Bo', 3), (3, 2, 'Cy', 7), (4, 3, 'Di', 9)"},
       ""},
      {"jornadas",
       {"CREATE TABLE equipos (id_equipo INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT)",
        "INSERT INTO equipos VALUES (1, 'Puerto FC', 'Gijón'), (2, 'Monte Unido', 'Lugo'), (3, 'Valle', 'Vigo')"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Which team has the most loyal fans? Show the team.", "en"},
      {0, "Which team won the most elegant trophy? Show the team.", "en"},
      {0, "Which squad has the most loyal supporters? Show the teams.", "en"},
      {1, "¿Qué equipo tiene los aficionados más fieles? Muestra el equipo.", "es"},
      {1, "¿Qué equipo ganó el trofeo más elegante? Muestra su ciudad.", "es"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// "..., and minimum oppose share across all districts": a column of several
// words whose first the tagger reads as a verb is one more field of the
// list, no request of its own answered alone with the list's last summary.
TEST_F(ShownValues, AFieldOfAListIsNoRequestOfItsOwn) {
  const std::vector<OwnDatabase> databases = {
      {"polls",
       {"CREATE TABLE district (district_id INTEGER PRIMARY KEY, district_name TEXT, vote_share REAL, "
        "turnout_rate REAL, oppose_share REAL)",
        "INSERT INTO district VALUES (1, 'North', 0.31, 0.62, 0.12), (2, 'South', 0.44, 0.55, 0.2), "
        "(3, 'East', 0.27, 0.71, 0.08)"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Return the maximum vote share, minimum turnout rate, and minimum oppose share across all districts?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
