// A counting phrase with its noun in the plural ("the numbers of towns for
// each region", "los números de ciudades") asks for the count of each
// group: a grouped statement that counts the records answers it, on
// SQLite, PostgreSQL and MariaDB. After another noun ("the phone numbers")
// the word is part of a name, and no count of groups answers it.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& plural_count_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"market_towns",
       {"CREATE TABLE town (town_id INTEGER PRIMARY KEY, town TEXT, region TEXT, gdp REAL)",
        "INSERT INTO town VALUES (1, 'Arlon', 'South', 12.5), (2, 'Bree', 'North', 30.1), (3, 'Corve', 'South', "
        "7.25), (4, 'Dunmere', 'East', 4.0)",
        "CREATE TABLE market (market_id INTEGER PRIMARY KEY, town_id INTEGER REFERENCES town(town_id), market_name "
        "TEXT, stalls INTEGER)",
        "INSERT INTO market VALUES (1, 1, 'Old Square', 40), (2, 2, 'Riverside', 25), (3, 2, 'Hill Lane', 12)"},
       "Show the different regions and the numbers of towns for each region.\ten\tSELECT region, count(*) FROM town "
       "GROUP BY region\n"
       "Muestra cada región y los números de ciudades.\tes\tSELECT region, count(*) FROM town GROUP BY region\n"},
  };
  return databases;
}

class PluralCountPhraseAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(PluralCountPhraseAsks, plural_count_databases())

TEST_F(PluralCountPhraseAsks, ThePluralAfterAnotherNounIsNoCount) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Show the phone numbers of markets for each region.", "en", "numbers"},
  };
  EXPECT_EQ(own_database::claimed_among(plural_count_databases(), asks, dir_), "");
}

}  // namespace
