// Numbers compared with what the words say they bound:
// - "a total of more than 100 minutes", "an average of more than 1": the
//   bound is the summary's, so a bound on each row's value (with the
//   summary shown beside it) answers another question;
// - "older than 40" over records that keep a birth or build year and no
//   age: 40 is an age in years, no year of that column;
// - "from 50 to 100": a range said by its two bounds compares what the
//   words name, as "between 50 and 100" does, never a key the records'
//   noun found.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& gliding_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"gliding_club",
       {"CREATE TABLE glider (glider_id INTEGER PRIMARY KEY, glider_name VARCHAR(20), built_year INTEGER, "
        "wingspan_m REAL, price INTEGER)",
        "CREATE TABLE pilot (pilot_id INTEGER PRIMARY KEY, pilot_name VARCHAR(20), birth_year INTEGER)",
        "CREATE TABLE flight (flight_id INTEGER PRIMARY KEY, pilot_id INTEGER REFERENCES pilot(pilot_id), "
        "glider_id INTEGER REFERENCES glider(glider_id), minutes INTEGER, passengers INTEGER)",
        "INSERT INTO glider VALUES (1, 'Kite', 1988, 15.0, 30), (2, 'Swallow', 1995, 17.5, 55), "
        "(3, 'Falcon', 2004, 18.0, 72), (4, 'Lark', 2012, 15.0, 95), (5, 'Owl', 2019, 20.0, 120)",
        "INSERT INTO pilot VALUES (1, 'Ada', 1961), (2, 'Bo', 1979), (3, 'Cyd', 1990), (4, 'Dee', 2001)",
        "INSERT INTO flight VALUES (1, 1, 1, 45, 1), (2, 1, 2, 120, 2), (3, 2, 3, 30, 0), (4, 2, 3, 95, 1), "
        "(5, 3, 4, 60, 2), (6, 3, 5, 150, 1), (7, 4, 5, 20, 0), (8, 1, 4, 75, 2), (9, 2, 1, 40, 1), "
        "(10, 3, 2, 110, 2)"},
       // ranges said by their two bounds, of a measure and of a year
       "Which gliders have a price from 50 to 100?\ten\tSELECT glider_name, price FROM glider WHERE price BETWEEN 50 "
       "AND 100\n"
       "Which gliders have a wingspan from 16 to 19 m?\ten\tSELECT glider_name, wingspan_m FROM glider WHERE "
       "wingspan_m BETWEEN 16 AND 19\n"
       "Which gliders were built from 1990 to 2010?\ten\tSELECT glider_name, built_year FROM glider WHERE "
       "built_year BETWEEN 1990 AND 2010\n"
       "Which pilots were born before 1985?\ten\tSELECT pilot_name, birth_year FROM pilot WHERE birth_year < 1985\n"},
      // a verb of price names the price ("cost" and "price" are one
      // meaning); a verb that names no column finds no measure for the range
      {"music_lessons",
       {"CREATE TABLE lesson (lesson_id INTEGER PRIMARY KEY, name VARCHAR(20), category VARCHAR(10), "
        "duration_min INTEGER, price REAL)",
        "INSERT INTO lesson VALUES (1, 'Scales', 'piano', 30, 25), (2, 'Chords', 'guitar', 45, 60), "
        "(3, 'Theory', 'piano', 60, 75), (4, 'Rhythm', 'drums', 50, 89), (5, 'Solo', 'guitar', 90, 135)"},
       "Which lessons have a price from 50 to 90?\ten\tSELECT name, price FROM lesson WHERE price BETWEEN 50 AND "
       "90\n"
       "Which lessons cost from 50 to 90?\ten\tSELECT name, price FROM lesson WHERE price BETWEEN 50 AND 90\n"
       "Which lessons cost between 50 and 90?\ten\tSELECT name, price FROM lesson WHERE price BETWEEN 50 AND 90\n"},
  };
  return databases;
}

class BoundedSummaryAndAge : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(BoundedSummaryAndAge, gliding_databases())

TEST_F(BoundedSummaryAndAge, BoundOfASummaryIsNotABoundOfEachRow) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which pilots have flights with a total of more than 100 minutes?", "en"},
      {0, "Which pilots have flights with an average of more than 1 passenger?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(gliding_databases(), asks, dir_), "");
}

TEST_F(BoundedSummaryAndAge, AgeIsNoYearOfAColumnOfMoments) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which pilots are older than 40?", "en"},
      {0, "Which gliders are older than 20 years?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(gliding_databases(), asks, dir_), "");
}

TEST_F(BoundedSummaryAndAge, RangeOfTwoBoundsComparesWhatTheWordsName) {
  const std::vector<DeclinedAsk> asks = {
      {1, "Which lessons score from 50 to 90?", "en"},
      {1, "Which lessons score between 50 and 90?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(gliding_databases(), asks, dir_), "");
}

}  // namespace
