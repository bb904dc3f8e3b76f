// "expeditions that began in 2015", "... finished after 2018": of two
// columns of years, the verb placing the records in time says which, by
// the measure it names (begin: the start, finish: the end) where no word of
// the column's name is the verb itself. Answered on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& expedition_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"polar_expeditions",
       {"CREATE TABLE Expedition (ExpNo INTEGER PRIMARY KEY, Region VARCHAR(30), StartYear INTEGER, EndYear "
        "INTEGER)",
        "INSERT INTO Expedition VALUES (1, 'Svalbard', 2014, 2015), (2, 'Patagonia', 2015, 2018), (3, 'Altai', "
        "2015, 2016), (4, 'Greenland', 2017, 2020), (5, 'Yukon', 2019, 2021), (6, 'Karakoram', 2016, 2019)"},
       "How many expeditions began in 2015?\ten\tSELECT count(*) FROM Expedition WHERE StartYear = 2015\n"
       "List the regions of the expeditions that finished after 2018\ten\tSELECT Region FROM Expedition WHERE "
       "EndYear > 2018\n"},
  };
  return databases;
}

class YearNamedByAVerbOfBeginningOrEndAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(YearNamedByAVerbOfBeginningOrEndAsks, expedition_databases())

}  // namespace
