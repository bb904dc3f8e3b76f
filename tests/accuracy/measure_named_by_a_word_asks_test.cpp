// "The name of the harbour with the largest capacity" where the column is
// berth_capacity: the one noun written after a superlative is a word of
// the name of a single measure of the records, and it picks the records by
// that measure, as a noun naming the column whole does. Each measure
// differs from row to row, so the record kept is the gold's, and it never
// holds the extreme of the column asked for: a maximum or minimum of that
// column is no right answer by chance.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& measure_word_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"coastal_harbours",
       {"CREATE TABLE harbour (harbour_id INTEGER PRIMARY KEY, harbour_name VARCHAR(20), berth_capacity INTEGER, "
        "town_population INTEGER, opened_year INTEGER)",
        "CREATE TABLE boat (boat_id INTEGER PRIMARY KEY, boat_name VARCHAR(20), crew_capacity INTEGER, "
        "cargo_capacity INTEGER, harbour_id INTEGER REFERENCES harbour(harbour_id))",
        "INSERT INTO harbour VALUES (1, 'Kelbrook', 40, 30000, 1871), (2, 'Marrow Bay', 95, 4300, 1902), (3, "
        "'Stennis', 18, 12000, 1890), (4, 'Fallow Quay', 62, 8100, 1930)",
        "INSERT INTO boat VALUES (1, 'Gull', 12, 300, 1), (2, 'Tern', 30, 120, 2), (3, 'Skua', 8, 950, 2)"},
       "Name the town population of the harbour with the largest capacity.\ten\tSELECT town_population FROM harbour ORDER BY "
       "berth_capacity DESC LIMIT 1\n"
       "Give the opened year of the harbour with the smallest capacity.\ten\tSELECT opened_year FROM harbour ORDER BY "
       "berth_capacity LIMIT 1\n"
       "Show the harbour name of the harbour with the highest population.\ten\tSELECT harbour_name FROM harbour "
       "ORDER BY town_population DESC LIMIT 1\n"},
  };
  return databases;
}

class MeasureNamedByAWord : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MeasureNamedByAWord, measure_word_databases())

// Two measures of the records hold the word (crew_capacity and
// cargo_capacity): which one is asked is not said.
TEST_F(MeasureNamedByAWord, AWordOfSeveralMeasuresStaysDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Tell me the boat name of the boat with the largest capacity.", "en"},
      {0, "Give the boat name for the boat with the smallest capacity.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(measure_word_databases(), asks, dir_), "");
}

}  // namespace
