// "For each venue, what is the mean fee?": a breakdown said before the
// ask it breaks down may be parsed as a sentence apart, its preposition the
// root, and the ask answered for all the records at once (and declined). It
// is read as if said after the ask. Where the parse already holds it, the
// ask is read as written. On SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& recital_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"recitals",
       {"CREATE TABLE pianist (pianist_id INTEGER PRIMARY KEY, pianist_name TEXT, home_town TEXT, age INTEGER)",
        "CREATE TABLE recital (recital_id INTEGER PRIMARY KEY, pianist_id INTEGER REFERENCES pianist(pianist_id), "
        "venue TEXT, city TEXT, fee REAL)",
        "INSERT INTO pianist VALUES (1, 'Ines Vidal', 'Porto', 31), (2, 'Jon Aske', 'Bergen', 45), (3, 'Kai Moll', "
        "'Porto', 27), (4, 'Lea Sand', 'Graz', 52)",
        "INSERT INTO recital VALUES (1, 1, 'Blue Hall', 'Porto', 900), (2, 1, 'Glass Room', 'Porto', 650), (3, 2, "
        "'Blue Hall', 'Porto', 1200), (4, 3, 'North Stage', 'Bergen', 400), (5, 4, 'Glass Room', 'Graz', 800), "
        "(6, 2, 'North Stage', 'Bergen', 700)"},
       "For each venue, what is the mean fee?\ten\tSELECT venue, avg(fee) FROM recital GROUP BY venue\n"
       "For each venue, how many recitals?\ten\tSELECT venue, count(*) FROM recital GROUP BY venue\n"
       "For each home town, how many pianists are there?\ten\tSELECT home_town, count(*) FROM pianist GROUP BY "
       "home_town\n"},
  };
  return databases;
}

class BreakdownOpeningTheAskAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(BreakdownOpeningTheAskAsks, recital_databases())

}  // namespace
