// Filters on dates and periods: a year, a month, a bound, last year. Stored dates are ISO
// text on SQLite and dates on PostgreSQL and MariaDB; all compare alike with an ISO text.
#include "ask_cases.h"

namespace asktest {

std::vector<AskCase> date_filter_asks() {
  return {
      // ---- a month or a year, the date chosen by the verb
      {"list the orders placed in March 2024", "en",
       "SELECT eid FROM \"order\" WHERE order_date >= '2024-03-01' AND order_date < '2024-04-01'"},
      {"list the orders placed in December 2024", "en",
       "SELECT eid FROM \"order\" WHERE order_date >= '2024-12-01' AND order_date < '2025-01-01'"},
      {"list the orders shipped in February 2024", "en",
       "SELECT eid FROM \"order\" WHERE shipped_date >= '2024-02-01' AND shipped_date < '2024-03-01'"},
      {"list the employees hired in 2020", "en",
       "SELECT eid FROM employee WHERE hire_date >= '2020-01-01' AND hire_date < '2021-01-01'"},
      {"list the payments made in January 2024", "en",
       "SELECT eid FROM payment WHERE payment_date >= '2024-01-01' AND payment_date < '2024-02-01'"},
      {"list the invoices issued in January 2023", "en",
       "SELECT eid FROM invoice WHERE invoice_date >= '2023-01-01' AND invoice_date < '2023-02-01'"},
      // ---- one side of a period
      {"list the invoices due before 2022-06-01", "en", "SELECT eid FROM invoice WHERE due_date < '2022-06-01'"},
      // "after" a day is written from the next day on: the day's numbers are
      // the date's, not numbers the statement dropped
      {"list the orders placed after 2023-06-01", "en", "SELECT eid FROM \"order\" WHERE order_date > '2023-06-01'"},
      {"list the customers who signed up since 2024", "en",
       "SELECT eid FROM customer WHERE signup_date >= '2024-01-01'"},
      {"list the employees hired after 2020", "en", "SELECT eid FROM employee WHERE hire_date >= '2021-01-01'"},
      {"list the payments made before March 2022", "en", "SELECT eid FROM payment WHERE payment_date < '2022-03-01'"},
      {"list the orders placed between January and March 2024", "en",
       "SELECT eid FROM \"order\" WHERE order_date >= '2024-01-01' AND order_date < '2024-04-01'"},
      {"invoices due before 2022-06-01", "en", "SELECT eid FROM invoice WHERE due_date < '2022-06-01'"},
      // ---- a period measured from the table's day (16 June 2025)
      {"list the orders shipped last year", "en",
       "SELECT eid FROM \"order\" WHERE shipped_date >= '2024-01-01' AND shipped_date < '2025-01-01'"},
      {"list the invoices due before June 2022", "en", "SELECT eid FROM invoice WHERE due_date < '2022-06-01'"},
      // ---- a count or an aggregate over a period
      {"how many orders were placed in 2024?", "en",
       "SELECT COUNT(*) FROM \"order\" WHERE order_date >= '2024-01-01' AND order_date < '2025-01-01'"},
      {"how many employees were hired in 2020?", "en",
       "SELECT COUNT(*) FROM employee WHERE hire_date >= '2020-01-01' AND hire_date < '2021-01-01'"},
      {"what is the total amount of the orders placed in 2024?", "en",
       "SELECT SUM(total_amount) FROM \"order\" WHERE order_date >= '2024-01-01' AND order_date < '2025-01-01'"},
      // ---- Spanish
      {"lista los empleados contratados en 2020", "es",
       "SELECT eid FROM employee WHERE hire_date >= '2020-01-01' AND hire_date < '2021-01-01'"},
      {"muestra los pedidos enviados en febrero de 2024", "es",
       "SELECT eid FROM \"order\" WHERE shipped_date >= '2024-02-01' AND shipped_date < '2024-03-01'"},
      {"muestra los pagos de enero de 2024", "es",
       "SELECT eid FROM payment WHERE payment_date >= '2024-01-01' AND payment_date < '2024-02-01'"},
      {"muestra los clientes dados de alta desde 2024", "es",
       "SELECT eid FROM customer WHERE signup_date >= '2024-01-01'"},
      {"muestra los pedidos realizados entre enero y marzo de 2024", "es",
       "SELECT eid FROM \"order\" WHERE order_date >= '2024-01-01' AND order_date < '2024-04-01'"},
      {"muestra las facturas del año pasado", "es",
       "SELECT eid FROM invoice WHERE invoice_date >= '2024-01-01' AND invoice_date < '2025-01-01'"},
      {"pedidos de marzo de 2024", "es",
       "SELECT eid FROM \"order\" WHERE order_date >= '2024-03-01' AND order_date < '2024-04-01'"},
      {"muestra las facturas que vencen antes de junio de 2022", "es",
       "SELECT eid FROM invoice WHERE due_date < '2022-06-01'"},
      {"muestra los pedidos de marzo de 2024", "es",
       "SELECT eid FROM \"order\" WHERE order_date >= '2024-03-01' AND order_date < '2024-04-01'"},
  };
}

}  // namespace asktest
