// Asks for the values a column holds ("Which specialties are there?", "Show
// all job titles.", "¿Qué colores hay?") on databases of the tests' own in
// four naming styles: each value is listed once, not once per record that
// holds it. Where the ask names the records too ("the specialties of the
// doctors") it lists them per record. Scored against hand-written SQL on
// SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& column_values_databases() {
  static const std::vector<OwnDatabase> databases = {
      // plural snake_case: eleven doctors of five specialties
      {"rota",
       {"CREATE TABLE doctors (doctor_id INTEGER PRIMARY KEY, full_name TEXT, specialty TEXT, hire_date DATE)",
        "INSERT INTO doctors VALUES (1, 'Ana Berg', 'Cardiology', '2018-03-01'), (2, 'Ben Cole', 'Neurology', "
        "'2019-06-12'), (3, 'Cara Dunn', 'Cardiology', '2020-01-20'), (4, 'Dev Eads', 'Pediatrics', '2020-09-02'), "
        "(5, 'Eli Fox', 'Oncology', '2021-04-15'), (6, 'Fay Gill', 'Pediatrics', '2021-11-30'), (7, 'Gus Hale', "
        "'Dermatology', '2022-02-14'), (8, 'Hana Ives', 'Neurology', '2022-08-08'), (9, 'Ian Jory', 'Cardiology', "
        "'2023-01-09'), (10, 'Jo Kemp', 'Dermatology', '2023-05-22'), (11, 'Kai Lund', 'Oncology', '2024-03-03')"},
       "Which specialties are there?\ten\tSELECT DISTINCT specialty FROM doctors\n"
       "Show all specialties.\ten\tSELECT DISTINCT specialty FROM doctors\n"
       // the records named: one row each
       "List the specialties of the doctors.\ten\tSELECT specialty FROM doctors\n"},
      // CamelCase
      {"payroll",
       {"CREATE TABLE Employee (EmployeeID INTEGER PRIMARY KEY, EmployeeName TEXT, JobTitle TEXT)",
        "CREATE TABLE Expense (ExpenseID INTEGER PRIMARY KEY, EmployeeID INTEGER REFERENCES Employee(EmployeeID), "
        "Amount REAL, PaymentMethod TEXT)",
        "INSERT INTO Employee VALUES (1, 'Rosa Quill', 'Engineer'), (2, 'Sam Rook', 'Engineer'), (3, 'Tia Sand', "
        "'Analyst'), (4, 'Uri Toll', 'Manager'), (5, 'Vera Umb', 'Analyst'), (6, 'Wes Vale', 'Support Agent'), "
        "(7, 'Xan Wolf', 'Engineer')",
        "INSERT INTO Expense VALUES (1, 1, 120.5, 'card'), (2, 2, 45, 'cash'), (3, 3, 300, 'card'), (4, 1, 80, "
        "'transfer'), (5, 5, 15.25, 'cash'), (6, 6, 60, 'card')"},
       "Which job titles are there?\ten\tSELECT DISTINCT JobTitle FROM Employee\n"
       "List all job titles.\ten\tSELECT DISTINCT JobTitle FROM Employee\n"
       "Which payment methods are there?\ten\tSELECT DISTINCT PaymentMethod FROM Expense\n"},
      // abbreviated table names
      {"retail",
       {"CREATE TABLE cust (cust_id INTEGER PRIMARY KEY, cust_nm TEXT, cust_segment TEXT)",
        "CREATE TABLE prod (prod_id INTEGER PRIMARY KEY, prod_nm TEXT, colour TEXT)",
        "INSERT INTO cust VALUES (1, 'Acme', 'Retail'), (2, 'Birk', 'Wholesale'), (3, 'Cobb', 'Retail'), "
        "(4, 'Dahl', 'Online'), (5, 'Eide', 'Online'), (6, 'Falk', 'Retail')",
        "INSERT INTO prod VALUES (1, 'Kettle', 'red'), (2, 'Toaster', 'black'), (3, 'Mixer', 'red'), "
        "(4, 'Blender', 'white'), (5, 'Grill', 'black'), (6, 'Scale', 'white'), (7, 'Juicer', 'green')"},
       "Which segments are there?\ten\tSELECT DISTINCT cust_segment FROM cust\n"
       "Which colours are there?\ten\tSELECT DISTINCT colour FROM prod\n"},
      // Spanish names
      {"almacen",
       {"CREATE TABLE clientes (id_cliente INTEGER PRIMARY KEY, nombre TEXT, segmento TEXT)",
        "CREATE TABLE productos (id_producto INTEGER PRIMARY KEY, nombre TEXT, color TEXT)",
        "INSERT INTO clientes VALUES (1, 'Alba', 'minorista'), (2, 'Bruno', 'mayorista'), (3, 'Celia', "
        "'minorista'), (4, 'Dario', 'online'), (5, 'Elena', 'online')",
        "INSERT INTO productos VALUES (1, 'Tetera', 'rojo'), (2, 'Tostadora', 'negro'), (3, 'Batidora', 'rojo'), "
        "(4, 'Licuadora', 'blanco'), (5, 'Parrilla', 'negro'), (6, 'Báscula', 'blanco')"},
       "¿Qué colores hay?\tes\tSELECT DISTINCT color FROM productos\n"
       "¿Qué segmentos hay?\tes\tSELECT DISTINCT segmento FROM clientes\n"},
      // a table named after its column: the compound says the column's label
      // whole, so the owner's word in it does not ask for the records
      {"workshop",
       {"CREATE TABLE Weed_Type (Weed VARCHAR(40) PRIMARY KEY, WeedType TEXT)",
        "INSERT INTO Weed_Type VALUES ('thistle', 'perennial'), ('chickweed', 'annual'), ('dock', 'perennial'), "
        "('fat hen', 'annual'), ('bindweed', 'perennial')"},
       "Show all weed types.\ten\tSELECT DISTINCT WeedType FROM Weed_Type\n"},
      {"plumbing",
       {"CREATE TABLE leak_kind (leak VARCHAR(40) PRIMARY KEY, leak_kind TEXT)",
        "INSERT INTO leak_kind VALUES ('drip', 'pipe'), ('seep', 'roof'), ('burst', 'pipe'), "
        "('trickle', 'roof'), ('spray', 'pipe')"},
       "Show all leak kinds.\ten\tSELECT DISTINCT leak_kind FROM leak_kind\n"},
  };
  return databases;
}

class ColumnValues : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnValues, column_values_databases())

}  // namespace
