// "the best place of Amy Lowe" over a column of places in a ranking: the
// first place is the smallest number, and "best" says no end of the number,
// so the largest place (her worst) is no answer. The column may be named
// "place" or "rank" ("lugar", "puesto"). Declined with "best" named; an
// average of the places stays answered. On SQLite.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& ranking_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"regattas",
       {"CREATE TABLE rower (id INTEGER PRIMARY KEY, name TEXT, age INTEGER)",
        "CREATE TABLE result (regatta TEXT, rower_id INTEGER REFERENCES rower(id), place INTEGER, time_sec REAL)",
        "INSERT INTO rower VALUES (1, 'Amy Lowe', 24), (2, 'Ben Kerr', 29), (3, 'Cat Ives', 21)",
        "INSERT INTO result VALUES ('Spring Head', 1, 2, 1210.5), ('Spring Head', 2, 1, 1190.0), ('Summer Sprint', 1, "
        "3, 1001.7), ('Summer Sprint', 3, 1, 980.4)"},
       "What is the average place of Amy Lowe?\ten\tSELECT avg(r.place) FROM result r JOIN rower w ON w.id = "
       "r.rower_id WHERE w.name = 'Amy Lowe'\n"},
      {"riders",
       {"CREATE TABLE rider (Rider_ID INTEGER PRIMARY KEY, Rider_name TEXT, Debut_Year INTEGER, Rank INTEGER)",
        "INSERT INTO rider VALUES (1, 'Ada Lowe', 2011, 2), (2, 'Bo Chen', 2015, 1), (3, 'Cy Dorn', 2009, 3)"},
       "List the names of riders by rank, in ascending order.\ten\tSELECT Rider_name FROM rider ORDER BY Rank\n"},
  };
  return databases;
}

class BestPlaceInARanking : public own_database::AskSuite {};

TEST_F(BestPlaceInARanking, BestSaysNoEndOfAPlace) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What is the best place of Amy Lowe?", "en", "best"},
      {1, "What is the best rank of the riders?", "en", "best"},
  };
  EXPECT_EQ(own_database::claimed_among(ranking_databases(), asks, dir_), "");
}

TEST_F(BestPlaceInARanking, TheOtherAsksAreAnswered) {
  for (const OwnDatabase& db : ranking_databases())
    EXPECT_EQ(own_database::failures(own_database::aa::score_ask_set(own_database::make_ask_set(db, dir_.path()), {})),
              "")
        << db.name;
}

}  // namespace
