// A chart or a summary of records "by" something ("pie chart of customers
// by segment") breaks the records down by it, as "per" does: one slice per
// segment, counting its customers, not one per customer in the segments'
// order. On databases of the tests' own in four naming styles, scored
// against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& chart_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"surgery",
       {"CREATE TABLE doctors (doctor_id INTEGER PRIMARY KEY, full_name TEXT, specialty TEXT)",
        "INSERT INTO doctors VALUES (1, 'Ana Berg', 'Cardiology'), (2, 'Ben Cole', 'Neurology'), (3, 'Cara Dunn', "
        "'Cardiology'), (4, 'Dev Eads', 'Pediatrics'), (5, 'Eli Fox', 'Cardiology'), (6, 'Fay Gill', 'Pediatrics')"},
       "pie chart of doctors by specialty\ten\tSELECT specialty, count(*) FROM doctors GROUP BY specialty\n"
       "pie chart of doctors per specialty\ten\tSELECT specialty, count(*) FROM doctors GROUP BY specialty\n"},
      {"office",
       {"CREATE TABLE Employee (EmployeeID INTEGER PRIMARY KEY, EmployeeName TEXT, JobTitle TEXT)",
        "CREATE TABLE Expense (ExpenseID INTEGER PRIMARY KEY, EmployeeID INTEGER REFERENCES Employee(EmployeeID), "
        "Amount REAL, PaymentMethod TEXT)",
        "INSERT INTO Employee VALUES (1, 'Rosa Quill', 'Engineer'), (2, 'Sam Rook', 'Engineer'), (3, 'Tia Sand', "
        "'Analyst'), (4, 'Uri Toll', 'Manager'), (5, 'Vera Umb', 'Analyst')",
        "INSERT INTO Expense VALUES (1, 1, 120.5, 'card'), (2, 2, 45, 'cash'), (3, 3, 300, 'card'), (4, 1, 80, "
        "'transfer'), (5, 5, 15.25, 'cash'), (6, 4, 60, 'card')"},
       "pie chart of employees by job title\ten\tSELECT JobTitle, count(*) FROM Employee GROUP BY JobTitle\n"
       "bar chart of expenses by payment method\ten\tSELECT PaymentMethod, count(*) FROM Expense GROUP BY "
       "PaymentMethod\n"
       // a total broken down by the same word, as before
       "bar chart of the total amount of expenses by payment method\ten\tSELECT PaymentMethod, sum(Amount) FROM "
       "Expense GROUP BY PaymentMethod\n"},
      {"clientele",
       {"CREATE TABLE cust (cust_id INTEGER PRIMARY KEY, cust_nm TEXT, cust_segment TEXT)",
        "INSERT INTO cust VALUES (1, 'Acme', 'Retail'), (2, 'Birk', 'Wholesale'), (3, 'Cobb', 'Retail'), "
        "(4, 'Dahl', 'Online'), (5, 'Eide', 'Online'), (6, 'Falk', 'Retail')"},
       "pie chart of customers by segment\ten\tSELECT cust_segment, count(*) FROM cust GROUP BY cust_segment\n"
       "pie chart of customers per segment\ten\tSELECT cust_segment, count(*) FROM cust GROUP BY cust_segment\n"},
      {"cartera",
       {"CREATE TABLE clientes (id_cliente INTEGER PRIMARY KEY, nombre TEXT, segmento TEXT)",
        "INSERT INTO clientes VALUES (1, 'Alba', 'minorista'), (2, 'Bruno', 'mayorista'), (3, 'Celia', "
        "'minorista'), (4, 'Dario', 'online'), (5, 'Elena', 'online')"},
       "dibuja un gráfico circular de los clientes por segmento\tes\tSELECT segmento, count(*) FROM clientes GROUP "
       "BY segmento\n"
       "gráfico de barras de los clientes por segmento\tes\tSELECT segmento, count(*) FROM clientes GROUP BY "
       "segmento\n"},
  };
  return databases;
}

class ChartBreakdowns : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ChartBreakdowns, chart_databases())

}  // namespace
