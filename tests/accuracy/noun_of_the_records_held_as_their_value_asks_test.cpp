// "How many partners does each firm have" over partnerships whose level is
// 'partner' or 'associate': the noun starts the table's name, so it names
// the records, and it is also one of their levels. Counting only the
// partnerships at that level answers one reading where the ask may mean
// the other, and nothing says which; the ask is declined with the noun
// named, also where the value is held in a nested query. On a small database of the tests' own.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& firm_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"law_firms",
       {"CREATE TABLE firm (firm_id INTEGER PRIMARY KEY, firm_name TEXT, city TEXT)",
        "CREATE TABLE lawyer (lawyer_id INTEGER PRIMARY KEY, full_name TEXT, bar_year INTEGER)",
        "CREATE TABLE partnership (lawyer_id INTEGER REFERENCES lawyer(lawyer_id), firm_id INTEGER REFERENCES "
        "firm(firm_id), level TEXT, since INTEGER)",
        "INSERT INTO firm VALUES (1, 'Hale and Rook', 'Dunmow'), (2, 'Varga Legal', 'Eskford')",
        "INSERT INTO lawyer VALUES (1, 'Ada Hale', 1990), (2, 'Ben Rook', 1995), (3, 'Cai Varga', 2001), "
        "(4, 'Dee Orme', 2012), (5, 'Eli Pratt', 2015)",
        "INSERT INTO partnership VALUES (1, 1, 'partner', 2000), (2, 1, 'partner', 2003), (4, 1, 'associate', "
        "2014), (3, 2, 'partner', 2008), (5, 2, 'associate', 2016), (4, 2, 'associate', 2019)"},
       ""},
  };
  return databases;
}

class NounOfTheRecordsHeldAsTheirValue : public own_database::AskSuite {};

TEST_F(NounOfTheRecordsHeldAsTheirValue, TheCountIsNotClaimed) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many partners does each firm have?", "en", "partners"},
      // the value held in a nested query that keeps the lawyers
      {0, "how many different lawyers have been partners of firms in Dunmow", "en", "partners"},
  };
  EXPECT_EQ(own_database::claimed_among(firm_databases(), asks, dir_), "");
}

}  // namespace
