// "the patrons and the total fees they paid": the patrons open the list of
// what is shown, yet the statement summed the fees of every visit that
// names a patron and showed that one sum. The patrons were read as the
// visits' references to them, nowhere in the answer. Such a claim is
// declined with the word named; a list of the patrons' own columns, and one
// whose word names the column shown, stay answered. A database of the
// tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& patron_visit_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"museum_patrons",
       {"CREATE TABLE patron (patron_id INTEGER PRIMARY KEY, patron_name TEXT, town TEXT)",
        "CREATE TABLE museum_visit (visit_id INTEGER PRIMARY KEY, patron_id INTEGER REFERENCES patron(patron_id), "
        "total_fee REAL, visit_month TEXT)",
        "INSERT INTO patron VALUES (1, 'Orla', 'Ketton'), (2, 'Piet', 'Ashby'), (3, 'Quin', 'Ketton')",
        "INSERT INTO museum_visit VALUES (1, 1, 12.5, 'May'), (2, 1, 8, 'June'), (3, 2, 20, 'May'), (4, 3, 4.5, "
        "'July')"},
       "the patrons and their towns\ten\tSELECT patron_name, town FROM patron\n"},
      // "badges" names the badges' own column as well as the table of the
      // patrons' badges, which the statement does not read.
      {"patron_badges",
       {"CREATE TABLE patron (patron_id INTEGER PRIMARY KEY, patron_name TEXT, town TEXT)",
        "CREATE TABLE badge_kind (badge VARCHAR(12) PRIMARY KEY, kind TEXT)",
        "CREATE TABLE patron_badge (patron_id INTEGER REFERENCES patron(patron_id), badge VARCHAR(12) REFERENCES "
        "badge_kind(badge))",
        "INSERT INTO patron VALUES (1, 'Orla', 'Ketton'), (2, 'Piet', 'Ashby')",
        "INSERT INTO badge_kind VALUES ('Owl', 'bird'), ('Fox', 'mammal'), ('Pike', 'fish')",
        "INSERT INTO patron_badge VALUES (1, 'Owl'), (1, 'Fox'), (2, 'Owl')"},
       "What are the badges and their kinds?\ten\tSELECT badge, kind FROM badge_kind\n"},
  };
  return databases;
}

class ListedRecordsLeftUnshownAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ListedRecordsLeftUnshownAsks, patron_visit_databases())

TEST_F(ListedRecordsLeftUnshownAsks, OneSumInPlaceOfTheListedRecordsIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "the patrons and the total fees they paid", "en", "patrons"},
      {0, "the patrons and the total fees they paid in May", "en", "patrons"},
  };
  EXPECT_EQ(own_database::claimed_among(patron_visit_databases(), asks, dir_), "");
}

}  // namespace
