// The business asks people type most: superlatives in questions and with
// other conditions, top N by an aggregate, figures broken down by a period,
// and conditions the reader splits or hides (a comparison before its
// attribute's name, a period outside every term, a counting word on the
// subject, a negation with its preposition).
#include "ask_cases.h"

namespace asktest {

namespace {

#define ROUNDED(aggregate) "ROUND(CAST(" aggregate " AS DECIMAL(20, 6)), 2)"

// MONTH_OF, QUARTER_OF and YEAR_OF are written out per server by the fixture.
const char* const kOrdersPerMonthOf2024 =
    "SELECT COUNT(*), MONTH_OF(order_date) FROM \"order\" WHERE order_date >= '2024-01-01' AND order_date < "
    "'2025-01-01' GROUP BY MONTH_OF(order_date) ORDER BY MONTH_OF(order_date)";

const char* const kOrdersPerYear =
    "SELECT COUNT(*), YEAR_OF(order_date) FROM \"order\" GROUP BY YEAR_OF(order_date) ORDER BY YEAR_OF(order_date)";

const char* const kTotalAmountOfTheOrders = "SELECT SUM(total_amount) FROM \"order\"";
const char* const kTotalAmountOfEachOrder = "SELECT eid, total_amount FROM \"order\"";

const char* const kMostExpensiveProduct =
    "SELECT unit_price FROM product WHERE unit_price = (SELECT MAX(unit_price) FROM product)";

const char* const kMadridCustomersByCreditLimit =
    "SELECT c.credit_limit FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid' "
    "ORDER BY c.credit_limit DESC";

// Asked which of them: those at the top, ties kept.
const char* const kMadridCustomersWithTheHighestCreditLimit =
    "SELECT c.credit_limit FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid' "
    "AND c.credit_limit = (SELECT MAX(c2.credit_limit) FROM customer c2 JOIN city ci2 ON ci2.eid = c2.city_id "
    "WHERE ci2.city_name = 'Madrid')";

const char* const kCustomersWithTheHighestCreditLimit =
    "SELECT credit_limit FROM customer WHERE credit_limit = (SELECT MAX(credit_limit) FROM customer)";

// The customers whose orders are the most of any customer's, ties kept: the
// key shows which records they are, the count how many orders they have.
const char* const kCustomersWithTheMostOrders =
    "SELECT c.eid, COUNT(o.eid) FROM customer c JOIN \"order\" o ON o.customer_id = c.eid GROUP BY c.eid "
    "HAVING COUNT(o.eid) = (SELECT MAX(per_customer.n) FROM (SELECT COUNT(o2.eid) AS n FROM customer c2 "
    "JOIN \"order\" o2 ON o2.customer_id = c2.eid GROUP BY c2.eid) per_customer)";

const char* const kCategoriesWithTheMostProducts =
    "SELECT c.eid, COUNT(p.eid) FROM category c JOIN product p ON p.category_id = c.eid GROUP BY c.eid "
    "HAVING COUNT(p.eid) = (SELECT MAX(per_category.n) FROM (SELECT COUNT(p2.eid) AS n FROM category c2 "
    "JOIN product p2 ON p2.category_id = c2.eid GROUP BY c2.eid) per_category)";

const char* const kCustomersOutsideMadrid =
    "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name <> 'Madrid'";

// The orders whose customer's city is Madrid and whose order date is in 2024.
#define MADRID_ORDERS_OF_2024                                                                        \
  "FROM \"order\" o JOIN customer c ON c.eid = o.customer_id JOIN city ci ON ci.eid = c.city_id "      \
  "WHERE ci.city_name = 'Madrid' AND o.order_date >= '2024-01-01' AND o.order_date < '2025-01-01'"

const char* const kMadridOrdersOf2024Counted = "SELECT COUNT(*) " MADRID_ORDERS_OF_2024;
const char* const kMadridOrdersOf2024 = "SELECT o.eid " MADRID_ORDERS_OF_2024;

#undef MADRID_ORDERS_OF_2024

const char* const kProductsPerSupplier =
    "SELECT COUNT(p.eid), s.eid FROM product p JOIN supplier s ON s.eid = p.supplier_id GROUP BY s.eid";

}  // namespace

std::vector<AskCase> business_asks() {
  return {
      // ---- superlatives: a singular one gives the top rows (ties kept), a
      // plural one without a number orders unless a question word asks which
      // of them ("which products are the cheapest?": the top rows), a number
      // limits
      {"which product is the most expensive?", "en", kMostExpensiveProduct, true},
      {"show the most expensive product", "en", kMostExpensiveProduct, true},
      {"show the most expensive products", "en", "SELECT unit_price FROM product ORDER BY unit_price DESC", true},
      {"which products are the cheapest?", "en",
       "SELECT unit_price FROM product WHERE unit_price = (SELECT MIN(unit_price) FROM product)", true},
      {"show the cheapest products", "en", "SELECT unit_price FROM product ORDER BY unit_price", true},
      {"show the 3 most expensive products", "en", "SELECT unit_price FROM product ORDER BY unit_price DESC LIMIT 3",
       true},
      {"which customers from Madrid have the highest credit limit?", "en", kMadridCustomersWithTheHighestCreditLimit,
       true},
      {"list the customers from Madrid with the highest credit limit", "en", kMadridCustomersByCreditLimit, true},
      {"which customer has the highest credit limit?", "en", kCustomersWithTheHighestCreditLimit, true},
      {"show the customer with the largest credit limit", "en", kCustomersWithTheHighestCreditLimit, true},
      {"list the customers with the highest credit limit", "en",
       "SELECT credit_limit FROM customer ORDER BY credit_limit DESC", true},
      // a number written for the records is the count the superlative keeps
      {"show the 10 customers with the highest credit limit", "en",
       "SELECT credit_limit FROM customer ORDER BY credit_limit DESC LIMIT 10", true},
      {"which 3 customers have the highest credit limit?", "en",
       "SELECT credit_limit FROM customer ORDER BY credit_limit DESC LIMIT 3", true},
      {"which employee has the lowest salary?", "en",
       "SELECT salary FROM employee WHERE salary = (SELECT MIN(salary) FROM employee)", true},
      // an adjective of time orders by the records' date, whatever its name,
      // and records that keep no date by their key, the order they came in
      {"list the 5 most recent invoices", "en",
       "SELECT invoice_date FROM invoice ORDER BY invoice_date DESC LIMIT 5", true},
      {"show the most recent 10 exceptionalerts", "en",
       "SELECT raised_at FROM exceptionalert ORDER BY raised_at DESC LIMIT 10", true},
      {"show the latest 3 actions", "en", "SELECT eid FROM action ORDER BY eid DESC LIMIT 3", true},
      {"Fetch the most recent 2 Exceptiondefs", "en", "SELECT eid FROM exceptiondef ORDER BY eid DESC LIMIT 2", true},
      {"show the oldest 2 actions", "en", "SELECT eid FROM action ORDER BY eid LIMIT 2", true},
      {"¿qué producto es el más caro?", "es", kMostExpensiveProduct, true},
      {"el producto más caro", "es", kMostExpensiveProduct, true},
      {"muestra los productos más caros", "es", "SELECT unit_price FROM product ORDER BY unit_price DESC", true},
      {"¿qué clientes de Madrid tienen el límite de crédito más alto?", "es", kMadridCustomersWithTheHighestCreditLimit,
       true},
      {"¿qué cliente tiene el límite de crédito más alto?", "es", kCustomersWithTheHighestCreditLimit, true},
      {"muestra el empleado con el salario más bajo", "es",
       "SELECT salary FROM employee WHERE salary = (SELECT MIN(salary) FROM employee)", true},
      // ---- top N by an aggregate: the records grouped, their related records
      // counted or an amount summed, from the highest, N kept
      {"the 3 customers with the most orders", "en",
       "SELECT COUNT(o.eid) FROM customer c JOIN \"order\" o ON o.customer_id = c.eid GROUP BY c.eid "
       "ORDER BY COUNT(o.eid) DESC LIMIT 3",
       true},
      {"which 3 categories have the most products?", "en",
       "SELECT COUNT(p.eid) FROM category c JOIN product p ON p.category_id = c.eid GROUP BY c.eid "
       "ORDER BY COUNT(p.eid) DESC LIMIT 3",
       true},
      {"the top 5 customers by total order amount", "en",
       "SELECT " ROUNDED("SUM(o.total_amount)") " FROM customer c JOIN \"order\" o ON o.customer_id = c.eid "
       "GROUP BY c.eid ORDER BY SUM(o.total_amount) DESC LIMIT 5",
       true},
      // "by number of": ranked by a count of the related records, N kept
      {"the top 3 categories by number of products", "en",
       "SELECT COUNT(p.eid) FROM category c JOIN product p ON p.category_id = c.eid GROUP BY c.eid "
       "ORDER BY COUNT(p.eid) DESC LIMIT 3",
       true},
      {"show the top 3 categories by the number of products", "en",
       "SELECT COUNT(p.eid) FROM category c JOIN product p ON p.category_id = c.eid GROUP BY c.eid "
       "ORDER BY COUNT(p.eid) DESC LIMIT 3",
       true},
      {"¿qué 3 categorías tienen más productos?", "es",
       "SELECT COUNT(p.eid) FROM category c JOIN product p ON p.category_id = c.eid GROUP BY c.eid "
       "ORDER BY COUNT(p.eid) DESC LIMIT 3",
       true},
      {"los 3 clientes con más pedidos", "es",
       "SELECT COUNT(o.eid) FROM customer c JOIN \"order\" o ON o.customer_id = c.eid GROUP BY c.eid "
       "ORDER BY COUNT(o.eid) DESC LIMIT 3",
       true},
      // ---- the record with the most related records: no number asked, the
      // records ranked by their related records counted and the top ones kept
      {"which customer has the most orders?", "en", kCustomersWithTheMostOrders, false},
      {"the customer with the most orders", "en", kCustomersWithTheMostOrders, false},
      {"which category has the most products?", "en", kCategoriesWithTheMostProducts, false},
      {"¿qué cliente tiene más pedidos?", "es", kCustomersWithTheMostOrders, false},
      {"el cliente con más pedidos", "es", kCustomersWithTheMostOrders, false},
      {"¿qué categoría tiene más productos?", "es", kCategoriesWithTheMostProducts, false},
      // ---- figures broken down by a period of the date the ask is about
      {"how many orders per month in 2024?", "en", kOrdersPerMonthOf2024, true},
      {"how many orders in 2024 per month?", "en", kOrdersPerMonthOf2024, true},
      {"how many orders per quarter in 2024?", "en",
       "SELECT COUNT(*), QUARTER_OF(order_date) FROM \"order\" WHERE order_date >= '2024-01-01' AND order_date < "
       "'2025-01-01' GROUP BY QUARTER_OF(order_date) ORDER BY QUARTER_OF(order_date)",
       true},
      {"monthly number of orders", "en",
       "SELECT COUNT(*), MONTH_OF(order_date) FROM \"order\" GROUP BY MONTH_OF(order_date) ORDER BY "
       "MONTH_OF(order_date)",
       true},
      {"show the total amount of the orders by year", "en",
       "SELECT " ROUNDED("SUM(total_amount)") ", YEAR_OF(order_date) FROM \"order\" GROUP BY YEAR_OF(order_date) "
       "ORDER BY YEAR_OF(order_date)",
       true},
      // a column named with a word of summing: said of all the orders it is
      // their sum, whether the ask's "total" stands before the noun or after
      // it; said of each order, the column itself per order
      {"what is the total amount of the orders?", "en", kTotalAmountOfTheOrders},
      {"¿cuál es el importe total de los pedidos?", "es", kTotalAmountOfTheOrders},
      {"muestra el importe total de los pedidos", "es", kTotalAmountOfTheOrders},
      {"show the total amount of each order", "en", kTotalAmountOfEachOrder},
      {"muestra el importe total de cada pedido", "es", kTotalAmountOfEachOrder},
      {"¿cuántos pedidos hay por mes en 2024?", "es", kOrdersPerMonthOf2024, true},
      // a plural entity per group, without "how many", is counted
      {"orders per month in 2024", "en", kOrdersPerMonthOf2024, true},
      {"bar chart of orders per month in 2024", "en", kOrdersPerMonthOf2024, true},
      {"gráfico de barras de pedidos por mes en 2024", "es", kOrdersPerMonthOf2024, true},
      {"customers per city", "en",
       "SELECT COUNT(c.eid), ci.eid FROM customer c JOIN city ci ON ci.eid = c.city_id GROUP BY ci.eid"},
      {"products per category", "en",
       "SELECT COUNT(p.eid), c.eid FROM product p JOIN category c ON c.eid = p.category_id GROUP BY c.eid"},
      {"número de pedidos por año", "es", kOrdersPerYear, true},
      // ---- conditions the reader splits or hides
      {"customers with credit limit over 10000", "en", "SELECT credit_limit FROM customer WHERE credit_limit > 10000"},
      {"show the customers with a credit limit over 10000", "en",
       "SELECT credit_limit FROM customer WHERE credit_limit > 10000"},
      {"how many orders are in 2024?", "en",
       "SELECT COUNT(*) FROM \"order\" WHERE order_date >= '2024-01-01' AND order_date < '2025-01-01'"},
      {"¿cuántos clientes están en Madrid?", "es",
       "SELECT COUNT(*) FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'"},
      {"muestra los clientes que no están en Madrid", "es", kCustomersOutsideMadrid},
      {"show the customers that are not in Madrid", "en", kCustomersOutsideMadrid},
      // ---- questions built with "do": the bare verb after it is the
      // question's verb, the phrase between them its subject, the asked-for
      // noun what is counted or listed; a name before the subject's noun
      // ("Madrid customers") filters it as "customers from Madrid" does, and
      // the period dates what the verb acts on (the orders)
      {"how many orders did Madrid customers place in 2024?", "en", kMadridOrdersOf2024Counted},
      {"how many orders did madrid customers place in 2024", "en", kMadridOrdersOf2024Counted},
      {"how many orders did customers from Madrid place in 2024?", "en", kMadridOrdersOf2024Counted},
      {"what orders did Madrid customers place in 2024?", "en", kMadridOrdersOf2024},
      {"how many products did each supplier deliver?", "en", kProductsPerSupplier},
      // counted through their related records, the subjects are counted
      // once each, not once per order or product
      {"how many customers placed orders in 2024?", "en",
       "SELECT COUNT(DISTINCT customer_id) FROM \"order\" WHERE order_date >= '2024-01-01' AND order_date < "
       "'2025-01-01'"},
      {"how many customers have orders?", "en", "SELECT COUNT(DISTINCT customer_id) FROM \"order\""},
      // "pedidos" is a noun there, though a participle of "pedir" too
      {"¿cuántos clientes tienen pedidos?", "es", "SELECT COUNT(DISTINCT customer_id) FROM \"order\""},
      {"¿Cuántos clientes hicieron pedidos en 2024?", "es",
       "SELECT COUNT(DISTINCT customer_id) FROM \"order\" WHERE order_date >= '2024-01-01' AND order_date < "
       "'2025-01-01'"},
      {"how many suppliers delivered products?", "en", "SELECT COUNT(DISTINCT supplier_id) FROM product"},
      // the Spanish question puts the subject after the verb
      {"¿cuántos pedidos hicieron los clientes de Madrid en 2024?", "es", kMadridOrdersOf2024Counted},
      // a term's phrases keep the related record and its value apart from
      // the period ("customers" + "from Madrid", then "in 2024")
      {"orders of customers from Madrid in 2024", "en", kMadridOrdersOf2024},
      {"list the Madrid customers", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'"},
  };
}

#undef ROUNDED

}  // namespace asktest
