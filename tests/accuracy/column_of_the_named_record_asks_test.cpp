// "the status of <a rider's name>" where the riders and the loans that
// refer to them both keep a status: read as the status of that rider's
// loans, the statement answers another ask than the rider's own status, and
// no word says which. The value is left unread and the ask declined, unless
// a word names the table whose column is asked ("the status of the bike
// loans of ...", "the status of the rider ..."). A column only the other
// table has is that table's, and one the value's own table keeps is read
// there.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& named_record_databases() {
  static const std::vector<OwnDatabase> databases = {
      // snake_case, a status on both sides of the reference
      {"bike_coop",
       {"CREATE TABLE riders (rider_id INTEGER PRIMARY KEY, rider_name TEXT, status TEXT)",
        "CREATE TABLE bike_loans (loan_id INTEGER PRIMARY KEY, rider_id INTEGER REFERENCES riders(rider_id), "
        "bike_code TEXT, status TEXT)",
        "INSERT INTO riders VALUES (1, 'Noa Vidal', 'active'), (2, 'Tove Lund', 'suspended'), (3, 'Ines Roca', "
        "'active')",
        "INSERT INTO bike_loans VALUES (1, 1, 'BK-1', 'returned'), (2, 1, 'BK-2', 'open'), (3, 2, 'BK-3', "
        "'overdue'), (4, 3, 'BK-1', 'returned'), (5, 2, 'BK-4', 'returned')"},
       "What is the status of the rider Tove Lund?\ten\tSELECT status FROM riders WHERE rider_name = 'Tove Lund'\n"
       "Show the status of the bike loans of Tove Lund.\ten\tSELECT T2.status FROM riders AS T1 JOIN bike_loans AS "
       "T2 ON T1.rider_id = T2.rider_id WHERE T1.rider_name = 'Tove Lund'\n"
       "What is the bike code of Noa Vidal?\ten\tSELECT T2.bike_code FROM riders AS T1 JOIN bike_loans AS T2 ON "
       "T1.rider_id = T2.rider_id WHERE T1.rider_name = 'Noa Vidal'\n"},
      // CamelCase, a Town on both sides
      {"orchard_club",
       {"CREATE TABLE Growers (GrowerId INTEGER PRIMARY KEY, GrowerName TEXT, Town TEXT)",
        "CREATE TABLE Orchards (OrchardId INTEGER PRIMARY KEY, GrowerId INTEGER REFERENCES Growers(GrowerId), "
        "OrchardName TEXT, Town TEXT)",
        "INSERT INTO Growers VALUES (1, 'Mira Holt', 'Elmstead'), (2, 'Jon Pryce', 'Harlow')",
        "INSERT INTO Orchards VALUES (1, 1, 'Long Acre', 'Wexley'), (2, 1, 'Hill End', 'Tarrow'), (3, 2, 'Brook "
        "Side', 'Harlow')"},
       "What is the town of the grower Mira Holt?\ten\tSELECT Town FROM Growers WHERE GrowerName = 'Mira Holt'\n"
       // the column asked is read of the record the value names itself
       "What is the town of Mira Holt?\ten\tSELECT Town FROM Growers WHERE GrowerName = 'Mira Holt'\n"
       "Which orchards does Jon Pryce have?\ten\tSELECT T2.OrchardName FROM Growers AS T1 JOIN Orchards AS T2 ON "
       "T1.GrowerId = T2.GrowerId WHERE T1.GrowerName = 'Jon Pryce'\n"},
  };
  return databases;
}

class ColumnOfTheNamedRecordAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnOfTheNamedRecordAsks, named_record_databases())

TEST_F(ColumnOfTheNamedRecordAsks, AColumnBothTablesKeepIsDeclinedWhereNoWordSaysWhose) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What is the status of Noa Vidal?", "en"},
      {0, "Give me the status of Tove Lund.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(named_record_databases(), asks, dir_), "");
}

}  // namespace
