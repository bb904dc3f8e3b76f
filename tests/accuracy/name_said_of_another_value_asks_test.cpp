// A naming word said of the records ("clubs named Leeds", "Which clubs are
// named Leeds?") says the value is what they are called. Where no name of
// theirs stores it and a column that names nothing does (the club's city),
// the comparison on that column keeps the clubs of the city, not clubs of
// that name: the ask is declined with the naming word listed. A value their
// name stores ("the club named Otley Town", "films titled Salt Road") and
// the city said as a place ("clubs in Leeds") are answered. On a database
// of the tests' own, scored against hand-written SQL on SQLite.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& league_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"league",
       {"CREATE TABLE club (club_id INTEGER PRIMARY KEY, club_name TEXT, city TEXT, founded INTEGER)",
        "INSERT INTO club VALUES (1, 'Leeds Rovers', 'Leeds', 1901), (2, 'Kirk Athletic', 'York', 1920), (3, 'York "
        "Vale', 'York', 1933), (4, 'Otley Town', 'Leeds', 1950)",
        "CREATE TABLE film (film_id INTEGER PRIMARY KEY, title TEXT, director TEXT, release_year INTEGER)",
        "INSERT INTO film VALUES (1, 'Salt Road', 'Ana Rio', 2001), (2, 'Cold Harbour', 'Ben Oak', 2005), (3, "
        "'Night Ferry', 'Ana Rio', 2010)"},
       "clubs in Leeds\ten\tSELECT club_name FROM club WHERE city = 'Leeds'\n"
       "the club named Otley Town\ten\tSELECT club_name FROM club WHERE club_name = 'Otley Town'\n"
       "films titled Salt Road\ten\tSELECT title FROM film WHERE title = 'Salt Road'\n"},
  };
  return databases;
}

class NameSaidOfAnotherValue : public own_database::AskSuite {};

TEST_F(NameSaidOfAnotherValue, ANameNoNameColumnStoresIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which clubs are named Leeds?", "en", "named"},
      {0, "clubs named Leeds", "en", "named"},
      {0, "clubs called York", "en", "called"},
  };
  EXPECT_EQ(own_database::claimed_among(league_databases(), asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(NameSaidOfAnotherValue, Sqlite, league_databases())

}  // namespace
