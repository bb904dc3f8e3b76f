// A word that is a part of the names of two columns of one table ("year" of
// opening_year and closing_year) names neither alone: where no other word of
// the ask tells which, the column the statement took is a guess, and the ask
// is declined with the word listed. Said with the word that tells them apart
// ("the closing year", "el año de apertura"), or with both columns asked, it
// is answered, scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& sibling_column_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"crossings",
       {"CREATE TABLE bridges (bridge_id INTEGER PRIMARY KEY, bridge_name TEXT, opening_year INTEGER, "
        "closing_year INTEGER, span_m REAL)",
        "INSERT INTO bridges VALUES (1, 'Old Arch', 1821, 1967, 40.5), (2, 'Iron Gate', 1890, 2001, 120), "
        "(3, 'Mill Span', 1932, NULL, 65)"},
       "What is the closing year of the bridge Old Arch?\ten\tSELECT closing_year FROM bridges WHERE bridge_name = "
       "'Old Arch'\n"
       "Show the opening year and the closing year of every bridge.\ten\tSELECT opening_year, closing_year FROM "
       "bridges\n"
       "¿Cuál es el año de apertura del puente Mill Span?\tes\tSELECT opening_year FROM bridges WHERE bridge_name = "
       "'Mill Span'\n"
       "What is the span of the bridge Iron Gate?\ten\tSELECT span_m FROM bridges WHERE bridge_name = 'Iron Gate'\n"},
  };
  return databases;
}

class SiblingColumnWordAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SiblingColumnWordAsks, sibling_column_databases())

TEST_F(SiblingColumnWordAsks, AWordOfTwoColumnsNoOtherWordTellsApartIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      // the verb names neither column of years
      {0, "In which year was the bridge Old Arch torn down?", "en", "year"},
      {0, "¿En qué año se derribó el puente Old Arch?", "es", "año"},
      // the verb's word is the closing year's, yet the binding took the other
      {0, "In what year did the Old Arch close?", "en", "year"},
  };
  EXPECT_EQ(own_database::claimed_among(sibling_column_databases(), asks, dir_), "");
}

}  // namespace
