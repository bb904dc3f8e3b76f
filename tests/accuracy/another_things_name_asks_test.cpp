// Records titled by the name of something else they point to (a maker's
// name kept in a table of boilers, a driver's name in a table of trips): many
// records share it, so a list of the records shows their key beside it, and
// the names asked for are listed each once, not once per record. A name
// written short alone ("nm") is each record's own title before such a name.
// Asks for amounts and totals whose words a column's name or a kind column
// takes are not answered by a list of values or by the largest one, nor
// records named only by the table they extend by a list without a name.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& another_things_name_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"plant_room",
       {"CREATE TABLE BOILER (BOILER_NO VARCHAR(8) PRIMARY KEY, MAKER_NM TEXT, FITTED_YR INTEGER, OUTPUT_KW INTEGER)",
        "INSERT INTO BOILER VALUES ('B-01', 'Thermora', 2009, 24), ('B-02', 'Thermora', 2015, 30), "
        "('B-03', 'Calidus', 2012, 24), ('B-04', 'Calidus', 2019, 35), ('B-05', 'Vapello', 2021, 24)"},
       "List the boilers with an output of 24 kW.\ten\tSELECT BOILER_NO FROM BOILER WHERE OUTPUT_KW = 24\n"
       // what the records have, measured after "of", with or without a unit
       "Show the boilers with an output of 30 kW.\ten\tSELECT BOILER_NO FROM BOILER WHERE OUTPUT_KW = 30\n"
       "Show the boilers with an output of 35.\ten\tSELECT BOILER_NO FROM BOILER WHERE OUTPUT_KW = 35\n"
       "List the boilers fitted after 2010.\ten\tSELECT BOILER_NO FROM BOILER WHERE FITTED_YR > 2010\n"
       "Which boilers did Calidus make?\ten\tSELECT BOILER_NO FROM BOILER WHERE MAKER_NM = 'Calidus'\n"},
      // a name written short alone ("nm") titles the plots, not the
      // holder's name beside it
      {"allotments",
       {"CREATE TABLE site (id INTEGER PRIMARY KEY, nm TEXT)",
        "CREATE TABLE plot (id INTEGER PRIMARY KEY, site_id INTEGER REFERENCES site(id), nm TEXT, holder_nm TEXT, "
        "size_m2 INTEGER)",
        "INSERT INTO site VALUES (1, 'Riverside'), (2, 'Hilltop')",
        "INSERT INTO plot VALUES (1, 1, 'R1', 'Ada Moss', 120), (2, 1, 'R2', 'Ben Kerr', 90), "
        "(3, 2, 'H1', 'Ada Moss', 150), (4, 2, 'H2', 'Cy Dunn', 60), (5, 1, 'R3', 'Cy Dunn', 75)"},
       "List the plots on the Riverside site.\ten\tSELECT T1.nm FROM plot AS T1 JOIN site AS T2 ON T1.site_id = "
       "T2.id WHERE T2.nm = 'Riverside'\n"},
  };
  return databases;
}

class AnotherThingsName : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(AnotherThingsName, another_things_name_databases())

const char* const kTrips =
    "CREATE TABLE trips (trip_ref TEXT PRIMARY KEY, driverName TEXT, totalFare REAL, status TEXT)";
const char* const kTripRows =
    "INSERT INTO trips VALUES ('T1', 'Ines Roca', 12.5, 'late'), ('T2', 'Ines Roca', 30.0, 'done'), "
    "('T3', 'Omar Said', 8.0, 'late'), ('T4', 'Omar Said', 14.0, 'late'), ('T5', 'Lea Brun', 22.0, 'done'), "
    "('T6', 'Ines Roca', 9.5, 'late')";

// "Which drivers have a late trip?": the drivers are a name the trips keep;
// a list of the late trips shows each driver once per trip.
TEST_F(AnotherThingsName, NamesTheRecordsShareAreNotClaimedOncePerRecord) {
  static const OwnDatabase asks = {
      "cabs",
      {kTrips, kTripRows},
      "Which drivers have a late trip?\ten\tSELECT DISTINCT driverName FROM trips WHERE status = 'late'\n"
      "Which drivers have trips that are late?\ten\tSELECT DISTINCT driverName FROM trips WHERE status = 'late'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// "total" said before a column total_fare, shown per driver by the largest
// fare: the fares are asked for added up.
TEST_F(AnotherThingsName, ATotalIsNotClaimedAsTheLargestValuePerGroup) {
  static const OwnDatabase asks = {
      "cabs",
      {kTrips, kTripRows},
      "Total trip fare per driver\ten\tSELECT driverName, sum(totalFare) FROM trips GROUP BY driverName\n"
      "Total trip fare for each driver\ten\tSELECT driverName, sum(totalFare) FROM trips GROUP BY driverName\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// "how much tea" where "tea" names a column of tea types and the bush's
// code is shown: neither is an amount.
TEST_F(AnotherThingsName, HowMuchIsNotClaimedByKindsOrCodes) {
  static const OwnDatabase asks = {
      "estate",
      {"CREATE TABLE bushes (bush_cd TEXT PRIMARY KEY, garden TEXT)",
       "CREATE TABLE pickings (picking_id INTEGER PRIMARY KEY, bush_cd TEXT REFERENCES bushes(bush_cd), "
       "tea_type TEXT, kilos REAL, picked TEXT)",
       "INSERT INTO bushes VALUES ('B7', 'Upper'), ('B8', 'Lower'), ('B9', 'Upper')",
       "INSERT INTO pickings VALUES (1, 'B7', 'green', 4.5, '2024-05-01'), (2, 'B7', 'black', 3.0, '2024-05-09'), "
       "(3, 'B8', 'green', 6.5, '2024-05-02'), (4, 'B9', 'white', 2.0, '2024-05-03'), "
       "(5, 'B7', 'green', 5.0, '2024-06-01')"},
      "How much tea did bush B7 give?\ten\tSELECT sum(kilos) FROM pickings WHERE bush_cd = 'B7'\n"
      "How much tea came from bush B7?\ten\tSELECT sum(kilos) FROM pickings WHERE bush_cd = 'B7'\n"
      "How much green tea was picked?\ten\tSELECT sum(kilos) FROM pickings WHERE tea_type = 'green'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// Kilns keyed by the key of the premises they are, the premises' table
// naming them: "which kilns" listed by a column of their own that names
// nothing (their top temperature) shows no kiln's name, and is declined.
TEST_F(AnotherThingsName, RecordsNamedOnlyByTheirGeneralTableAreNotListedNameless) {
  static const std::vector<OwnDatabase> databases = {
      {"potteries",
       {"CREATE TABLE Premises (premises_id INTEGER PRIMARY KEY, premises_name TEXT, town TEXT)",
        "CREATE TABLE Kilns (kiln_id INTEGER PRIMARY KEY REFERENCES Premises(premises_id), max_temp INTEGER, "
        "chambers INTEGER)",
        "INSERT INTO Premises VALUES (1, 'Bottle Oven', 'Stoke'), (2, 'Flint Mill', 'Leek'), (3, 'Clay Store', "
        "'Stoke'), (4, 'Glaze Room', 'Leek'), (5, 'Slip House', 'Stoke')",
        "INSERT INTO Kilns VALUES (1, 1280, 2), (2, 1150, 1), (5, 1320, 3)"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {{0, "Which kilns are in Stoke?", "en", "Which"}};
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
