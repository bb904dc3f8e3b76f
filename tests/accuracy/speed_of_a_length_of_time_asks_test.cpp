// An adjective of speed ("fastest", "quickest", "slower than") points at the
// other end of a column that keeps a length of time: the fastest crew took
// the least time. A column that keeps a speed keeps the adjective's own end.
// A time kept as text or as a moment tells no speed soundly: declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& speed_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"sculling_heats",
       {"CREATE TABLE crew (crew_id INTEGER PRIMARY KEY, crew_name TEXT, club TEXT, finish_time REAL)",
        "INSERT INTO crew VALUES (1, 'Tolvane Eight', 'Wyre', 384.5), (2, 'Marrow Four', 'Lusk', 371.0), "
        "(3, 'Quessel Pair', 'Wyre', 402.25), (4, 'Brindle Scull', 'Lusk', 379.75)"},
       "Which crew had the fastest finish time?\ten\tSELECT crew_name FROM crew ORDER BY finish_time LIMIT 1\n"
       "Which crew had the slowest finish time?\ten\tSELECT crew_name FROM crew ORDER BY finish_time DESC LIMIT 1\n"
       "What is the fastest finish time?\ten\tSELECT min(finish_time) FROM crew\n"
       "Show the 2 crews with the quickest finish time.\ten\tSELECT crew_name FROM crew ORDER BY finish_time LIMIT 2\n"
       "Which crews have a finish time faster than 380?\ten\tSELECT crew_name FROM crew WHERE finish_time < 380\n"
       "Which crews have a finish time slower than 380?\ten\tSELECT crew_name FROM crew WHERE finish_time > 380\n"},
      {"skiff_yard",
       {"CREATE TABLE skiff (skiff_id INTEGER PRIMARY KEY, skiff_name TEXT, top_speed_knots REAL)",
        "INSERT INTO skiff VALUES (1, 'Grebe', 9.5), (2, 'Heron', 11.25), (3, 'Plover', 8.75)"},
       "Which skiff is the fastest?\ten\tSELECT skiff_name FROM skiff ORDER BY top_speed_knots DESC LIMIT 1\n"
       "Which skiff is the slowest?\ten\tSELECT skiff_name FROM skiff ORDER BY top_speed_knots LIMIT 1\n"
       "Which skiffs are faster than 9 knots?\ten\tSELECT skiff_name FROM skiff WHERE top_speed_knots > 9\n"},
  };
  return databases;
}

// Times written as text ("1:36.1") and clock moments: no column of numbers
// says which is the faster.
const std::vector<OwnDatabase>& unnumbered_time_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"split_sheets",
       {"CREATE TABLE crew (crew_id INTEGER PRIMARY KEY, crew_name TEXT, split_time TEXT)",
        "INSERT INTO crew VALUES (1, 'Tolvane Eight', '1:36.1'), (2, 'Marrow Four', '1:32.7'), "
        "(3, 'Quessel Pair', '1:40.5')"},
       ""},
      {"arrival_log",
       {"CREATE TABLE crew (crew_id INTEGER PRIMARY KEY, crew_name TEXT, finish_time DATETIME)",
        "INSERT INTO crew VALUES (1, 'Tolvane Eight', '2026-05-02 10:06:24'), "
        "(2, 'Marrow Four', '2026-05-02 10:06:11'), (3, 'Quessel Pair', '2026-05-02 10:06:42')"},
       ""},
  };
  return databases;
}

class SpeedOfALengthOfTimeAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SpeedOfALengthOfTimeAsks, speed_databases())

TEST_F(SpeedOfALengthOfTimeAsks, SpeedOfATimeWithoutNumbersIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which crew had the fastest split time?", "en", "fastest"},
      {0, "Which crew had the slowest split time?", "en", "slowest"},
      {1, "Which crew had the fastest finish time?", "en", "fastest"},
      {1, "Which crew had the slowest finish time?", "en", "slowest"},
  };
  EXPECT_EQ(own_database::claimed_among(unnumbered_time_databases(), asks, dir_), "");
}

}  // namespace
