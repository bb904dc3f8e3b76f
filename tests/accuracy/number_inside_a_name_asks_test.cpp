// A number written as a word of a stored name ("Little Comet 6") belongs to
// that name: asked for another column of the record it names, the number is
// no value of that column ("the wind rating of Little Comet 6" holds no
// rating equal to 6).
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& number_inside_a_name_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kite_shop",
       {"CREATE TABLE kite (kite_id INTEGER PRIMARY KEY, kite_name TEXT, wind_rating INTEGER, price INTEGER)",
        "INSERT INTO kite VALUES (1, 'Little Comet 6', 4, 120), (2, 'Red Comet 3', 6, 90), (3, 'Blue Owl', 3, 4), "
        "(4, 'Quiet Moon 4', 5, 150)"},
       "What is the wind rating of Little Comet 6?\ten\tSELECT wind_rating FROM kite WHERE kite_name = 'Little Comet 6'\n"
       "What is the price of Quiet Moon 4?\ten\tSELECT price FROM kite WHERE kite_name = 'Quiet Moon 4'\n"
       "Show the names of kites with a wind rating above 4.\ten\tSELECT kite_name FROM kite WHERE wind_rating > 4\n"},
  };
  return databases;
}

class NumberInsideANameAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NumberInsideANameAsks, number_inside_a_name_databases())

// "how many Circuit 2 laps": the name ending in a number qualifies the
// noun after it, whose records are the ones asked for. A count of the
// named records (one circuit), or the number taken for how many rows to
// keep, answers another question and is not claimed.
TEST_F(NumberInsideANameAsks, TheNounAfterANumberedNameIsWhatIsCounted) {
  static const std::vector<OwnDatabase> databases = {
      {"kart_circuits",
       {"CREATE TABLE CIRCUITS (CIRCUIT_ID INTEGER PRIMARY KEY, CIRCUIT_NAME TEXT, AREA TEXT)",
        "INSERT INTO CIRCUITS VALUES (1, 'Circuit 1', 'North'), (2, 'Circuit 2', 'South'), (3, 'Circuit 3', 'East'), "
        "(7, 'Circuit 7', 'West')",
        "CREATE TABLE LAP (LAP_ID INTEGER PRIMARY KEY, CIRCUIT_ID INTEGER REFERENCES CIRCUITS(CIRCUIT_ID), LAP_DATE "
        "TEXT, STATUS TEXT)",
        "INSERT INTO LAP VALUES (1, 2, '2024-04-01', 'Completed'), (2, 2, '2024-04-02', 'Cancelled'), (3, 1, "
        "'2024-04-02', 'Completed'), (4, 3, '2024-04-03', 'Completed'), (5, 2, '2024-04-05', 'Completed'), (6, 7, "
        "'2024-04-06', 'Cancelled'), (7, 7, '2024-04-07', 'Completed')"},
       ""},
      {"rally_stages",
       {"CREATE TABLE STAGES (STAGE_ID INTEGER PRIMARY KEY, STAGE_NAME TEXT, AREA TEXT)",
        "INSERT INTO STAGES VALUES (1, 'Stage 1', 'North'), (2, 'Stage 2', 'South'), (7, 'Stage 7', 'West')",
        "CREATE TABLE LEG (LEG_ID INTEGER PRIMARY KEY, STAGE_ID INTEGER REFERENCES STAGES(STAGE_ID), LEG_DATE TEXT, "
        "STATUS TEXT)",
        "INSERT INTO LEG VALUES (1, 2, '2024-04-01', 'Completed'), (2, 2, '2024-04-02', 'Cancelled'), (3, 1, "
        "'2024-04-02', 'Completed'), (4, 7, '2024-04-06', 'Cancelled'), (5, 7, '2024-04-07', 'Completed')"},
       ""},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "How many Circuit 2 laps were completed?", "en"},
      {1, "How many Stage 7 legs were there?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
