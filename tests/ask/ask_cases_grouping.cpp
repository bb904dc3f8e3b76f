// Grouping, ordering, top N and joins over two steps.
#include "ask_cases.h"

namespace asktest {

namespace {

// Sums and averages are compared as the answer rounds them: to two decimals.
#define ROUNDED(aggregate) "ROUND(CAST(" aggregate " AS DECIMAL(20, 6)), 2)"

const char* const kTotalAmountPerCustomer =
    "SELECT c.eid, " ROUNDED("SUM(o.total_amount)") " FROM customer c JOIN \"order\" o ON o.customer_id = c.eid "
    "GROUP BY c.eid";

const char* const kAverageSalaryPerJobTitle =
    "SELECT job_title, " ROUNDED("AVG(salary)") " FROM employee GROUP BY job_title";

const char* const kProductsPerCategory =
    "SELECT COUNT(p.eid), c.eid FROM product p JOIN category c ON c.eid = p.category_id GROUP BY c.eid";

const char* const kOrdersPerCustomer =
    "SELECT COUNT(o.eid), c.eid FROM \"order\" o JOIN customer c ON c.eid = o.customer_id GROUP BY c.eid";

const char* const kCategoriesAndSuppliers =
    "SELECT c.eid, s.eid FROM category c JOIN product p ON p.category_id = c.eid "
    "JOIN supplier s ON s.eid = p.supplier_id";

}  // namespace

std::vector<AskCase> grouping_asks() {
  return {
      // ---- order by an attribute, both directions
      {"list the customers ordered by credit limit descending", "en",
       "SELECT credit_limit FROM customer ORDER BY credit_limit DESC", true},
      {"list the products sorted by unit price", "en", "SELECT unit_price FROM product ORDER BY unit_price", true},
      {"list every employee ordered by hire date", "en", "SELECT hire_date FROM employee ORDER BY hire_date", true},
      // the direction written before the label: the label alone names the
      // column (never a near name of the whole phrase), the direction orders
      {"show the employees ordered by the descending salary", "en",
       "SELECT salary FROM employee ORDER BY salary DESC", true},
      {"Show the Employees ordered by the ascending Salary", "en", "SELECT salary FROM employee ORDER BY salary", true},
      {"list the products sorted by the descending unit price", "en",
       "SELECT unit_price FROM product ORDER BY unit_price DESC", true},
      // ... and grouped, where it orders by the same summary as the one shown
      {"show the average salary of the employees per job title ordered by the descending salary", "en",
       "SELECT job_title, " ROUNDED("AVG(salary)") " FROM employee GROUP BY job_title ORDER BY AVG(salary) DESC", true},
      // several labels ordered by, each with its direction after it (the
      // parser may leave the later ones a group of their own)
      {"muestra los productos ordenados por el precio unitario descendente y el coste unitario ascendente", "es",
       "SELECT unit_price, unit_cost FROM product ORDER BY unit_price DESC, unit_cost", true},
      {"Enséñame las primeras 10 Líneas de pedido y la Cantidad y el Precio unitario, ordenadas por la Cantidad "
       "descendente y el Precio unitario descendente.",
       "es", "SELECT quantity, unit_price FROM order_line ORDER BY quantity DESC, unit_price DESC LIMIT 10", true},
      {"Enséñame los Productos y el Precio unitario y el Coste unitario y las Existencias, ordenados por el Precio "
       "unitario ascendente y el Coste unitario descendente y las Existencias ascendente.",
       "es", "SELECT unit_price, unit_cost, stock_quantity FROM product ORDER BY unit_price, unit_cost DESC, stock_quantity",
       true},
      // ---- top N: the limit word gives the direction, the number the rows
      {"list the 10 customers with the highest credit limit", "en",
       "SELECT credit_limit FROM customer ORDER BY credit_limit DESC LIMIT 10", true},
      {"show the top 5 products by unit price", "en",
       "SELECT unit_price FROM product ORDER BY unit_price DESC LIMIT 5", true},
      {"list the 3 products with the lowest unit price", "en",
       "SELECT unit_price FROM product ORDER BY unit_price LIMIT 3", true},
      // the one record a singular superlative asks for, and every record tied with it
      {"show the customer with the highest credit limit", "en",
       "SELECT credit_limit FROM customer WHERE credit_limit = (SELECT MAX(credit_limit) FROM customer)", true},
      {"show the employee with the highest salary", "en", "SELECT salary FROM employee ORDER BY salary DESC LIMIT 1",
       true},
      {"show the product with the lowest unit price", "en",
       "SELECT unit_price FROM product ORDER BY unit_price LIMIT 1", true},
      // the number may stand in another modifier group than the limit word
      {"top 5 customers with the highest credit limit", "en",
       "SELECT credit_limit FROM customer ORDER BY credit_limit DESC LIMIT 5", true},
      {"show the 5 red products with the highest unit price", "en",
       "SELECT unit_price FROM product WHERE color = 'Red' ORDER BY unit_price DESC LIMIT 5", true},
      // ---- group by an attribute or a related entity type
      {"count the employees grouped by job title", "en",
       "SELECT COUNT(*), job_title FROM employee GROUP BY job_title"},
      {"count the customers grouped by segment", "en", "SELECT COUNT(*), segment FROM customer GROUP BY segment"},
      {"show the average salary of the employees per job title", "en", kAverageSalaryPerJobTitle},
      {"show the average unit price of the products per category", "en",
       "SELECT c.eid, " ROUNDED("AVG(p.unit_price)") " FROM product p JOIN category c ON c.eid = p.category_id "
       "GROUP BY c.eid"},
      {"show the total amount of the orders per customer", "en", kTotalAmountPerCustomer},
      {"what is the total amount of the orders by customer?", "en", kTotalAmountPerCustomer},
      {"count the products per category", "en", kProductsPerCategory},
      {"count the orders per customer", "en", kOrdersPerCustomer},
      // a counting noun ("number", "count") counts the plural noun of its "of"
      // phrase, as "how many" does; a chart noun frames what it draws
      {"show the number of products per category", "en", kProductsPerCategory},
      {"what is the number of orders per customer?", "en", kOrdersPerCustomer},
      {"the count of products by category", "en", kProductsPerCategory},
      {"show the count of orders by customer", "en", kOrdersPerCustomer},
      {"show a bar chart of the number of products per category", "en", kProductsPerCategory},
      {"draw a pie chart of the number of orders per customer", "en", kOrdersPerCustomer},
      {"show the total number of products", "en", "SELECT COUNT(*) FROM product"},
      {"show a bar chart of the average unit price of the products per category", "en",
       "SELECT c.eid, " ROUNDED("AVG(p.unit_price)") " FROM product p JOIN category c ON c.eid = p.category_id "
       "GROUP BY c.eid"},
      // "each" alone groups as "for each" does
      {"how many orders does each customer have?", "en", kOrdersPerCustomer},
      {"how many orders did each customer place?", "en", kOrdersPerCustomer},
      {"show the average salary per job title", "en", kAverageSalaryPerJobTitle},
      {"average salary by job title", "en", kAverageSalaryPerJobTitle},
      {"show the employees sorted by hire date", "en", "SELECT hire_date FROM employee ORDER BY hire_date", true},
      {"top 5 products by unit price", "en", "SELECT unit_price FROM product ORDER BY unit_price DESC LIMIT 5", true},
      // ---- joins over two steps: the records that link the two are joined in
      {"show the categories and their suppliers", "en", kCategoriesAndSuppliers},
      // ---- Spanish
      {"muestra los empleados ordenados por salario", "es", "SELECT salary FROM employee ORDER BY salary", true},
      {"muestra los clientes ordenados por límite de crédito", "es",
       "SELECT credit_limit FROM customer ORDER BY credit_limit", true},
      {"muestra los empleados ordenados por fecha de contratación", "es",
       "SELECT hire_date FROM employee ORDER BY hire_date", true},
      {"cuenta los empleados agrupados por puesto", "es",
       "SELECT COUNT(*), job_title FROM employee GROUP BY job_title"},
      {"cuenta los clientes agrupados por segmento", "es", "SELECT COUNT(*), segment FROM customer GROUP BY segment"},
      {"muestra el importe total de los pedidos por cliente", "es", kTotalAmountPerCustomer},
      {"muestra las categorías y sus proveedores", "es", kCategoriesAndSuppliers},
      {"cuenta los productos por categoría", "es", kProductsPerCategory},
      {"cuenta los pedidos por cliente", "es", kOrdersPerCustomer},
      {"muestra el número de productos por categoría", "es", kProductsPerCategory},
      {"muestra la cantidad de pedidos por cliente", "es", kOrdersPerCustomer},
      {"muestra un gráfico de barras del número de productos por categoría", "es", kProductsPerCategory},
      // the chart word opening the ask is tagged as an adjective
      {"gráfico de barras del número de pedidos por estado", "es",
       "SELECT COUNT(*), order_status FROM \"order\" GROUP BY order_status"},
      {"dibuja un gráfico circular del número de productos por categoría", "es", kProductsPerCategory},
  };
}

#undef ROUNDED

}  // namespace asktest
