// "Which instrument classes had instruments with borrower school Hill
// School?": the question's noun is a run of words naming one column of
// another table than the records its clause names ("instruments"), so the
// values are asked for; listed once per instrument, a class repeats for
// each one, and whether each was meant once is not said. The ask is
// declined, as one whose noun is a single word is, even where the records'
// own word ("instruments") reads as a word of the column too.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const OwnDatabase& band_database() {
  static const OwnDatabase database = {
      "school_band",
      {"CREATE TABLE Families (family_id INTEGER PRIMARY KEY, family_name TEXT, instrument_class TEXT)",
       "CREATE TABLE Instruments (instrument_id INTEGER PRIMARY KEY, family_id INTEGER REFERENCES "
       "Families(family_id), instrument_label TEXT)",
       "CREATE TABLE Loans (loan_id INTEGER PRIMARY KEY, instrument_id INTEGER REFERENCES "
       "Instruments(instrument_id), borrower_school TEXT)",
       "INSERT INTO Families VALUES (1, 'Violins', 'strings'), (2, 'Cellos', 'strings'), (3, 'Trumpets', 'brass'), "
       "(4, 'Flutes', 'woodwind')",
       "INSERT INTO Instruments VALUES (1, 1, 'V-01'), (2, 1, 'V-02'), (3, 2, 'C-01'), (4, 3, 'T-01'), "
       "(5, 3, 'T-02'), (6, 4, 'F-01')",
       "INSERT INTO Loans VALUES (1, 1, 'Hill School'), (2, 2, 'Hill School'), (3, 3, 'Hill School'), "
       "(4, 4, 'Hill School'), (5, 5, 'Brook Academy'), (6, 6, 'Brook Academy')"},
      "Which instrument classes had instruments with borrower school Hill School?\ten\tSELECT DISTINCT "
      "T1.instrument_class FROM Families AS T1 JOIN Instruments AS T2 ON T1.family_id = T2.family_id JOIN Loans AS T3 "
      "ON T2.instrument_id = T3.instrument_id WHERE T3.borrower_school = 'Hill School'\n"
      "which instrument classes had an instrument in a loan to Hill School\ten\tSELECT DISTINCT "
      "T1.instrument_class FROM Families AS T1 JOIN Instruments AS T2 ON T1.family_id = T2.family_id JOIN Loans AS T3 "
      "ON T2.instrument_id = T3.instrument_id WHERE T3.borrower_school = 'Hill School'\n"};
  return database;
}

class ValuesAskedByARunOfColumnWordsAsks : public own_database::AskSuite {};

TEST_F(ValuesAskedByARunOfColumnWordsAsks, NoAskIsClaimedWrong) {
  EXPECT_EQ(own_database::claimed_wrong_among(band_database(), dir_), "");
}

}  // namespace
