// A table of figures per hut and season keeps how many guests stayed and
// how many nights they spent (columns Guests, Nights). "How many guests
// stayed in 2023?" counts the guests the column keeps: the statement that
// totals the column over the season's rows answers it, with no "in total"
// said. A database of the tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& mountain_hut_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"mountain_huts",
       {"CREATE TABLE Hut (HutId INTEGER PRIMARY KEY, HutName TEXT, Beds INTEGER)",
        "CREATE TABLE HutSeason (HutId INTEGER REFERENCES Hut(HutId), SeasonYear INTEGER, Guests INTEGER, Nights "
        "INTEGER)",
        "INSERT INTO Hut VALUES (1, 'Crag', 12), (2, 'Tarn', 8), (3, 'Ridge', 20)",
        "INSERT INTO HutSeason VALUES (1, 2022, 310, 540), (2, 2022, 150, 260), (3, 2022, 480, 900), (1, 2023, "
        "295, 510), (2, 2023, 170, 300), (3, 2023, 520, 980)"},
       "How many guests stayed in 2023?\ten\tSELECT sum(Guests) FROM HutSeason WHERE SeasonYear = 2023\n"
       "How many nights were spent before 2023?\ten\tSELECT sum(Nights) FROM HutSeason WHERE SeasonYear < 2023\n"
       "How many guests were there in 2022?\ten\tSELECT sum(Guests) FROM HutSeason WHERE SeasonYear = 2022\n"
       "How many beds does the hut Ridge have?\ten\tSELECT Beds FROM Hut WHERE HutName = 'Ridge'\n"},
  };
  return databases;
}

class PluralCountedByItsColumnAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(PluralCountedByItsColumnAsks, mountain_hut_databases())

}  // namespace
