// "First" and "last" said with the noun of a column's name ("the patron
// with first name Ida") name that column. A limit on the one row of an
// ungrouped count keeps every row there is: it takes no first record, so
// the words are read once, by the column, and the count is claimed. Where
// the statement does keep a record at an end, the word is still read twice
// and the answer stays declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& patron_databases() {
  static const std::vector<OwnDatabase> databases = {
      // a lending library's patrons and their loans; two patrons share a
      // first name, two a last name
      {"lending_library",
       {"CREATE TABLE patrons (patron_id INTEGER PRIMARY KEY, patron_first_name TEXT, patron_last_name TEXT, town "
        "TEXT)",
        "INSERT INTO patrons VALUES (1, 'Ida', 'Quill', 'Brora'), (2, 'Ned', 'Quill', 'Lairg'), (3, 'Ida', 'Marsh', "
        "'Brora')",
        "CREATE TABLE loans (loan_id INTEGER PRIMARY KEY, patron_id INTEGER REFERENCES patrons(patron_id), title "
        "TEXT)",
        "INSERT INTO loans VALUES (1, 1, 'Sea Fog'), (2, 1, 'Iron Gate'), (3, 2, 'Sea Fog'), (4, 3, 'Low Tide')"},
       "How many loans does the patron with first name Ida and last name Quill have?\ten\tSELECT count(*) FROM loans "
       "l JOIN patrons p ON p.patron_id = l.patron_id WHERE p.patron_first_name = 'Ida' AND p.patron_last_name = "
       "'Quill'\n"
       "How many loans does the patron with last name Marsh have?\ten\tSELECT count(*) FROM loans l JOIN patrons p ON "
       "p.patron_id = l.patron_id WHERE p.patron_last_name = 'Marsh'\n"},
  };
  return databases;
}

class NameOrdinalOneRowAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NameOrdinalOneRowAsks, patron_databases())

TEST_F(NameOrdinalOneRowAsks, ARecordKeptAtAnEndStaysDeclined) {
  const std::vector<DeclinedAsk> asks = {
      // the statement keeps the patron of the smallest first name
      {0, "Which patron has the first name Ida?", "en", "first"},
  };
  EXPECT_EQ(own_database::claimed_among(patron_databases(), asks, dir_), "");
}

// "First" or "last" before the noun of the records asks for one record at
// an end; a statement listing every patron leaves that word unread, though
// a shown column's label ("first name") holds the same word.
TEST_F(NameOrdinalOneRowAsks, AnEndOfTheRecordsLeftOutIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What first name does the first patron have?", "en", "first"},
      {0, "Which town is the last patron from?", "en", "last"},
  };
  EXPECT_EQ(own_database::claimed_among(patron_databases(), asks, dir_), "");
}

}  // namespace
