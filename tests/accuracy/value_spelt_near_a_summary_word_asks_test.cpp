// A stored value that is a word of its own, spelt near a summary word ("Main"
// beside "min"), is the value the ask keeps its rows by, never a misspelt
// minimum: "the cabins that are not Main cabins" lists those cabins, it does
// not show the least deck of the others.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& value_spelt_near_a_summary_word_databases() {
  static const std::vector<OwnDatabase> databases = {
      // the cabins of a ferry, on its decks
      {"ferry_cabins",
       {"CREATE TABLE cabins (cabin_no INTEGER PRIMARY KEY, deck TEXT, berths INTEGER, nightly_rate REAL)",
        "INSERT INTO cabins VALUES (101, 'Main', 2, 80.0), (102, 'Main', 4, 120.0), (103, 'Upper', 2, 95.0), (104, "
        "'Lower', 4, 70.0), (105, 'Main', 1, 60.0), (106, 'Upper', 3, 110.0), (107, 'Lower', 2, 55.0)"},
       "list the cabins that are not Main cabins\ten\tSELECT cabin_no FROM cabins WHERE deck != 'Main'\n"
       "list the Main cabins\ten\tSELECT cabin_no FROM cabins WHERE deck = 'Main'\n"
       "how many Main cabins are there?\ten\tSELECT count(*) FROM cabins WHERE deck = 'Main'\n"
       "what is the average nightly rate of the Main cabins?\ten\tSELECT avg(nightly_rate) FROM cabins WHERE deck = "
       "'Main'\n"
       "list the cabins on the Main deck\ten\tSELECT cabin_no FROM cabins WHERE deck = 'Main'\n"},
  };
  return databases;
}

class ValueSpeltNearASummaryWordAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueSpeltNearASummaryWordAsks, value_spelt_near_a_summary_word_databases())

}  // namespace
