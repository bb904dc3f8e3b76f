// Words the reader takes for one thing are not read again as another, and
// the numbers of an ask are read from what the statement compares:
// - a keyword with its article ("the count") is the keyword, not a stored
//   value written alike in lower case ('The Count' of a crew);
// - a word naming a table in the ask's language ("cometas") names the
//   table, not a stored value of it that language writes alike;
// - a number with a fraction ("8.5", "10.0") is no year nor day: one no
//   condition compares leaves it unread, and one the statement writes
//   without the zeros that end its fraction ("8.0" as 8) is read;
// - the 1 the composer writes itself in a search for related rows
//   ("EXISTS ( SELECT 1 FROM") reads no "1" of the ask;
// - "the value of each crew" asks for a worth, which is no record noun
//   when no column of the crews is named so ("the insured value" is).
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const char* const kRegattas =
    "CREATE TABLE regattas (regatta_id INTEGER PRIMARY KEY, regatta_name TEXT, held_year INTEGER)";
const char* const kCrews =
    "CREATE TABLE crews (crew_id INTEGER PRIMARY KEY, regatta_id INTEGER REFERENCES regattas(regatta_id), "
    "crew_name TEXT, finish_place INTEGER, race_points REAL)";
const char* const kHeats =
    "CREATE TABLE heats (heat_id INTEGER PRIMARY KEY, regatta_id INTEGER REFERENCES regattas(regatta_id), "
    "heat_day TEXT)";
const char* const kRegattaRows =
    "INSERT INTO regattas VALUES (1, 'Dune Cup', 2021), (2, 'Cape Trophy', 2022), (3, 'Bay Race', 2023)";
const char* const kCrewRows =
    "INSERT INTO crews VALUES (1, 1, 'Heron', 1, 10.0), (2, 1, 'The Count', 2, 8.5), (3, 1, 'Gale', 3, 6.0), "
    "(4, 2, 'Heron', 2, 8.5), (5, 2, 'Gale', 1, 10.0), (6, 3, 'The Count', 1, 10.0)";
const char* const kHeatRows =
    "INSERT INTO heats VALUES (1, 1, '2021-05-01'), (2, 1, '2021-05-02'), (3, 2, '2022-06-01'), "
    "(4, 3, '2023-07-01'), (5, 3, '2023-07-02'), (6, 3, '2023-07-03')";

const std::vector<OwnDatabase>& words_read_once_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"regatta_log",
       {kRegattas, kCrews, kHeats, kRegattaRows, kCrewRows, kHeatRows},
       "How many heats did each regatta have? Give the regatta name and the count.\ten\tSELECT T1.regatta_name, "
       "count(*) FROM regattas AS T1 JOIN heats AS T2 ON T1.regatta_id = T2.regatta_id GROUP BY T1.regatta_id\n"
       "Show the count of heats for each regatta.\ten\tSELECT T1.regatta_name, count(*) FROM regattas AS T1 "
       "JOIN heats AS T2 ON T1.regatta_id = T2.regatta_id GROUP BY T1.regatta_id\n"
       "Give the count of regattas.\ten\tSELECT count(*) FROM regattas\n"
       "Which crews have race points above 8.0?\ten\tSELECT crew_name FROM crews WHERE race_points > 8.0\n"
       "Which crews have race points of 8.50?\ten\tSELECT crew_name FROM crews WHERE race_points = 8.5\n"
       "Which crew got finish place 1 in the regatta Dune Cup?\ten\tSELECT T1.crew_name FROM crews AS T1 JOIN "
       "regattas AS T2 ON T1.regatta_id = T2.regatta_id WHERE T1.finish_place = 1 AND T2.regatta_name = "
       "'Dune Cup'\n"},
      {"meadow_kites",
       {"CREATE TABLE kites (kite_id INTEGER PRIMARY KEY, design TEXT, wingspan_cm INTEGER)",
        "INSERT INTO kites VALUES (1, 'Comet', 120), (2, 'Swift', 90), (3, 'Heron', 150)"},
       "¿Cuántas cometas hay?\tes\tSELECT count(*) FROM kites\n"
       "Lista las cometas.\tes\tSELECT design FROM kites\n"},
  };
  return databases;
}

class WordsReadOnce : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(WordsReadOnce, words_read_once_databases())

// A number no condition compares is left unread, whether it has a fraction
// or is the 1 of the composer's search for related rows.
TEST_F(WordsReadOnce, ANumberNoConditionComparesIsDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"regatta_log", {kRegattas, kCrews, kHeats, kRegattaRows, kCrewRows, kHeatRows}, ""},
      {"harbour_races",
       {"CREATE TABLE boats (boat_id INTEGER PRIMARY KEY, boat_name TEXT, hull_length REAL)",
        "CREATE TABLE races (race_id INTEGER PRIMARY KEY, race_name TEXT)",
        "CREATE TABLE results (race_id INTEGER REFERENCES races(race_id), boat_id INTEGER REFERENCES "
        "boats(boat_id), finish_place INTEGER, race_points REAL)",
        "INSERT INTO boats VALUES (1, 'Heron', 8.5), (2, 'Tern', 10.0), (3, 'Star', 12.5), (4, 'Skua', 7.0)",
        "INSERT INTO races VALUES (1, 'Dune'), (2, 'Cape')",
        "INSERT INTO results VALUES (1, 1, 1, 10.0), (1, 2, 2, 8.5), (1, 3, 3, 6.0), (2, 3, 1, 10.0), "
        "(2, 4, 2, 8.5), (2, 1, 3, 6.0)"},
       ""},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "Which crews got 8.5?", "en", "8.5"},
      {0, "Which crews got 10.0 in the regatta Dune Cup?", "en", "10.0"},
      {1, "Which boats have 12.5?", "en", "12.5"},
      {1, "Which boats got 1 in the race Cape?", "en", "1"},
      {1, "Which boat got 1 in Cape?", "en", "1"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// "The value of each crew" asks for a worth no column of the crews keeps:
// declined, naming the word. Where a column is named so, its value answers.
TEST_F(WordsReadOnce, TheValueOfARecordIsNoRecordNoun) {
  const std::vector<OwnDatabase> databases = {
      {"regatta_log", {kRegattas, kCrews, kHeats, kRegattaRows, kCrewRows, kHeatRows}, ""},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "What is the value of each crew?", "en", "value"},
      {0, "Give the value of every regatta.", "en", "value"},
      {0, "¿Cuál es el valor de cada tripulación?", "es", "valor"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  const OwnDatabase fleet = {
      "harbour_fleet",
      {"CREATE TABLE boats (boat_id INTEGER PRIMARY KEY, boat_name TEXT, insured_value REAL)",
       "INSERT INTO boats VALUES (1, 'Heron', 12000), (2, 'Tern', 8000), (3, 'Skua', 15000)"},
      "Show the average insured value for all boats.\ten\tSELECT avg(insured_value) FROM boats\n"
      "What is the insured value of each boat?\ten\tSELECT boat_name, insured_value FROM boats\n"
      "What is the value of each boat?\ten\tSELECT boat_name, insured_value FROM boats\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(fleet, dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
}

}  // namespace
