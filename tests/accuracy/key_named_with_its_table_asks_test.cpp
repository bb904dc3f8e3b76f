// A record's key asked by its table's name and its own ("the vendor number",
// "the tram code") while the tables that refer to the records keep a copy of
// it under the same whole name: the key is the record's own, one row for the
// record named, not one per referring row. Its own table may write it with
// its table's name (TramCode of Trams) or without it, the name standing in
// front (VND_NO of VENDOR reads "number" there, "vendor number" in the
// table of its fees).
// Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& key_named_with_its_table_databases() {
  static const std::vector<OwnDatabase> databases = {
      // UPPER_CASE and short forms; the table's own key loses its prefix
      {"market",
       {"CREATE TABLE VENDOR (VND_NO INTEGER PRIMARY KEY, VND_NM TEXT, STALL_CD TEXT)",
        "CREATE TABLE STALL_FEE (FEE_NO INTEGER PRIMARY KEY, VND_NO INTEGER REFERENCES VENDOR(VND_NO), FEE_DT TEXT, "
        "AMT REAL)",
        "INSERT INTO VENDOR VALUES (61, 'Plum Orchard', 'A3'), (62, 'Dale Cheeses', 'B1'), (63, 'Ferment Lab', 'B4')",
        "INSERT INTO STALL_FEE VALUES (1, 61, '2025-05-03', 35), (2, 61, '2025-05-10', 35), (3, 62, '2025-05-03', "
        "40), (4, 61, '2025-05-17', 35)"},
       "What is the vendor number of Plum Orchard?\ten\tSELECT VND_NO FROM VENDOR WHERE VND_NM = 'Plum Orchard'\n"
       // a vendor who paid no fee: no row of theirs to copy the key from
       "Show the vendor number of Ferment Lab.\ten\tSELECT VND_NO FROM VENDOR WHERE VND_NM = 'Ferment Lab'\n"},
      // CamelCase: the key written whole in both tables
      {"tramway",
       {"CREATE TABLE Trams (TramCode TEXT PRIMARY KEY, TramName TEXT, BuiltYear INTEGER)",
        "CREATE TABLE Journeys (JourneyNo INTEGER PRIMARY KEY, TramCode TEXT REFERENCES Trams(TramCode), "
        "JourneyDate TEXT, DistanceKm REAL)",
        "INSERT INTO Trams VALUES ('T07', 'Bluebell', 1998), ('T12', 'Heron', 2006), ('T15', 'Larch', 2019)",
        "INSERT INTO Journeys VALUES (1, 'T07', '2025-03-01', 18.0), (2, 'T07', '2025-03-02', 22.5), (3, 'T12', "
        "'2025-03-02', 9.5), (4, 'T07', '2025-03-03', 17.0)"},
       "What is the tram code of Bluebell?\ten\tSELECT TramCode FROM Trams WHERE TramName = 'Bluebell'\n"
       "Show the tram code of Larch.\ten\tSELECT TramCode FROM Trams WHERE TramName = 'Larch'\n"},
      // snake_case, plural tables
      {"vineyard",
       {"CREATE TABLE plots (plot_code TEXT PRIMARY KEY, plot_name TEXT, area_ha REAL)",
        "CREATE TABLE grape_pickings (picking_no INTEGER PRIMARY KEY, plot_code TEXT, picked_on TEXT, tonnes REAL)",
        "INSERT INTO plots VALUES ('P1', 'Hillside Terrace', 2.5), ('P2', 'River Flat', 4.0)",
        "INSERT INTO grape_pickings VALUES (1, 'P1', '2025-09-10', 3.1), (2, 'P1', '2025-09-17', 2.2), (3, 'P2', "
        "'2025-09-12', 5.6)"},
       "What is the plot code of Hillside Terrace?\ten\tSELECT plot_code FROM plots WHERE plot_name = 'Hillside "
       "Terrace'\n"},
  };
  return databases;
}

class KeyNamedWithItsTableAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(KeyNamedWithItsTableAsks, key_named_with_its_table_databases())

}  // namespace
