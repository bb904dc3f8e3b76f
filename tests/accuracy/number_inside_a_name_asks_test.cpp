// A number written as a word of a stored name ("Little Comet 6") belongs to
// that name: asked for another column of the record it names, the number is
// no value of that column ("the wind rating of Little Comet 6" holds no
// rating equal to 6).
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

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

}  // namespace
