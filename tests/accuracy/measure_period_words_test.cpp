// A unit adjective beside one figure of a measure ("the lowest annual
// salary", "el salario anual medio") says what the measure is counted per:
// the figure is one, not one per year of some date of the records. Beside
// records counted, "per year" still breaks them down, also where another
// table keeps a column of years. On databases of the
// tests' own in three naming styles, scored against hand-written SQL on
// SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& measure_period_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"staffing_costs",
       {"CREATE TABLE Employee (EmployeeID INTEGER PRIMARY KEY, EmployeeName TEXT, HireDate DATE, Salary REAL)",
        "INSERT INTO Employee VALUES (1, 'Rosa Quill', '2019-02-01', 72000), (2, 'Sam Rook', '2020-05-11', 69000), "
        "(3, 'Tia Sand', '2020-10-03', 61000), (4, 'Uri Toll', '2021-01-15', 88000), (5, 'Vera Umb', '2022-07-07', "
        "58000)"},
       "What is the lowest annual salary?\ten\tSELECT min(Salary) FROM Employee\n"
       "What is the highest annual salary?\ten\tSELECT max(Salary) FROM Employee\n"},
      // abbreviated names
      {"personnel",
       {"CREATE TABLE emp (emp_id INTEGER PRIMARY KEY, emp_nm TEXT, hire_dt DATE, sal REAL)",
        "INSERT INTO emp VALUES (1, 'Ola', '2019-02-01', 52000), (2, 'Per', '2020-05-11', 48000), (3, 'Siv', "
        "'2020-10-03', 61000), (4, 'Tor', '2022-01-15', 45000)"},
       "What is the lowest annual salary?\ten\tSELECT min(sal) FROM emp\n"
       "What is the average annual salary?\ten\tSELECT avg(sal) FROM emp\n"
       "How many employees were hired per year?\ten\tSELECT strftime('%Y', hire_dt), count(*) FROM emp GROUP BY "
       "strftime('%Y', hire_dt)\n"},
      // another table keeps a year column: "year" after the group word is
      // still the period of the visits' dates
      {"climbing_gym",
       {"CREATE TABLE members (member_id INTEGER PRIMARY KEY, member_name TEXT, join_year INTEGER)",
        "CREATE TABLE visits (visit_id INTEGER PRIMARY KEY, member_id INTEGER REFERENCES members(member_id), "
        "visit_date DATE)",
        "INSERT INTO members VALUES (1, 'Ines', 2019), (2, 'Kofi', 2021), (3, 'Lena', 2021)",
        "INSERT INTO visits VALUES (1, 1, '2021-03-02'), (2, 2, '2021-06-11'), (3, 1, '2022-01-09'), (4, 3, "
        "'2022-02-20'), (5, 3, '2022-05-05'), (6, 2, '2023-04-01')"},
       "How many visits per year?\ten\tSELECT strftime('%Y', visit_date), count(*) FROM visits GROUP BY "
       "strftime('%Y', visit_date)\n"
       "how many visits were there in each year?\ten\tSELECT strftime('%Y', visit_date), count(*) FROM visits "
       "GROUP BY strftime('%Y', visit_date)\n"
       // years of a column of moments as the bounds of a range
       "List the visits between 2021 and 2022.\ten\tSELECT visit_id FROM visits WHERE visit_date BETWEEN "
       "'2021-01-01' AND '2022-12-31'\n"},
      {"nomina",
       {"CREATE TABLE empleados (id_empleado INTEGER PRIMARY KEY, nombre TEXT, fecha_alta DATE, salario REAL)",
        "INSERT INTO empleados VALUES (1, 'Irene', '2019-02-01', 42000), (2, 'Jorge', '2020-05-11', 36000), "
        "(3, 'Lucia', '2021-10-03', 45000), (4, 'Marco', '2022-01-15', 52000), (5, 'Nerea', '2023-07-07', 34000)"},
       "¿cuál es el salario anual mínimo?\tes\tSELECT min(salario) FROM empleados\n"
       "¿cuál es el salario anual medio?\tes\tSELECT avg(salario) FROM empleados\n"},
  };
  return databases;
}

class MeasurePeriodWords : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MeasurePeriodWords, measure_period_databases())

}  // namespace
