// A capital letter inside the ask that the parse tags as a name ("graded
// A", "grade A") is a value the records are kept by, even where it is written
// like the article. No statement that leaves it out answers the ask: one
// that counts every batch, or those of the year alone, is declined with the
// letter named. The other letters were always read as values, and still
// are. A database of the tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& egg_farm_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"egg_farm",
       {"CREATE TABLE batch (batch_id INTEGER PRIMARY KEY, farm TEXT, laid_on TEXT, grade TEXT, dozens INTEGER)",
        "INSERT INTO batch VALUES (1, 'Hillside', '2023-04-02', 'A', 120), (2, 'Brook', '2024-01-15', 'B', 80), "
        "(3, 'Hillside', '2024-03-09', 'A', 95), (4, 'Meadow', '2024-06-21', 'C', 60), (5, 'Brook', "
        "'2024-11-30', 'A', 140), (6, 'Meadow', '2025-02-11', 'B', 75)"},
       "Which batches were graded B?\ten\tSELECT farm FROM batch WHERE grade = 'B'\n"
       "List the batches with grade C.\ten\tSELECT farm FROM batch WHERE grade = 'C'\n"
       "How many batches were laid in 2024?\ten\tSELECT count(*) FROM batch WHERE laid_on LIKE '2024%'\n"},
  };
  return databases;
}

class CapitalLetterValueAsks : public own_database::AskSuite {};

TEST_F(CapitalLetterValueAsks, ALetterLeftOutOfTheStatementIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many batches were graded A in 2024?", "en", "A"},
      {0, "How many batches were graded A?", "en", "A"},
      {0, "How many batches have grade A?", "en", "A"},
  };
  EXPECT_EQ(own_database::claimed_among(egg_farm_databases(), asks, dir_), "");
}

// The days are kept as text, which only SQLite reads as days here.
OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(CapitalLetterValueAsks, Sqlite, egg_farm_databases())

}  // namespace
