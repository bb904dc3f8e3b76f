// Rowers, boats and the outings that link them, none with a declared key,
// shared by the tests of links through keyless tables.
#pragma once

#include <vector>

namespace own_database {

inline const std::vector<const char*>& rowing_club() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE Rower (RowerId INTEGER, RowerName TEXT, Club TEXT)",
      "CREATE TABLE Boat (BoatId INTEGER, BoatName TEXT, Seats INTEGER)",
      "CREATE TABLE Outing (RowerId INTEGER, BoatId INTEGER, Km REAL, OutingDate TEXT)",
      "INSERT INTO Rower VALUES (1, 'Nils Aune', 'Tyne'), (2, 'Rosa Quint', 'Wear'), (3, 'Femi Ade', 'Tyne'), "
      "(4, 'Cora Lyle', 'Wear')",
      "INSERT INTO Boat VALUES (1, 'Heron', 1), (2, 'Swift', 2), (3, 'Osprey', 4)",
      "INSERT INTO Outing VALUES (1, 1, 12.0, '2024-05-01'), (1, 2, 8.5, '2024-05-03'), (2, 2, 10.0, '2024-05-03'), "
      "(3, 1, 6.0, '2024-05-10'), (2, 3, 14.5, '2024-05-12')"};
  return statements;
}

}  // namespace own_database
