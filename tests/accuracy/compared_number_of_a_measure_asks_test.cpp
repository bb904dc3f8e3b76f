// "more than 5 years of service" over a column years_service: the number
// said after the comparison's words is the bound the column is compared
// with, as in "over 5 years of service"; it is not lost to the comparison's
// own group.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& compared_measure_databases() {
  static const std::vector<OwnDatabase> databases = {
      // mountain guides and how long each has served
      {"guides",
       {"CREATE TABLE guide (guide_id INTEGER PRIMARY KEY, guide_name TEXT, base TEXT, years_service INTEGER)",
        "INSERT INTO guide VALUES (1, 'Anouk', 'Chamonix', 12), (2, 'Berit', 'Zermatt', 4), (3, 'Corin', "
        "'Chamonix', 7), (4, 'Dario', 'Cortina', 2), (5, 'Elin', 'Zermatt', 9)"},
       "Which guides have more than 5 years of service?\ten\tSELECT guide_name FROM guide WHERE years_service > 5\n"
       "List the guides with less than 8 years of service.\ten\tSELECT guide_name FROM guide WHERE years_service < "
       "8\n"},
  };
  return databases;
}

class ComparedNumberOfAMeasureAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ComparedNumberOfAMeasureAsks, compared_measure_databases())

}  // namespace
