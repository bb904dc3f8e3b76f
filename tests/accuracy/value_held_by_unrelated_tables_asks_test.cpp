// A value stored in columns of two tables that no relation joins directly (a
// town of members and a town of donors, an apiary's region and a keeper's
// home town) names records of either: where the ask names neither table nor
// the column's whole name, a condition on one of them answers another ask, so
// the value stays unread and the ask is declined. Columns of one name count
// so too (two unrelated tables with a Town); a code and the key it refers to
// (a stall's MarketCode and the market's) store the same thing, and an ask
// that names the table, or says the value beside the column's name, is
// answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& value_databases() {
  static const std::vector<OwnDatabase> databases = {
      // snake_case: members and donors each with a town, seeds with an origin town
      {"seed_library",
       {"CREATE TABLE members (member_id INTEGER PRIMARY KEY, full_name TEXT, town TEXT)",
        "CREATE TABLE donors (donor_id INTEGER PRIMARY KEY, donor_name TEXT, town TEXT)",
        "CREATE TABLE shelves (shelf_code VARCHAR(10) PRIMARY KEY, room TEXT)",
        "CREATE TABLE seeds (seed_id INTEGER PRIMARY KEY, variety TEXT, shelf_code VARCHAR(10) REFERENCES "
        "shelves(shelf_code), origin_town TEXT)",
        "INSERT INTO members VALUES (1, 'Ada Moss', 'Elmstead'), (2, 'Ben Ruiz', 'Northwick'), (3, 'Cara Lind', "
        "'Elmstead'), (4, 'Dov Amar', 'Harlow')",
        "INSERT INTO donors VALUES (1, 'Eve Park', 'Northwick'), (2, 'Finn Roe', 'Elmstead'), (3, 'Gil Sato', "
        "'Harlow')",
        "INSERT INTO shelves VALUES ('QX-12', 'Cellar'), ('RB-03', 'Loft')",
        "INSERT INTO seeds VALUES (1, 'Brandywine', 'QX-12', 'Tarrow'), (2, 'Padron', 'RB-03', 'Elmstead'), (3, "
        "'Nantes', 'QX-12', 'Wexley')"},
       "Which members live in Elmstead?\ten\tSELECT full_name FROM members WHERE town = 'Elmstead'\n"
       "How many donors are from Elmstead?\ten\tSELECT count(*) FROM donors WHERE town = 'Elmstead'\n"
       // a code the seeds refer to by the shelves' own name for it
       "What room is shelf QX-12 in?\ten\tSELECT room FROM shelves WHERE shelf_code = 'QX-12'\n"
       "How many seeds are on shelf QX-12?\ten\tSELECT count(*) FROM seeds WHERE shelf_code = 'QX-12'\n"
       "Which varieties come from Tarrow?\ten\tSELECT variety FROM seeds WHERE origin_town = 'Tarrow'\n"},
      // UPPER with short forms: hives refer to an apiary and to a keeper
      {"beekeeping",
       {"CREATE TABLE APIARY (APIARY_ID INTEGER PRIMARY KEY, APIARY_NM TEXT, REGION TEXT)",
        "CREATE TABLE KEEPER (KPR_ID INTEGER PRIMARY KEY, KPR_NM TEXT, HOME_TWN TEXT)",
        "CREATE TABLE HIVE (HIVE_ID INTEGER PRIMARY KEY, APIARY_ID INTEGER REFERENCES APIARY(APIARY_ID), KPR_ID "
        "INTEGER REFERENCES KEEPER(KPR_ID), HIVE_CD TEXT)",
        "INSERT INTO APIARY VALUES (1, 'LINDEN HOLLOW', 'Kestrel Point'), (2, 'CLOVER FIELD', 'Ashby'), (3, 'HIGH "
        "MOOR', 'Kestrel Point')",
        "INSERT INTO KEEPER VALUES (1, 'Rob Ellis', 'Ashby'), (2, 'Sana Mirza', 'Kestrel Point'), (3, 'Theo Hart', "
        "'Dunmore')",
        "INSERT INTO HIVE VALUES (1, 1, 1, 'HV-01'), (2, 1, 3, 'HV-02'), (3, 2, 2, 'HV-03'), (4, 3, 1, 'HV-04'), "
        "(5, 2, 3, 'HV-05')"},
       "Which apiaries are in Kestrel Point?\ten\tSELECT APIARY_NM FROM APIARY WHERE REGION = 'Kestrel Point'\n"
       "Which keepers live in Kestrel Point?\ten\tSELECT KPR_NM FROM KEEPER WHERE HOME_TWN = 'Kestrel Point'\n"},
      // CamelCase: stalls refer to a market by its code and to a vendor
      {"farmers_market",
       {"CREATE TABLE Markets (MarketCode VARCHAR(10) PRIMARY KEY, MarketName TEXT, Town TEXT)",
        "CREATE TABLE Vendors (VendorId INTEGER PRIMARY KEY, VendorName TEXT, Town TEXT)",
        "CREATE TABLE Stalls (StallId INTEGER PRIMARY KEY, MarketCode VARCHAR(10) REFERENCES Markets(MarketCode), VendorId "
        "INTEGER REFERENCES Vendors(VendorId), DailyFee REAL)",
        "INSERT INTO Markets VALUES ('RIV', 'Harbour Market', 'Riverton'), ('ASH', 'Square Market', 'Ashford'), "
        "('OAK', 'Night Market', 'Oakvale')",
        "INSERT INTO Vendors VALUES (1, 'Bramble Bakery', 'Riverton'), (2, 'Golden Comb Honey', 'Oakvale'), (3, "
        "'Hill Farm Meats', 'Ashford'), (4, 'Wild Thyme Herbs', 'Riverton')",
        "INSERT INTO Stalls VALUES (1, 'RIV', 2, 15), (2, 'RIV', 3, 18), (3, 'ASH', 1, 12), (4, 'OAK', 4, 20), (5, "
        "'ASH', 2, 14), (6, 'OAK', 1, 16)"},
       "Which vendors are from Riverton?\ten\tSELECT VendorName FROM Vendors WHERE Town = 'Riverton'\n"
       "How many stalls does market RIV have?\ten\tSELECT count(*) FROM Stalls WHERE MarketCode = 'RIV'\n"},
  };
  return databases;
}

class ValueHeldByUnrelatedTablesAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueHeldByUnrelatedTablesAsks, value_databases())

TEST_F(ValueHeldByUnrelatedTablesAsks, AValueOfEitherOfTwoUnrelatedTablesIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      // the town of members and of donors, and a seed's origin town
      {0, "Who lives in Elmstead?", "en"},
      {0, "Who is from Northwick?", "en"},
      // hives in a region of their apiary, or in their keeper's home town
      {1, "How many hives are in Kestrel Point?", "en", "Kestrel"},
      // stalls at a market in the town, or let to a vendor from it
      {2, "Which stalls are in Riverton?", "en", "Riverton"},
      {2, "How many stalls are in Ashford?", "en", "Ashford"},
  };
  EXPECT_EQ(own_database::claimed_among(value_databases(), asks, dir_), "");
}

}  // namespace
