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

// Broken down by a table reached through another one (the guests' towns lie
// in regions), the chart counts the records it names, not the towns of the
// path besides: one measure, one pie.
TEST_F(ChartBreakdowns, ATableOnThePathIsNotCountedBesideTheRecords) {
  const OwnDatabase asks{
      "lodging",
      {"CREATE TABLE region (region_id INTEGER PRIMARY KEY, region_name TEXT)",
       "CREATE TABLE town (town_id INTEGER PRIMARY KEY, town_name TEXT, region_id INTEGER REFERENCES "
       "region(region_id))",
       "CREATE TABLE guest (guest_id INTEGER PRIMARY KEY, guest_name TEXT, town_id INTEGER REFERENCES town(town_id))",
       "INSERT INTO region VALUES (1, 'Highlands'), (2, 'Lowlands')",
       "INSERT INTO town VALUES (1, 'Brae', 1), (2, 'Glen', 1), (3, 'Ford', 2)",
       "INSERT INTO guest VALUES (1, 'Ada', 1), (2, 'Bea', 1), (3, 'Cai', 2), (4, 'Dov', 3)"},
      "pie chart of guests by region\ten\tSELECT r.region_name, count(*) FROM guest g JOIN town t ON t.town_id = "
      "g.town_id JOIN region r ON r.region_id = t.region_id GROUP BY r.region_name\n"
      "bar chart of the guests per region\ten\tSELECT r.region_name, count(*) FROM guest g JOIN town t ON t.town_id "
      "= g.town_id JOIN region r ON r.region_id = t.region_id GROUP BY r.region_name\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(asks, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 2u);
  for (const auto& ask : score.asks) {
    EXPECT_TRUE(ask.passed && ask.claimed) << ask.ask.ask << ": " << ask.why << " " << ask.sql;
    std::size_t counts = 0;
    for (std::size_t at = ask.sql.find("COUNT("); at != std::string::npos; at = ask.sql.find("COUNT(", at + 1)) ++counts;
    EXPECT_EQ(counts, 1u) << ask.ask.ask << ": " << ask.sql;
  }
}

}  // namespace
