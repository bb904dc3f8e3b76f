// Asks that keep the records lacking a value of a column ("which riders have
// no email?", "¿qué socios no tienen teléfono?", "staff whose manager is
// unknown", "no email recorded") on databases of the tests' own, on SQLite, PostgreSQL and
// MariaDB: the column holds no value, NULL, or an empty text too where the
// column keeps those. Kept apart: related records that do not exist ("no
// lessons"), a yes/no state ("not active"), a comparison ("no more than"),
// and the words that name no column, which stay declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& missing_value_databases() {
  static const std::vector<OwnDatabase> databases = {
      // snake case; some phones kept as an empty text, some as NULL
      {"riding_school",
       {"CREATE TABLE riders (rider_id INTEGER PRIMARY KEY, rider_name TEXT, email TEXT, phone TEXT, active INTEGER)",
        "CREATE TABLE lessons (lesson_id INTEGER PRIMARY KEY, rider_id INTEGER REFERENCES riders(rider_id), "
        "lesson_day DATE, fee REAL)",
        "INSERT INTO riders VALUES (1, 'Ana', 'ana@stable.org', '555-10', 1), (2, 'Bo', NULL, '', 0), "
        "(3, 'Cai', 'cai@stable.org', NULL, 1), (4, 'Dee', NULL, '555-13', 1), (5, 'Eli', 'eli@stable.org', "
        "'555-14', 0), (6, 'Fen', 'fen@stable.org', '', 1)",
        "INSERT INTO lessons VALUES (1, 1, '2024-01-02', 30), (2, 1, '2024-01-09', 30), (3, 3, '2024-01-03', 25), "
        "(4, 4, '2024-02-01', 40), (5, 6, '2024-02-03', 35)"},
       "Which riders have no email?\ten\tSELECT rider_name FROM riders WHERE email IS NULL\n"
       "how many riders have no email?\ten\tSELECT count(*) FROM riders WHERE email IS NULL\n"
       "which riders do not have an email?\ten\tSELECT rider_name FROM riders WHERE email IS NULL\n"
       "list the riders without a phone\ten\tSELECT rider_name FROM riders WHERE phone IS NULL OR phone = ''\n"
       // a participle after the noun that only says the value is kept
       "Which riders have no email recorded?\ten\tSELECT rider_name FROM riders WHERE email IS NULL\n"
       "how many riders have no email listed\ten\tSELECT count(*) FROM riders WHERE email IS NULL\n"
       // kept apart: related rows, a state, a comparison
       "which riders have no lessons?\ten\tSELECT rider_name FROM riders WHERE rider_id NOT IN "
       "(SELECT rider_id FROM lessons)\n"
       "how many riders are not active?\ten\tSELECT count(*) FROM riders WHERE active = 0\n"},
      // CamelCase; a reference of a table to itself, a date
      {"workshop_staff",
       {"CREATE TABLE Supplier (SupplierId INTEGER PRIMARY KEY, SupplierName TEXT, Phone TEXT, Email TEXT)",
        "CREATE TABLE Staff (StaffId INTEGER PRIMARY KEY, StaffName TEXT, ManagerId INTEGER REFERENCES "
        "Staff(StaffId), HireDate DATE)",
        "INSERT INTO Supplier VALUES (1, 'Arbor Tools', NULL, 'sales@arbor.test'), (2, 'Bell Nails', '555-2', NULL), "
        "(3, 'Crane Wood', NULL, NULL), (4, 'Dove Glue', '555-4', 'hi@dove.test')",
        "INSERT INTO Staff VALUES (1, 'Nadia', NULL, '2019-01-01'), (2, 'Oscar', 1, '2020-02-01'), "
        "(3, 'Pia', 1, NULL), (4, 'Ravi', NULL, '2021-03-01'), (5, 'Sol', 4, '2022-05-01')"},
       "which suppliers have no email?\ten\tSELECT SupplierName FROM Supplier WHERE Email IS NULL\n"
       "list the suppliers with no phone number\ten\tSELECT SupplierName FROM Supplier WHERE Phone IS NULL\n"
       "staff whose manager is unknown\ten\tSELECT StaffName FROM Staff WHERE ManagerId IS NULL\n"
       // the missing phrase opened by a negation after the copula
       "staff whose manager is not known\ten\tSELECT StaffName FROM Staff WHERE ManagerId IS NULL\n"
       "suppliers whose phone number is not recorded\ten\tSELECT SupplierName FROM Supplier WHERE Phone IS NULL\n"
       // a bare noun of a reference held as a number: no quantity of none
       "how many staff have no manager?\ten\tSELECT count(*) FROM Staff WHERE ManagerId IS NULL\n"
       "which staff have no hire date?\ten\tSELECT StaffName FROM Staff WHERE HireDate IS NULL\n"
       "Show the suppliers with no phone registered.\ten\tSELECT SupplierName FROM Supplier WHERE Phone IS NULL\n"},
      // Spanish names; an empty text beside NULL
      {"club_social",
       {"CREATE TABLE socios (id_socio INTEGER PRIMARY KEY, nombre TEXT, telefono TEXT, correo TEXT, ciudad TEXT)",
        "CREATE TABLE cuotas (id_cuota INTEGER PRIMARY KEY, id_socio INTEGER REFERENCES socios(id_socio), "
        "importe REAL)",
        "INSERT INTO socios VALUES (1, 'Lucía', '600111', NULL, 'Vigo'), (2, 'Tomás', NULL, 't@club.test', 'Lugo'), "
        "(3, 'Irene', '', NULL, 'Vigo'), (4, 'Raúl', '600444', 'r@club.test', 'Lugo')",
        "INSERT INTO cuotas VALUES (1, 1, 20), (2, 2, 20), (3, 4, 25)"},
       "¿qué socios no tienen teléfono?\tes\tSELECT nombre FROM socios WHERE telefono IS NULL OR telefono = ''\n"
       "socios sin correo\tes\tSELECT nombre FROM socios WHERE correo IS NULL\n"
       "¿qué socios no tienen correo registrado?\tes\tSELECT nombre FROM socios WHERE correo IS NULL\n"
       "¿cuántos socios no tienen correo?\tes\tSELECT count(*) FROM socios WHERE correo IS NULL\n"
       "¿qué socios no tienen cuotas?\tes\tSELECT nombre FROM socios WHERE id_socio NOT IN "
       "(SELECT id_socio FROM cuotas)\n"},
      // a reference to the table's own rows named by the table's word and
      // another ("parent category" of parent_category_id)
      {"shop_categories",
       {"CREATE TABLE category (category_id INTEGER PRIMARY KEY, name TEXT, parent_category_id INTEGER REFERENCES "
        "category(category_id))",
        "INSERT INTO category VALUES (1, 'Tools', NULL), (2, 'Saws', 1), (3, 'Garden', NULL), (4, 'Hoses', 3), "
        "(5, 'Drills', 1)"},
       "How many categories have no parent category?\ten\tSELECT count(*) FROM category WHERE parent_category_id IS "
       "NULL\n"},
      // a number column: a participle that says the value is kept makes
      // "no yield" a value never recorded, not a yield of none
      {"orchard",
       {"CREATE TABLE trees (tree_id INTEGER PRIMARY KEY, variety TEXT, yield_kg REAL)",
        "INSERT INTO trees VALUES (1, 'Bramley', 40.5), (2, 'Gala', NULL), (3, 'Cox', 0), (4, 'Fuji', NULL), "
        "(5, 'Jazz', 22)"},
       "Which trees have no yield recorded?\ten\tSELECT variety FROM trees WHERE yield_kg IS NULL\n"
       "how many trees have no yield recorded?\ten\tSELECT count(*) FROM trees WHERE yield_kg IS NULL\n"
       // the article before the word that says the value missing
       "how many trees have a missing yield?\ten\tSELECT count(*) FROM trees WHERE yield_kg IS NULL\n"},
  };
  return databases;
}

class MissingValueAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MissingValueAsks, missing_value_databases())

// What a negation says of a noun that is no column of the records, or of
// a column whose lacking value is not what the ask means, is not claimed as
// a value missing: a noun that names nothing, a bare noun of a number
// column ("without stock": none in stock), a value stored in a column, a
// column kept beside another table's records.
const std::vector<OwnDatabase>& unmissing_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pantry",
       {"CREATE TABLE products (product_id INTEGER PRIMARY KEY, product_name TEXT, stock INTEGER, label TEXT)",
        "INSERT INTO products VALUES (1, 'Oats', 0, 'dry'), (2, 'Rice', 12, NULL), (3, 'Figs', 0, 'fruit')"},
       ""},
      // "unknown" kept as a stored value: the value is what is named
      {"archive",
       {"CREATE TABLE tapes (tape_id INTEGER PRIMARY KEY, tape_title TEXT, origin TEXT)",
        "INSERT INTO tapes VALUES (1, 'Dawn', 'unknown'), (2, 'Dusk', 'Oslo'), (3, 'Noon', NULL), "
        "(4, 'Tide', 'unknown')"},
       "tapes whose origin is unknown\ten\tSELECT tape_title FROM tapes WHERE origin = 'unknown'\n"},
      {"kennel",
       {"CREATE TABLE owners (owner_id INTEGER PRIMARY KEY, owner_name TEXT)",
        "CREATE TABLE dogs (dog_id INTEGER PRIMARY KEY, owner_id INTEGER REFERENCES owners(owner_id), "
        "dog_name TEXT, chip_code TEXT)",
        "INSERT INTO owners VALUES (1, 'Ivo'), (2, 'Jun'), (3, 'Kai')",
        "INSERT INTO dogs VALUES (1, 1, 'Rex', 'C1'), (2, 1, 'Zed', NULL), (3, 2, 'Lu', 'C3')"},
       ""},
  };
  return databases;
}

TEST_F(MissingValueAsks, WhatIsNoValueMissingIsNotClaimedAsOne) {
  const std::vector<DeclinedAsk> asks = {
      {0, "which products have no supplier?", "en"},
      {0, "list the products without stock", "en"},
      {0, "which products have no stock?", "en"},
      {0, "productos sin stock", "es"},
      // a stored value, not the column's name
      {0, "which products have no fruit?", "en"},
      {2, "which owners have dogs with no chip code?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(unmissing_databases(), asks, dir_), "");
  EXPECT_EQ(own_database::claimed_wrong_among(unmissing_databases()[1], dir_), "");
}

}  // namespace
