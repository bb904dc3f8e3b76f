// "the depot with code NRT" where the lorries keep a depot_code and no
// table of depots exists: "code" is a word of the column's name said
// before the value, which is "NRT" alone. A code no lorry keeps stays
// declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& column_word_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"lorry_fleet",
       {"CREATE TABLE lorries (lorry_id INTEGER PRIMARY KEY, plate VARCHAR(8), depot_code VARCHAR(4), load_tonnes "
        "REAL)",
        "INSERT INTO lorries VALUES (1, 'AB12', 'NRT', 12.5), (2, 'CD34', 'NRT', 8.0), (3, 'EF56', 'STH', 20.0), "
        "(4, 'GH78', 'WST', 5.5)"},
       "How many lorries does the depot with code NRT have?\ten\tSELECT count(*) FROM lorries WHERE depot_code = "
       "'NRT'\n"},
  };
  return databases;
}

class ColumnWordBeforeValue : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnWordBeforeValue, column_word_databases())

TEST_F(ColumnWordBeforeValue, ACodeNoRowKeepsStaysDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many lorries does the depot with code XYZ have?", "en", "code XYZ"},
  };
  EXPECT_EQ(own_database::claimed_among(column_word_databases(), asks, dir_), "");
}

}  // namespace
