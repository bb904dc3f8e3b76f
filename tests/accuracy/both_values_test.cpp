// Records whose related rows hold two values, both of them, on a database of
// the tests' own scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB: "both 'A' and 'B'" of a code or a name of a related table, "in
// both 2019 and 2020" of a year, the records listed or counted. Then what
// must stay declined: "both" before two ranges ("both a trip before 2020 and
// a trip after 2019"), which a count of distinct values does not answer,
// "both" of two columns shown, and "both A and B or C".
#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

// Operators run trips from stops in a year. An operator whose trips leave
// from one of the two stops twice holds one value twice: no "both".
const std::vector<const char*>& coach_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE stops (stop_code VARCHAR(8) PRIMARY KEY, town TEXT)",
      "CREATE TABLE operators (op_id INTEGER PRIMARY KEY, op_name TEXT)",
      "CREATE TABLE trips (trip_id INTEGER PRIMARY KEY, op_id INTEGER REFERENCES operators(op_id), "
      "origin_stop VARCHAR(8) REFERENCES stops(stop_code), trip_year INTEGER)",
      "INSERT INTO stops VALUES ('ELM', 'Elmvale'), ('KRK', 'Kirkby'), ('MDW', 'Meadowford')",
      "INSERT INTO operators VALUES (1, 'Greenline'), (2, 'Shirebus'), (3, 'Valley Coaches'), (4, 'Fenway')",
      "INSERT INTO trips VALUES (1, 1, 'ELM', 2019), (2, 1, 'KRK', 2020), (3, 2, 'ELM', 2019), (4, 2, 'ELM', 2020), "
      "(5, 3, 'KRK', 2019), (6, 3, 'MDW', 2019), (7, 3, 'ELM', 2021), (8, 4, 'MDW', 2020)"};
  return statements;
}

const std::vector<OwnDatabase>& both_values_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"coaches", coach_statements(),
       "Find all operators that have trips from both stops 'ELM' and 'KRK'.\ten\tSELECT o.op_name FROM operators o "
       "JOIN trips t ON t.op_id = o.op_id WHERE t.origin_stop = 'ELM' INTERSECT SELECT o.op_name FROM operators o "
       "JOIN trips t ON t.op_id = o.op_id WHERE t.origin_stop = 'KRK'\n"
       "Which operators have trips from both ELM and KRK stops?\ten\tSELECT o.op_name FROM operators o JOIN trips t "
       "ON t.op_id = o.op_id WHERE t.origin_stop = 'ELM' INTERSECT SELECT o.op_name FROM operators o JOIN trips t ON "
       "t.op_id = o.op_id WHERE t.origin_stop = 'KRK'\n"
       "Which operators have trips from both Elmvale and Kirkby?\ten\tSELECT o.op_name FROM operators o JOIN trips t "
       "ON t.op_id = o.op_id JOIN stops s ON s.stop_code = t.origin_stop WHERE s.town = 'Elmvale' INTERSECT SELECT "
       "o.op_name FROM operators o JOIN trips t ON t.op_id = o.op_id JOIN stops s ON s.stop_code = t.origin_stop "
       "WHERE s.town = 'Kirkby'\n"
       "How many operators have trips from both Elmvale and Kirkby?\ten\tSELECT count(*) FROM (SELECT o.op_id FROM "
       "operators o JOIN trips t ON t.op_id = o.op_id JOIN stops s ON s.stop_code = t.origin_stop WHERE s.town = "
       "'Elmvale' INTERSECT SELECT o.op_id FROM operators o JOIN trips t ON t.op_id = o.op_id JOIN stops s ON "
       "s.stop_code = t.origin_stop WHERE s.town = 'Kirkby') both_towns\n"
       // two years: neither the years nor the trips are shown
       "Which operators have trips in both 2019 and 2020?\ten\tSELECT o.op_name FROM operators o JOIN trips t ON "
       "t.op_id = o.op_id WHERE t.trip_year = 2019 INTERSECT SELECT o.op_name FROM operators o JOIN trips t ON "
       "t.op_id = o.op_id WHERE t.trip_year = 2020\n"
       "What are the names of the operators that had trips that occurred in both 2019 and 2020?\ten\tSELECT "
       "o.op_name FROM operators o JOIN trips t ON t.op_id = o.op_id WHERE t.trip_year = 2019 INTERSECT SELECT "
       "o.op_name FROM operators o JOIN trips t ON t.op_id = o.op_id WHERE t.trip_year = 2020\n"}};
  return databases;
}

class BothValues : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(BothValues, both_values_databases())

// Declined, never claimed: "both" before two ranges of one column, which two
// distinct values do not answer (two trips before 2020 are two values);
// "both" of two columns shown; "both" before a value and a choice of two,
// which no count of two distinct values tells.
TEST_F(BothValues, BothThatNoCountOfTwoValuesAnswersIsDeclined) {
  const OwnDatabase asks{
      "coaches", coach_statements(),
      "Which operators had both a trip before 2020 and a trip after 2019?\ten\tSELECT o.op_name FROM operators o "
      "JOIN trips t ON t.op_id = o.op_id WHERE t.trip_year < 2020 INTERSECT SELECT o.op_name FROM operators o JOIN "
      "trips t ON t.op_id = o.op_id WHERE t.trip_year > 2019\n"
      "Show both the name and the id of the operators with trips from 'ELM'.\ten\tSELECT DISTINCT o.op_name, o.op_id "
      "FROM operators o JOIN trips t ON t.op_id = o.op_id WHERE t.origin_stop = 'ELM'\n"
      "Which operators have trips from both Elmvale and Kirkby or Meadowford?\ten\tSELECT o.op_name FROM operators o "
      "JOIN trips t ON t.op_id = o.op_id JOIN stops s ON s.stop_code = t.origin_stop WHERE s.town = 'Elmvale' "
      "INTERSECT SELECT o.op_name FROM operators o JOIN trips t ON t.op_id = o.op_id JOIN stops s ON s.stop_code = "
      "t.origin_stop WHERE s.town IN ('Kirkby', 'Meadowford')\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(asks, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 3u);
  for (const auto& ask : score.asks) EXPECT_FALSE(ask.claimed) << ask.ask.ask << ": " << ask.sql;
}

}  // namespace
