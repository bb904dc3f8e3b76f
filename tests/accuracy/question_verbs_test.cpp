// A verb that tells what the records do or did is no command, though it is
// written like one ("join", "use", "empezar"): "which employees joined in
// 2020?" lists the employees, it joins nothing; "¿qué facturas usaron
// efectivo?" lists invoices. On databases of the tests' own in three naming
// styles, scored against hand-written SQL on SQLite, PostgreSQL and MariaDB;
// and a word such a question leaves unread (a value of a table the
// statement does not read) is not taken for how the answer is shown. A
// question of when shows the column of moments its verb names.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& question_verb_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"crew",
       {"CREATE TABLE Employee (EmployeeID INTEGER PRIMARY KEY, EmployeeName TEXT, JobTitle TEXT, HireDate DATE)",
        "INSERT INTO Employee VALUES (1, 'Rosa Quill', 'Engineer', '2019-02-01'), (2, 'Sam Rook', 'Engineer', "
        "'2020-05-11'), (3, 'Tia Sand', 'Analyst', '2020-10-03'), (4, 'Uri Toll', 'Manager', '2021-01-15'), "
        "(5, 'Vera Umb', 'Analyst', '2022-07-07')"},
       "which employees joined in 2020?\ten\tSELECT EmployeeName FROM Employee WHERE HireDate >= '2020-01-01' AND "
       "HireDate < '2021-01-01'\n"
       "How many employees joined in 2021?\ten\tSELECT count(*) FROM Employee WHERE HireDate >= '2021-01-01' AND "
       "HireDate < '2022-01-01'\n"},
      {"motorpool",
       {"CREATE TABLE vehicles (vehicle_id INTEGER PRIMARY KEY, plate TEXT, fuel_type TEXT, seats INTEGER)",
        "CREATE TABLE members (member_id INTEGER PRIMARY KEY, member_name TEXT, join_date DATE)",
        "INSERT INTO vehicles VALUES (1, 'AB-101', 'diesel', 5), (2, 'AB-102', 'petrol', 7), (3, 'AB-103', "
        "'diesel', 2), (4, 'AB-104', 'electric', 5)",
        "INSERT INTO members VALUES (1, 'Ola', '2022-03-01'), (2, 'Per', '2023-05-05'), (3, 'Siv', '2023-11-11')"},
       "How many vehicles use diesel?\ten\tSELECT count(*) FROM vehicles WHERE fuel_type = 'diesel'\n"
       "Which members joined in 2023?\ten\tSELECT member_name FROM members WHERE join_date >= '2023-01-01' AND "
       "join_date < '2024-01-01'\n"},
      {"negocio",
       {"CREATE TABLE clientes (id_cliente INTEGER PRIMARY KEY, nombre TEXT)",
        "CREATE TABLE facturas (id_factura INTEGER PRIMARY KEY, id_cliente INTEGER REFERENCES clientes(id_cliente), "
        "importe REAL, metodo_pago TEXT)",
        "CREATE TABLE empleados (id_empleado INTEGER PRIMARY KEY, nombre TEXT, puesto TEXT, fecha_alta DATE)",
        "INSERT INTO clientes VALUES (1, 'Alba'), (2, 'Bruno'), (3, 'Celia')",
        "INSERT INTO facturas VALUES (1, 1, 100, 'tarjeta'), (2, 1, 250, 'efectivo'), (3, 2, 75, 'tarjeta'), "
        "(4, 3, 410, 'transferencia'), (5, 3, 990, 'efectivo')",
        "INSERT INTO empleados VALUES (1, 'Irene', 'ingeniera', '2019-02-01'), (2, 'Jorge', 'analista', "
        "'2020-05-11'), (3, 'Lucia', 'ingeniera', '2021-10-03'), (4, 'Marco', 'gerente', '2022-01-15'), "
        "(5, 'Nerea', 'analista', '2022-07-07')"},
       "¿qué facturas usaron efectivo?\tes\tSELECT importe FROM facturas WHERE metodo_pago = 'efectivo'\n"
       "¿qué empleados empezaron en 2021?\tes\tSELECT nombre FROM empleados WHERE fecha_alta >= '2021-01-01' AND "
       "fecha_alta < '2022-01-01'\n"
       "¿cuántos empleados empiezan en 2022?\tes\tSELECT count(*) FROM empleados WHERE fecha_alta >= '2022-01-01' "
       "AND fecha_alta < '2023-01-01'\n"
       "¿qué empleados usan el puesto de analista?\tes\tSELECT nombre FROM empleados WHERE puesto = 'analista'\n"},
      // "when" asks for the column of moments the verb begins the name of
      {"beacons",
       {"CREATE TABLE lighthouse (lighthouse_id INTEGER PRIMARY KEY, lh_name TEXT, built_date DATE, lit_date DATE, "
        "height_m INTEGER)",
        "CREATE TABLE keeper (keeper_id INTEGER PRIMARY KEY, keeper_name TEXT, start_date DATE, lighthouse_id "
        "INTEGER REFERENCES lighthouse(lighthouse_id))",
        "INSERT INTO lighthouse VALUES (1, 'Skerry Point', '1871-06-01', '1872-02-11', 31), (2, 'Hollin Head', "
        "'1903-04-20', '1903-09-30', 22), (3, 'Mossby Rock', '1888-08-08', '1889-01-01', 40)",
        "INSERT INTO keeper VALUES (1, 'Ivo Lund', '1990-03-01', 1), (2, 'Bea Ferris', '2004-07-15', 2), (3, 'Cal "
        "Moray', '2011-11-01', 1)"},
       "When was Mossby Rock built?\ten\tSELECT built_date FROM lighthouse WHERE lh_name = 'Mossby Rock'\n"
       "When did Bea Ferris start?\ten\tSELECT start_date FROM keeper WHERE keeper_name = 'Bea Ferris'\n"},
      {"faros",
       {"CREATE TABLE faro (id_faro INTEGER PRIMARY KEY, nombre TEXT, fecha_construccion DATE, altura INTEGER)",
        "INSERT INTO faro VALUES (1, 'Punta Roja', '1865-05-02', 28), (2, 'Cabo Gris', '1910-10-10', 35)"},
       "¿Cuándo se construyó el faro Punta Roja?\tes\tSELECT fecha_construccion FROM faro WHERE nombre = 'Punta "
       "Roja'\n"},
  };
  return databases;
}

class QuestionVerbs : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(QuestionVerbs, question_verb_databases())

// "tarjeta" (card) could say how an answer is shown; here it is a stored
// value of the invoices, which the clients listed alone do not compare.
TEST_F(QuestionVerbs, AStoredValueLeftUncomparedIsNoWayOfShowing) {
  EXPECT_EQ(own_database::claimed_among(question_verb_databases(), {{2, "¿qué clientes usaron tarjeta?", "es", "tarjeta"}},
                                        dir_),
            "");
}

// The moment "when" asks for is not told by a verb that begins the name of
// no column of moments: not of two, nor of the only one (a start date is
// no moment of leaving).
TEST_F(QuestionVerbs, AMomentNoVerbPicksIsNotShown) {
  EXPECT_EQ(own_database::claimed_among(question_verb_databases(),
                                        {{3, "When was Skerry Point lighthouse painted?", "en"},
                                         {3, "When did Bea Ferris leave?", "en"},
                                         {3, "When was Ivo Lund promoted?", "en"}},
                                        dir_),
            "");
}

}  // namespace
