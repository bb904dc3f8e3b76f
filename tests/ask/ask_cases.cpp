#include "ask_cases.h"

#include <chrono>

namespace asktest {

hostkit::DateTime demo_today() {
  using namespace std::chrono;
  return hostkit::DateTime{local_days{year{2025} / June / 16}.time_since_epoch() + hours{10}};
}

std::vector<AskCase> asks_answered_with_no_rows() {
  return {
      {"list the orders placed in 2019", "en",
       "SELECT eid FROM \"order\" WHERE order_date >= '2019-01-01' AND order_date < '2020-01-01'"},
      {"muestra los pedidos de marzo de 2019", "es",
       "SELECT eid FROM \"order\" WHERE order_date >= '2019-03-01' AND order_date < '2019-04-01'"},
      // every customer of the demo has ordered: "without" reads as "with no"
      {"customers without orders", "en",
       "SELECT c.eid FROM customer c WHERE NOT EXISTS (SELECT 1 FROM \"order\" o WHERE o.customer_id = c.eid)"},
      {"clientes sin pedidos", "es",
       "SELECT c.eid FROM customer c WHERE NOT EXISTS (SELECT 1 FROM \"order\" o WHERE o.customer_id = c.eid)"},
  };
}

std::vector<UnusedWordsCase> asks_with_unused_words() {
  return {
      {{"customers from Atlantis", "en", ""}, {"Atlantis"}},
      {{"list the customers from Atlantis", "en", ""}, {"Atlantis"}},
      {{"list the Purple products", "en", ""}, {"Purple"}},
      {{"muestra los clientes de Atlántida", "es", ""}, {"Atlántida"}},
      // an order reaches a city through its customer and through its
      // employee: which city the ask means is not told, and it says so
      {{"list the orders from Madrid", "en", ""}, {"Madrid"}},
      {{"how many orders are in Barcelona?", "en", ""}, {"Barcelona"}},
      // a limit word with nothing to order the rows by names no row; the
      // words that name nothing of the data (and the products no statement
      // touches) are listed with it
      {{"which of them would be the best partner for a new product line?", "en", ""},
       {"new", "best", "partner", "product", "line"}},
      {{"show the best supplier", "en", ""}, {"best"}},
      // an average of a text is no answer: nothing is averaged
      {{"what is the average color of the products?", "en", ""}, {"average"}},
      // a number the reading lost (written where no count of rows goes) is
      // listed, not silently dropped
      {{"¿qué categorías 4 tienen más productos?", "es", ""}, {"4", "más", "categorías"}},
      // a phrase taken whole for one attribute does not explain a name in
      // it: the value the parser hung on it filters nothing
      {{"list the products of the Purple category", "en", ""}, {"Purple", "category"}},
      // a name before its noun that names no value stays unexplained
      {{"how many orders did Atlantis customers place in 2024?", "en", ""}, {"Atlantis"}},
      {{"orders of customers from Atlantis in 2024", "en", ""}, {"Atlantis", "customers"}},
      // a word naming a table or an attribute that no statement touches
      {{"which products are out of stock?", "en", ""}, {"stock", "out of"}},
      // a date no statement compares stays unexplained, its day and month too
      {{"orders placed after 2023-06-01 with a total amount over 5000", "en", ""}, {"06", "01"}},
      // a quoted value is one value: nor is the ask's own verb a word of a
      // value ("the product 'Laptop Pro 14'", compared whole with the name
      // of the records its word names, is answered among the text filters)
      {{"Which segment does customer 'Giulia Brown' belong to?", "en", ""},
       {"customer belong"}},
      // an ask to delete records is not answered by listing them
      {{"delete all customers", "en", ""}, {"delete"}},
      {{"Remove the customers from Madrid", "en", ""}, {"Remove"}},
      {{"borra todos los clientes", "es", ""}, {"borra"}},
      {{"Elimina los pedidos de 2024", "es", ""}, {"Elimina"}},
  };
}

const std::vector<AskCase>& answered_asks() {
  static const std::vector<AskCase> cases = [] {
    std::vector<AskCase> all;
    for (auto list : {basic_asks(), text_filter_asks(), date_filter_asks(), grouping_asks(), business_asks()})
      all.insert(all.end(), list.begin(), list.end());
    return all;
  }();
  return cases;
}

std::vector<AskCase> basic_asks() {
  return {
      // ---- counts
      {"how many customers are there?", "en", "SELECT COUNT(*) FROM customer"},
      {"how many products are there?", "en", "SELECT COUNT(*) FROM product"},
      {"how many orders are there?", "en", "SELECT COUNT(*) FROM \"order\""},
      {"how many employees are there?", "en", "SELECT COUNT(*) FROM employee"},
      {"how many suppliers are there?", "en", "SELECT COUNT(*) FROM supplier"},
      {"how many cities are there?", "en", "SELECT COUNT(*) FROM city"},
      {"how many invoices are there?", "en", "SELECT COUNT(*) FROM invoice"},
      {"how many countries are there?", "en", "SELECT COUNT(*) FROM country"},
      {"how many payments are there?", "en", "SELECT COUNT(*) FROM payment"},
      {"how many categories are there?", "en", "SELECT COUNT(*) FROM category"},
      // ---- a state the records' yes/no column keeps, true or (negated) false
      {"how many products are discontinued?", "en", "SELECT COUNT(*) FROM product WHERE discontinued = TRUE"},
      {"how many products are not discontinued?", "en",
       "SELECT COUNT(*) FROM product WHERE NOT (discontinued = TRUE)"},
      {"¿cuántos productos están descatalogados?", "es", "SELECT COUNT(*) FROM product WHERE discontinued = TRUE"},
      // ---- labels written as the screens show them, capitalised
      {"Show all the Invoices and the Due Date and the Invoice Number", "en",
       "SELECT due_date, invoice_number FROM invoice"},
      {"Enséñame todos los Proveedores y el Correo de contacto y el Nombre del proveedor", "es",
       "SELECT contact_email, supplier_name FROM supplier"},
      // a Spanish label written with its article ("de la", "del") is one name
      {"Trae todas las Categorías y la Descripción de la categoría", "es",
       "SELECT category_description FROM category"},
      {"trae todas las categorías y el nombre de la categoría y la descripción de la categoría", "es",
       "SELECT category_name, category_description FROM category"},
      {"muestra todos los países y el nombre del país y la región", "es",
       "SELECT country_name, region FROM country"},
      // "con" and a possessive list the attribute with the records
      {"clientes con su límite de crédito", "es", "SELECT credit_limit FROM customer"},
      {"muestra los pedidos con su fecha de envío", "es", "SELECT shipped_date FROM \"order\""},
      {"show the customers with their credit limit", "en", "SELECT credit_limit FROM customer"},
      // a chart's "para" phrase names what it draws
      {"dibuja un gráfico de barras para todos los clientes y el segmento", "es", "SELECT eid, segment FROM customer"},
      {"Visualizar un gráfico de cascada para todas las Ciudades y el Nombre de la ciudad", "es",
       "SELECT city_name FROM city"},
      // a list of attributes is a list of things asked for, not a comparison
      {"Show all the Cities and the Suppliers and the City Name and the Supplier Name and the Contact Email", "en",
       "SELECT ci.city_name, s.supplier_name, s.contact_email FROM supplier s JOIN city ci ON ci.eid = s.city_id"},
      {"Show all the Payments and the Invoices and the Payment Method and the Payment Date and the Due Date", "en",
       "SELECT p.payment_method, p.payment_date, i.due_date FROM payment p JOIN invoice i ON i.eid = p.invoice_id"},
      // ---- sums, averages, minima and maxima of one entity type's attribute
      {"what is the maximum credit limit of the customers?", "en", "SELECT MAX(credit_limit) FROM customer"},
      {"what is the minimum credit limit of the customers?", "en", "SELECT MIN(credit_limit) FROM customer"},
      {"what is the average credit limit of the customers?", "en", "SELECT AVG(credit_limit) FROM customer"},
      {"what is the total credit limit of the customers?", "en", "SELECT SUM(credit_limit) FROM customer"},
      {"what is the minimum unit price of the products?", "en", "SELECT MIN(unit_price) FROM product"},
      {"what is the maximum unit price of the products?", "en", "SELECT MAX(unit_price) FROM product"},
      {"what is the average unit cost of the products?", "en", "SELECT AVG(unit_cost) FROM product"},
      {"what is the total stock quantity of the products?", "en", "SELECT SUM(stock_quantity) FROM product"},
      {"what is the maximum stock quantity of the products?", "en", "SELECT MAX(stock_quantity) FROM product"},
      {"what is the minimum stock quantity of the products?", "en", "SELECT MIN(stock_quantity) FROM product"},
      {"what is the average unit price of the products?", "en", "SELECT AVG(unit_price) FROM product"},
      {"what is the minimum unit cost of the products?", "en", "SELECT MIN(unit_cost) FROM product"},
      // an attribute named by its own name, one word of which is a synonym
      // of another table's attribute ("amount")
      {"what is the total payment amount?", "en", "SELECT SUM(payment_amount) FROM payment"},
      {"what is the average payment amount?", "en", "SELECT AVG(payment_amount) FROM payment"},
      // the masculine "medio" of a masculine noun
      {"¿cuál es el salario medio de los empleados?", "es", "SELECT AVG(salary) FROM employee"},
      // ---- lists of one entity type: the answer holds the records' ids (their
      // titles are shown by the answer views, not by the query)
      {"list the countries", "en", "SELECT eid FROM country"},
      {"show all categories", "en", "SELECT eid FROM category"},
      {"list the suppliers", "en", "SELECT eid FROM supplier"},
      {"list the employees", "en", "SELECT eid FROM employee"},
      {"list the cities", "en", "SELECT eid FROM city"},
      {"show the products", "en", "SELECT eid FROM product"},
      {"show the customers", "en", "SELECT eid FROM customer"},
      // a verb written with its particle is one action word: "sum up" asks
      // for the records, it sums nothing
      {"sum up the cities", "en", "SELECT eid FROM city"},
      {"break down the suppliers", "en", "SELECT eid FROM supplier"},
      // a capitalised imperative the tagger took for a proper noun is the
      // verb again: no condition comparing one listed column with another
      // (with its grouping clause, the ask is answered in two steps: see
      // AskTableOnSqlite.AGroupingClauseAfterTheListRefinesItsAnswer)
      {"Summarize all the Countries and the Region and the Country Code.", "en",
       "SELECT eid, region, country_code FROM country"},
      // ---- comparisons on numbers (a four-digit number after "than" is an
      // amount, never a year of the entity's date)
      {"list the products with unit price greater than 1000", "en",
       "SELECT eid, unit_price FROM product WHERE unit_price > 1000"},
      {"list the employees with salary greater than 40000", "en", "SELECT eid FROM employee WHERE salary > 40000"},
      {"list the employees with a salary greater than 60000", "en", "SELECT eid FROM employee WHERE salary > 60000"},
      {"list the customers with credit limit greater than 20000", "en",
       "SELECT eid FROM customer WHERE credit_limit > 20000"},
      // after "show" the parser sets the comparison beside the clause
      {"show the customers with credit limit greater than 10000", "en",
       "SELECT eid FROM customer WHERE credit_limit > 10000"},
      {"show the products with unit price greater than 500", "en",
       "SELECT eid, unit_price FROM product WHERE unit_price > 500"},
      // ---- a negated comparison
      {"list the products with unit price not larger than 100", "en",
       "SELECT eid, unit_price FROM product WHERE NOT (unit_price > 100)"},
      {"products with unit price not larger than 100", "en",
       "SELECT eid, unit_price FROM product WHERE NOT (unit_price > 100)"},
      {"muestra los productos con precio unitario no mayor que 100", "es",
       "SELECT eid, unit_price FROM product WHERE NOT (unit_price > 100)"},
      // ---- a join over one step
      {"list the products and their suppliers", "en",
       "SELECT p.eid, s.eid FROM product p JOIN supplier s ON s.eid = p.supplier_id"},
      // ---- Spanish
      {"¿cuántos clientes hay?", "es", "SELECT COUNT(*) FROM customer"},
      {"¿cuántos productos hay?", "es", "SELECT COUNT(*) FROM product"},
      {"¿cuántos empleados hay?", "es", "SELECT COUNT(*) FROM employee"},
      {"¿cuántas ciudades hay?", "es", "SELECT COUNT(*) FROM city"},
      {"¿cuántos clientes tenemos?", "es", "SELECT COUNT(*) FROM customer"},
      {"muestra las categorías", "es", "SELECT eid FROM category"},
      {"lista las categorías", "es", "SELECT eid FROM category"},
      {"muestra los clientes", "es", "SELECT eid FROM customer"},
      {"muestra los proveedores", "es", "SELECT eid FROM supplier"},
      {"muestra los productos", "es", "SELECT eid FROM product"},
      {"muestra los países", "es", "SELECT eid FROM country"},
      {"lista las ciudades", "es", "SELECT eid FROM city"},
      {"muestra las ciudades", "es", "SELECT eid FROM city"},
      {"muestra los empleados", "es", "SELECT eid FROM employee"},
      {"muestra los productos y sus proveedores", "es",
       "SELECT p.eid, s.eid FROM product p JOIN supplier s ON s.eid = p.supplier_id"},
      {"muestra las ciudades y sus países", "es", "SELECT eid, country_id FROM city"},
      // ---- grouping written with an object, order requests after an object
      {"count the customers per city", "en",
       "SELECT COUNT(c.eid), ci.eid FROM customer c JOIN city ci ON ci.eid = c.city_id GROUP BY ci.eid"},
      {"list the employees ordered by salary", "en", "SELECT salary FROM employee ORDER BY salary", true},
      {"list the employees sorted by salary", "en", "SELECT salary FROM employee ORDER BY salary", true},
      // ---- a group word written with the object ("per", "by", "por cada")
      {"count the products per category", "en",
       "SELECT COUNT(p.eid), c.eid FROM product p JOIN category c ON c.eid = p.category_id GROUP BY c.eid"},
      {"count the products for each category", "en",
       "SELECT COUNT(p.eid), c.eid FROM product p JOIN category c ON c.eid = p.category_id GROUP BY c.eid"},
      {"count the orders by status", "en", "SELECT COUNT(*), order_status FROM \"order\" GROUP BY order_status"},
      {"cuenta los productos por cada categoría", "es",
       "SELECT COUNT(p.eid), c.eid FROM product p JOIN category c ON c.eid = p.category_id GROUP BY c.eid"},
      {"cuenta los clientes por ciudad", "es",
       "SELECT COUNT(c.eid), ci.eid FROM customer c JOIN city ci ON ci.eid = c.city_id GROUP BY ci.eid"},
      {"cuenta los pedidos por estado", "es", "SELECT COUNT(*), order_status FROM \"order\" GROUP BY order_status"},
      {"cuenta los empleados por ciudad", "es",
       "SELECT COUNT(e.eid), ci.eid FROM employee e JOIN city ci ON ci.eid = e.city_id GROUP BY ci.eid"},
      // ---- Spanish lists led by "lista", which the tagger reads as a noun
      {"lista los clientes", "es", "SELECT eid FROM customer"},
      {"lista los productos", "es", "SELECT eid FROM product"},
      {"lista los empleados", "es", "SELECT eid FROM employee"},
      {"lista los proveedores", "es", "SELECT eid FROM supplier"},
      {"lista los productos y sus proveedores", "es",
       "SELECT p.eid, s.eid FROM product p JOIN supplier s ON s.eid = p.supplier_id"},
  };
}

}  // namespace asktest
