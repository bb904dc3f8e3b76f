// "The maximum age of the choristers in the choir with the highest average
// score" asks of one choir, the one whose entries score best on average. A
// statement of summaries with no groups is one row, the maximum age and the
// average score of every entry; ordering that row by the average ranks
// nothing and picks no choir, so the superlative is left unmet and the
// answer is declined. Ranked over groups, the summaries answer.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& summary_row_choir_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"choir_scores",
       {"CREATE TABLE choir (choir_id INTEGER PRIMARY KEY, choir_name TEXT, city TEXT)",
        "CREATE TABLE chorister (chorister_id INTEGER PRIMARY KEY, full_name TEXT, age INTEGER, choir_id INTEGER "
        "REFERENCES choir(choir_id))",
        "CREATE TABLE entry (entry_id INTEGER PRIMARY KEY, choir_id INTEGER REFERENCES choir(choir_id), score REAL)",
        "INSERT INTO choir VALUES (1, 'Swift Voices', 'Oslo'), (2, 'Heron Chorale', 'Turku'), (3, "
        "'Kestrel Singers', 'Umea')",
        "INSERT INTO chorister VALUES (1, 'Nina Hale', 23, 1), (2, 'Omar Pike', 41, 1), (3, 'Lea Voss', 35, 2), "
        "(4, 'Finn Rau', 29, 2), (5, 'Ivo Lusk', 57, 3), (6, 'Kim Tarr', 33, 3)",
        "INSERT INTO entry VALUES (1, 1, 82.5), (2, 1, 78.0), (3, 2, 95.5), (4, 2, 94.0), (5, 3, 66.5), "
        "(6, 3, 79.0)"},
       "Give the average score of each choir.\ten\tSELECT T1.choir_name, avg(T2.score) FROM choir AS T1 JOIN "
       "entry AS T2 ON T1.choir_id = T2.choir_id GROUP BY T1.choir_id\n"
       "Give the average age of the choristers in each choir.\ten\tSELECT T1.choir_name, avg(T2.age) FROM choir "
       "AS T1 JOIN chorister AS T2 ON T1.choir_id = T2.choir_id GROUP BY T1.choir_id\n"},
  };
  return databases;
}

class SummaryRowRankedAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SummaryRowRankedAsks, summary_row_choir_databases())

TEST_F(SummaryRowRankedAsks, AnExtremeOverOneRowOfSummariesIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What is the maximum age of the choristers in the choir with the highest mean score?", "en", "highest"},
  };
  EXPECT_EQ(own_database::claimed_among(summary_row_choir_databases(), asks, dir_), "");
}

}  // namespace
