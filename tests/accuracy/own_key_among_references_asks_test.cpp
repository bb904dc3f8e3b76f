// "The ids of the parcels" over a table whose references to other tables
// (DepotId, the courier's courier_id) are written before its own key: the
// word of a key names the records' own key, not the first column whose name
// holds the word. Scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& own_key_among_references_databases() {
  static const std::vector<OwnDatabase> databases = {
      // CamelCase; the reference before the key
      {"parcels",
       {"CREATE TABLE Depots (DepotId INTEGER PRIMARY KEY, DepotTown TEXT)",
        "CREATE TABLE Parcels (ParcelNote TEXT, ParcelName TEXT, SentOn TEXT, DepotId INTEGER REFERENCES "
        "Depots(DepotId), ParcelId INTEGER PRIMARY KEY, WeightKg REAL)",
        "INSERT INTO Depots VALUES (1, 'Lugo'), (2, 'Ourense')",
        "INSERT INTO Parcels VALUES ('fragile', 'Lamp box', '2025-01-02', 2, 501, 1.5), (NULL, 'Books', "
        "'2025-01-03', 1, 502, 3.25), ('keep dry', 'Rug', '2025-01-05', 2, 503, 0.75)"},
       "Show ids and names for the parcels.\ten\tSELECT ParcelId, ParcelName FROM Parcels\n"
       "Which ids do the parcels have?\ten\tSELECT ParcelId FROM Parcels\n"},
      // snake_case; the key last
      {"couriers",
       {"CREATE TABLE couriers (courier_id INTEGER PRIMARY KEY, courier_name TEXT)",
        "CREATE TABLE deliveries (delivery_note TEXT, delivery_name TEXT, courier_id INTEGER REFERENCES "
        "couriers(courier_id), route_code TEXT, delivery_id INTEGER PRIMARY KEY)",
        "INSERT INTO couriers VALUES (7, 'Nuno Vaz'), (8, 'Iria Sande')",
        "INSERT INTO deliveries VALUES ('gate', 'Bakery run', 7, 'R1', 9001), (NULL, 'Clinic', 8, 'R2', 9002), "
        "('back door', 'Harbour', 7, 'R2', 9003)"},
       "List ids and names for the deliveries.\ten\tSELECT delivery_id, delivery_name FROM deliveries\n"
       "Which ids do the deliveries have?\ten\tSELECT delivery_id FROM deliveries\n"},
      // Title_Snake; a composite of the two
      {"crates",
       {"CREATE TABLE Warehouses (Warehouse_ID INTEGER PRIMARY KEY, Warehouse_City TEXT)",
        "CREATE TABLE Crates (Crate_Label TEXT, Warehouse_ID INTEGER NOT NULL REFERENCES "
        "Warehouses(Warehouse_ID), Crate_ID INTEGER NOT NULL, Crate_Name TEXT, PRIMARY KEY (Crate_ID))",
        "INSERT INTO Warehouses VALUES (3, 'Vigo'), (4, 'Braga')",
        "INSERT INTO Crates VALUES ('C-1', 3, 70, 'Tiles'), ('C-2', 4, 71, 'Cork'), ('C-3', 3, 72, 'Olive oil')"},
       "List ids and names for the crates.\ten\tSELECT Crate_ID, Crate_Name FROM Crates\n"},
  };
  return databases;
}

class OwnKeyAmongReferencesAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(OwnKeyAmongReferencesAsks, own_key_among_references_databases())

}  // namespace
