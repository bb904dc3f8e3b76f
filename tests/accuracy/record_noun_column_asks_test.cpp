// A noun standing for whatever the answer holds ("information", "data",
// "details"), said with words that with such a noun make the name of a
// column (other_mooring_details), asks for that column: a statement that
// shows the records without it is declined, naming the noun; the column's
// own words keep answering, on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& record_noun_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"marina",
       {"CREATE TABLE moorings (mooring_id INTEGER PRIMARY KEY, mooring_code TEXT, other_mooring_details TEXT, "
        "length_m REAL)",
        "INSERT INTO moorings VALUES (1, 'N12', 'shallow at low tide', 14.5), (2, 'S03', 'shore power', 22.0), "
        "(3, 'E07', 'near the crane', 9.0)"},
       "show the other mooring details of mooring S03\ten\tSELECT mooring_id, mooring_code, other_mooring_details "
       "FROM moorings WHERE mooring_code = 'S03'\n"},
  };
  return databases;
}

class RecordNounColumnAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordNounColumnAsks, record_noun_databases())

TEST_F(RecordNounColumnAsks, ARecordNounNamingAColumnNotShownIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      // the words before the noun
      {0, "what is the other mooring data of the mooring whose code is S03", "en", "data"},
      // words before it and after its "of"
      {0, "what is the other data of the mooring whose code is S03", "en", "data"},
      {0, "list the other information of the moorings longer than 10", "en", "information"},
  };
  EXPECT_EQ(own_database::claimed_among(record_noun_databases(), asks, dir_), "");
}

}  // namespace
