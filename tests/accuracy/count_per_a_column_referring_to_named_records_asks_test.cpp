// "Which surveyors were the lead mapper of at least 2 plots?": the column the
// plots are counted per (Plot.LeadMapper) refers to the surveyors the ask
// names, so the ask lists surveyors; a statement grouping the plots by the
// column's values shows the mappers' ids, not the surveyors asked for, and
// is no answer to claim.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const OwnDatabase& land_survey_database() {
  static const OwnDatabase database = {
      "land_survey",
      {"CREATE TABLE Surveyor (SurvID INTEGER PRIMARY KEY, FullName TEXT, Firm TEXT)",
       "CREATE TABLE Plot (PlotID INTEGER PRIMARY KEY, PlotCode TEXT, LeadMapper INTEGER REFERENCES "
       "Surveyor(SurvID), Checker INTEGER REFERENCES Surveyor(SurvID), Acres REAL)",
       "INSERT INTO Surveyor VALUES (1, 'Mina Okafor', 'Grid & Co'), (2, 'Teodor Blum', 'Grid & Co'), "
       "(3, 'Alva Strand', 'Parcel Works'), (4, 'Ravi Menon', 'Parcel Works')",
       "INSERT INTO Plot VALUES (1, 'P-01', 1, 2, 3.5), (2, 'P-02', 1, 3, 1.2), (3, 'P-03', 2, 1, 7.0), "
       "(4, 'P-04', 3, NULL, 2.2), (5, 'P-05', 1, 4, 0.8), (6, 'P-06', 3, 2, 5.1)"},
      "which surveyors were the lead mapper of at least 2 plots\ten\tSELECT T1.FullName FROM Surveyor AS T1 JOIN Plot "
      "AS T2 ON T1.SurvID = T2.LeadMapper GROUP BY T1.SurvID HAVING count(*) >= 2\n"
      "Which surveyors were the checker of more than one plot?\ten\tSELECT T1.FullName FROM Surveyor AS T1 JOIN Plot "
      "AS T2 ON T1.SurvID = T2.Checker GROUP BY T1.SurvID HAVING count(*) > 1\n"};
  return database;
}

class CountPerAColumnReferringToNamedRecordsAsks : public own_database::AskSuite {};

TEST_F(CountPerAColumnReferringToNamedRecordsAsks, NoAskIsClaimedWrong) {
  EXPECT_EQ(own_database::claimed_wrong_among(land_survey_database(), dir_), "");
}

}  // namespace
