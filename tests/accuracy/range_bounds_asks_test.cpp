// A range said by its two bounds however it is opened: "between 20 and 30",
// "from 20 to 30", "in the range of 20 and 30", "within the range 20 to 30",
// "en el rango de 20 a 30". Both bounds are kept, included; "from 20 to 30"
// is no choice between the two numbers.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& range_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"rowing_league",
       {"CREATE TABLE rower (rower_id INTEGER PRIMARY KEY, rower_name VARCHAR(20), age INTEGER, stroke_rate REAL)",
        "INSERT INTO rower VALUES (1, 'Ines', 19, 31.5), (2, 'Pavel', 34, 28.0), (3, 'Oona', 27, 33.0), (4, 'Lars', "
        "41, 26.5), (5, 'Mira', 23, 30.0), (6, 'Tove', 30, 29.5)"},
       "Show the rowers whose age is from 20 to 30.\ten\tSELECT rower_name, age FROM rower WHERE age >= 20 AND age "
       "<= 30\n"
       "Which rowers have an age in the range of 20 and 30?\ten\tSELECT rower_name, age FROM rower WHERE age >= 20 "
       "AND age <= 30\n"
       "Show the rowers with a stroke rate within the range 28 to 31.5.\ten\tSELECT rower_name, stroke_rate FROM "
       "rower WHERE stroke_rate >= 28 AND stroke_rate <= 31.5\n"},
      {"liga_de_remo",
       {"CREATE TABLE remero (id_remero INTEGER PRIMARY KEY, nombre VARCHAR(20), edad INTEGER)",
        "INSERT INTO remero VALUES (1, 'Inés', 19), (2, 'Pablo', 34), (3, 'Olga', 27), (4, 'Luis', 41), (5, "
        "'Mira', 23), (6, 'Toña', 30)"},
       "¿Qué remeros tienen una edad en el rango de 20 a 30?\tes\tSELECT nombre, edad FROM remero WHERE edad >= 20 "
       "AND edad <= 30\n"},
      // The measure named only by the unit after the upper bound: both
      // bounds compare the column of that unit, none is left unread.
      {"honey_harvests",
       {"CREATE TABLE harvest (harvest_id INTEGER PRIMARY KEY, hive_code TEXT, yield_kg REAL, frames INTEGER)",
        "INSERT INTO harvest VALUES (1, 'H1', 8.5, 6), (2, 'H2', 12.0, 9), (3, 'H1', 19.5, 10), (4, 'H3', 25.0, 12), "
        "(5, 'H2', 14.2, 8), (6, 'H3', 3.1, 4)"},
       "How many harvests weighed between 10 and 20 kg?\ten\tSELECT count(*) FROM harvest WHERE yield_kg >= 10 AND "
       "yield_kg <= 20\n"
       "How many harvests yielded between 5 and 15 kilograms?\ten\tSELECT count(*) FROM harvest WHERE yield_kg >= 5 AND "
       "yield_kg <= 15\n"},
      {"CLIMB_LOG",
       {"CREATE TABLE ASCENT (ASC_ID INTEGER PRIMARY KEY, PEAK_NM TEXT, GAIN_M INTEGER, HOURS REAL)",
        "INSERT INTO ASCENT VALUES (1, 'Crag Dubh', 640, 4.5), (2, 'Ben Lair', 910, 6.0), (3, 'Stob Ban', 480, 3.0), "
        "(4, 'Sgurr Mor', 1120, 7.5), (5, 'Beinn Eun', 720, 5.0)"},
       "Show the ascents that gained between 600 and 1000 metres.\ten\tSELECT PEAK_NM, GAIN_M FROM ASCENT WHERE GAIN_M >= 600 "
       "AND GAIN_M <= 1000\n"},
  };
  return databases;
}

class RangeBounds : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RangeBounds, range_databases())

}  // namespace
