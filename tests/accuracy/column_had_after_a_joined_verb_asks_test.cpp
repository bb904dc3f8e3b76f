// "Which apprentices enrolled after 2019 and have a mentor": the verb of
// having shares the subject of the verb it is joined to, so its object, a
// column of those records, asks for the records holding something there.
// The column shown beside every record, with nothing asked of it, answers
// another question: it is declined, as it is when the verb has a subject of
// its own. Scored against hand-written SQL on SQLite.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

class ColumnHadAfterAJoinedVerb : public own_database::AskSuite {};

// Apprentices of a joinery; two of the four who enrolled after 2019 have a
// mentor.
TEST_F(ColumnHadAfterAJoinedVerb, TheColumnIsNotShownInsteadOfHeld) {
  const OwnDatabase asks{
      "joinery_apprentices",
      {"CREATE TABLE Apprentice (appr_id INTEGER PRIMARY KEY, appr_name TEXT, enrolled DATE, mentor TEXT, trade "
       "TEXT)",
       "INSERT INTO Apprentice VALUES (1, 'Nils Aberg', '2020-03-02', 'K. Ostrow', 'joiner'), (2, 'Bea Fenn', '2021-09-01', NULL, "
       "'joiner'), (3, 'Cato Rusk', '2017-04-18', 'K. Ostrow', 'turner'), (4, 'Dana Holt', '2022-01-10', 'M. Wedd', 'turner'), "
       "(5, 'Ezra Plum', '2023-06-05', NULL, 'joiner')"},
      "Which apprentices enrolled after 2019 and have a mentor\ten\tSELECT appr_name FROM Apprentice WHERE "
      "enrolled >= '2020-01-01' AND mentor IS NOT NULL\n"
      "which apprentices were enrolled after 2019 and have a mentor?\ten\tSELECT appr_name FROM Apprentice WHERE "
      "enrolled >= '2020-01-01' AND mentor IS NOT NULL\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
