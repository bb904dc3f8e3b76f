// Records grouped by their reference to other records ("each owner" over
// the vans' owner column) are many per group: the largest or smallest of a
// text of theirs (the vans' names) is one of those texts picked by its
// letters, no value of the group. Shown for a word the ask says of the groups
// ("the name"), it is declined, naming the word; the count per group alone
// keeps answering, on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& text_of_many_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"van_club",
       {"CREATE TABLE Member (MemberId INTEGER PRIMARY KEY, Name TEXT, Town TEXT)",
        "INSERT INTO Member VALUES (1, 'Sara Sil', 'Lugo'), (2, 'Rui Mino', 'Ourense'), (3, 'Eva Eo', 'Ribadeo')",
        "CREATE TABLE Van (VanId INTEGER PRIMARY KEY, VanName TEXT, Seats INTEGER, OwnerId INTEGER REFERENCES "
        "Member(MemberId))",
        "INSERT INTO Van VALUES (1, 'Alba', 3, 1), (2, 'Brisa', 2, 1), (3, 'Cierzo', 3, 2), (4, 'Duna', 2, 2), "
        "(5, 'Estela', 3, 2), (6, 'Faro', 2, 3)"},
       "How many vans does each owner have?\ten\tSELECT count(*), OwnerId FROM Van GROUP BY OwnerId\n"},
      {"club_furgonetas",
       {"CREATE TABLE Miembro (IdMiembro INTEGER PRIMARY KEY, Nombre TEXT, Ciudad TEXT)",
        "INSERT INTO Miembro VALUES (1, 'Sara Sil', 'Lugo'), (2, 'Rui Mino', 'Ourense'), (3, 'Eva Eo', 'Ribadeo')",
        "CREATE TABLE Furgoneta (IdFurgoneta INTEGER PRIMARY KEY, NombreFurgoneta TEXT, Plazas INTEGER, "
        "IdPropietario INTEGER REFERENCES Miembro(IdMiembro))",
        "INSERT INTO Furgoneta VALUES (1, 'Alba', 3, 1), (2, 'Brisa', 2, 1), (3, 'Cierzo', 3, 2), (4, 'Duna', 2, 2), "
        "(5, 'Estela', 3, 2), (6, 'Faro', 2, 3)"},
       "¿Cuántas furgonetas tiene cada propietario?\tes\tSELECT count(*), IdPropietario FROM Furgoneta GROUP BY "
       "IdPropietario\n"},
  };
  return databases;
}

class TextOfManyAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TextOfManyAsks, text_of_many_databases())

TEST_F(TextOfManyAsks, TheLargestTextOfEachGroupIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many vans does each owner have? Give the name.", "en", "name"},
      {1, "¿Cuántas furgonetas tiene cada propietario? Dame el nombre.", "es", "nombre"},
  };
  EXPECT_EQ(own_database::claimed_among(text_of_many_databases(), asks, dir_), "");
}

}  // namespace
