// "the status of <a rider's name>" where the riders and the loans that
// refer to them both keep a status: read as the status of that rider's
// loans, the statement answers another ask than the rider's own status, and
// no word says which. The value is left unread and the ask declined, unless
// a word names the table whose column is asked ("the status of the bike
// loans of ...", "the status of the rider ..."). A column only the other
// table has is that table's, and one the value's own table keeps is read
// there. So too where the value names records of two tables that each keep
// the column asked ("the town of <a name both members and donors have>").
// "the location of the laboratory of the chemist <a name>": the table word
// right before the name says whose laboratory, no value of the location.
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
      // UPPER with short forms: one name a member's and a donor's, each with
      // a TOWN, and no relation between the two
      {"seed_swap",
       {"CREATE TABLE MEMBER (MBR_ID INTEGER PRIMARY KEY, MBR_NM TEXT, TOWN TEXT)",
        "CREATE TABLE DONOR (DNR_ID INTEGER PRIMARY KEY, DNR_NM TEXT, TOWN TEXT)",
        "INSERT INTO MEMBER VALUES (1, 'Ava Stone', 'Riverton'), (2, 'Ben Okafor', 'Ashford'), (3, 'Cleo Hart', "
        "'Oakvale')",
        "INSERT INTO DONOR VALUES (1, 'Ava Stone', 'Alder Bay'), (2, 'Rosa Fenwick', 'Millbrook')"},
       "Which town is the member Ava Stone from?\ten\tSELECT TOWN FROM MEMBER WHERE MBR_NM = 'Ava Stone'\n"
       "What is the town of the donor Ava Stone?\ten\tSELECT TOWN FROM DONOR WHERE DNR_NM = 'Ava Stone'\n"
       "What is the town of Rosa Fenwick?\ten\tSELECT TOWN FROM DONOR WHERE DNR_NM = 'Rosa Fenwick'\n"},
      // The table word before the name was compared with the location.
      {"laboratories",
       {"CREATE TABLE Laboratory (a_code TEXT PRIMARY KEY, Name TEXT, Location TEXT, Type TEXT)",
        "CREATE TABLE Chemist (b_id INTEGER PRIMARY KEY, Name TEXT, Nationality TEXT, a_code TEXT REFERENCES "
        "Laboratory(a_code), Status TEXT)",
        "INSERT INTO Laboratory VALUES ('TMH', 'Tidewater Hall', 'Falmouth', 'Maritime'), ('GCA', 'Coastal House', "
        "'St Ives', 'Art'), ('RWM', 'Works Yard', 'Swindon', 'Industrial')",
        "INSERT INTO Chemist VALUES (1, 'Ines Moreau', 'French', 'TMH', 'active'), (2, 'Tomasz Nowak', 'Polish', "
        "'GCA', 'retired'), (3, 'Greta Lind', 'Swedish', 'RWM', 'active'), (4, 'Owen Pryce', 'Welsh', 'GCA', "
        "'active')"},
       "What is the location of the laboratory of the chemist Ines Moreau\ten\tSELECT T2.Location FROM Chemist AS "
       "T1 JOIN Laboratory AS T2 ON T1.a_code = T2.a_code WHERE T1.Name = 'Ines Moreau'\n"
       "what is the type of the laboratory of the chemist Owen Pryce\ten\tSELECT T2.Type FROM Chemist AS T1 JOIN "
       "Laboratory AS T2 ON T1.a_code = T2.a_code WHERE T1.Name = 'Owen Pryce'\n"
       "list the nationality of the chemist Tomasz Nowak\ten\tSELECT Nationality FROM Chemist WHERE Name = 'Tomasz "
       "Nowak'\n"},
  };
  return databases;
}

class ColumnOfTheNamedRecordAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnOfTheNamedRecordAsks, named_record_databases())

TEST_F(ColumnOfTheNamedRecordAsks, AColumnBothTablesKeepIsDeclinedWhereNoWordSaysWhose) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What is the status of Noa Vidal?", "en"},
      {0, "Give me the status of Tove Lund.", "en"},
      // the name is a member's and a donor's: whose town, no word says
      {2, "Which town is Ava Stone from?", "en"},
      {2, "What is the town of Ava Stone?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(named_record_databases(), asks, dir_), "");
}

}  // namespace
