// Filters on stored text values: a city, a category, a status.
#include "ask_cases.h"

namespace asktest {

std::vector<AskCase> text_filter_asks() {
  return {
      // ---- a value of the entity type's own attribute
      {"list the orders with status Cancelled", "en", "SELECT eid FROM \"order\" WHERE order_status = 'Cancelled'"},
      {"list the cancelled orders", "en", "SELECT eid FROM \"order\" WHERE order_status = 'Cancelled'"},
      // a relative clause saying with "be" what the records are qualifies
      // them as the word before the noun does, negation included
      {"list the orders that are cancelled", "en", "SELECT eid FROM \"order\" WHERE order_status = 'Cancelled'"},
      {"list the products that are red", "en", "SELECT eid FROM product WHERE color = 'Red'"},
      {"list the products that are not red", "en", "SELECT eid FROM product WHERE color <> 'Red'"},
      {"products that are not red", "en", "SELECT eid FROM product WHERE color <> 'Red'"},
      {"list the products which aren't red", "en", "SELECT eid FROM product WHERE color <> 'Red'"},
      // a lead-in leads into the one request after it
      {"Perform the following: list the cancelled orders.", "en",
       "SELECT eid FROM \"order\" WHERE order_status = 'Cancelled'"},
      {"how many cancelled orders are there?", "en",
       "SELECT COUNT(*) FROM \"order\" WHERE order_status = 'Cancelled'"},
      {"list the invoices with status Overdue", "en", "SELECT eid FROM invoice WHERE invoice_status = 'Overdue'"},
      {"list the payments with method Cash", "en", "SELECT eid FROM payment WHERE payment_method = 'Cash'"},
      // a state the records are said to be in, a stored value no term of
      // the reader brought in: asked, summed, averaged
      {"how many invoices are paid?", "en", "SELECT COUNT(*) FROM invoice WHERE invoice_status = 'Paid'"},
      // a quoted value right after the word naming its records ("the
      // product 'X'") is compared whole with their name
      {"What is the color of the product 'Laptop Pro 14'?", "en",
       "SELECT color FROM product WHERE product_name = 'Laptop Pro 14'"},
      // a value the tagger takes for a past form ("red" as a verb) is still
      // the value
      {"which products are red?", "en", "SELECT eid FROM product WHERE color = 'Red'"},
      {"how many orders are cancelled?", "en", "SELECT COUNT(*) FROM \"order\" WHERE order_status = 'Cancelled'"},
      {"what is the total amount of the paid invoices?", "en",
       "SELECT SUM(invoice_amount) FROM invoice WHERE invoice_status = 'Paid'"},
      {"show the total amount of the paid invoices", "en",
       "SELECT SUM(invoice_amount) FROM invoice WHERE invoice_status = 'Paid'"},
      {"what is the average amount of the pending invoices?", "en",
       "SELECT AVG(invoice_amount) FROM invoice WHERE invoice_status = 'Pending'"},
      // The attribute named with the entity type's own word before it, and a
      // value the parser reads as a participle of the verb ("Cancelled"), or
      // one that is also a keyword or a schema word ("Card", "Shipped").
      {"show the orders with order status Cancelled", "en",
       "SELECT eid FROM \"order\" WHERE order_status = 'Cancelled'"},
      {"show the orders with order status Shipped", "en", "SELECT eid FROM \"order\" WHERE order_status = 'Shipped'"},
      {"list the payments with payment method Card", "en", "SELECT eid FROM payment WHERE payment_method = 'Card'"},
      {"list the payments with method Card", "en", "SELECT eid FROM payment WHERE payment_method = 'Card'"},
      {"list the red products", "en", "SELECT eid FROM product WHERE color = 'Red'"},
      {"how many red products are there?", "en", "SELECT COUNT(*) FROM product WHERE color = 'Red'"},
      {"list the customers of the Retail segment", "en", "SELECT eid FROM customer WHERE segment = 'Retail'"},
      {"list the Wholesale customers", "en", "SELECT eid FROM customer WHERE segment = 'Wholesale'"},
      // ---- a value of a related entity type, joined
      {"list the customers from Madrid", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'"},
      {"list the customers from Barcelona", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Barcelona'"},
      {"how many customers from Madrid are there?", "en",
       "SELECT COUNT(*) FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'"},
      // the place given by a verb of being
      {"how many customers are in Madrid?", "en",
       "SELECT COUNT(*) FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'"},
      {"which customers are in Barcelona?", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Barcelona'"},
      {"how many products are in the Laptops category?", "en",
       "SELECT COUNT(*) FROM product p JOIN category ca ON ca.eid = p.category_id WHERE ca.category_name = 'Laptops'"},
      {"¿cuántos clientes hay en Madrid?", "es",
       "SELECT COUNT(*) FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'"},
      {"list the employees from Madrid", "en",
       "SELECT e.eid FROM employee e JOIN city ci ON ci.eid = e.city_id WHERE ci.city_name = 'Madrid'"},
      {"list the suppliers from Madrid", "en",
       "SELECT s.eid FROM supplier s JOIN city ci ON ci.eid = s.city_id WHERE ci.city_name = 'Madrid'"},
      {"show the products in the Laptops category", "en",
       "SELECT p.eid FROM product p JOIN category ca ON ca.eid = p.category_id WHERE ca.category_name = 'Laptops'"},
      // ---- a value two relations away, through the entity type the ask names beside it
      {"list the orders of customers from Madrid", "en",
       "SELECT o.eid FROM \"order\" o JOIN customer c ON c.eid = o.customer_id JOIN city ci ON ci.eid = c.city_id "
       "WHERE ci.city_name = 'Madrid'"},
      {"how many orders of customers from Madrid are there?", "en",
       "SELECT COUNT(*) FROM \"order\" o JOIN customer c ON c.eid = o.customer_id JOIN city ci ON ci.eid = c.city_id "
       "WHERE ci.city_name = 'Madrid'"},
      {"muestra los pedidos de clientes de Madrid", "es",
       "SELECT o.eid FROM \"order\" o JOIN customer c ON c.eid = o.customer_id JOIN city ci ON ci.eid = c.city_id "
       "WHERE ci.city_name = 'Madrid'"},
      // ---- a value two references up, with nothing in the ask between: the
      // one chain of references from the records to the value's table (a
      // customer's city, the city's country)
      {"how many customers are in Spain?", "en",
       "SELECT COUNT(*) FROM customer c JOIN city ci ON ci.eid = c.city_id JOIN country co ON co.eid = ci.country_id "
       "WHERE co.country_name = 'Spain'"},
      {"how many customers are from Spain?", "en",
       "SELECT COUNT(*) FROM customer c JOIN city ci ON ci.eid = c.city_id JOIN country co ON co.eid = ci.country_id "
       "WHERE co.country_name = 'Spain'"},
      {"list the suppliers in Italy", "en",
       "SELECT s.eid FROM supplier s JOIN city ci ON ci.eid = s.city_id JOIN country co ON co.eid = ci.country_id "
       "WHERE co.country_name = 'Italy'"},
      // ---- several values: those of one column join one condition (either
      // value), values of two columns join as the ask's words say
      {"list the customers from Madrid or Barcelona", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name IN ('Madrid', 'Barcelona')"},
      {"list the customers from Madrid and Barcelona", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name IN ('Madrid', 'Barcelona')"},
      {"customers from Madrid, Barcelona or Valencia", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id "
       "WHERE ci.city_name IN ('Madrid', 'Barcelona', 'Valencia')"},
      // ---- a value named twice is one condition
      {"list the customers from Madrid or Madrid", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'"},
      {"list the customers from Madrid and from Madrid", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'"},
      {"muestra los clientes de Madrid o Madrid", "es",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'"},
      {"list the Red or Black products", "en", "SELECT eid FROM product WHERE color IN ('Red', 'Black')"},
      {"list the orders with status Cancelled or Pending", "en",
       "SELECT eid FROM \"order\" WHERE order_status IN ('Cancelled', 'Pending')"},
      {"list the customers from Madrid or Wholesale", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id "
       "WHERE ci.city_name = 'Madrid' OR c.segment = 'Wholesale'"},
      {"list the customers from Madrid and Wholesale", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id "
       "WHERE ci.city_name = 'Madrid' AND c.segment = 'Wholesale'"},
      {"lista los clientes de Madrid o Barcelona", "es",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name IN ('Madrid', 'Barcelona')"},
      {"muestra los pedidos con estado Cancelled o Pending", "es",
       "SELECT eid FROM \"order\" WHERE order_status IN ('Cancelled', 'Pending')"},
      {"muestra los clientes de Madrid o Wholesale", "es",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id "
       "WHERE ci.city_name = 'Madrid' OR c.segment = 'Wholesale'"},
      {"muestra los clientes de Madrid y Wholesale", "es",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id "
       "WHERE ci.city_name = 'Madrid' AND c.segment = 'Wholesale'"},
      // ---- negations: the negated condition, whatever word carries the "not"
      {"count the orders not Cancelled", "en", "SELECT COUNT(*) FROM \"order\" WHERE order_status <> 'Cancelled'"},
      {"list the products not Red", "en", "SELECT eid FROM product WHERE color <> 'Red'"},
      // the copula read twice, the second time with its "not": the fuller reading answers
      {"what are the products whose color is not 'Red'", "en", "SELECT eid FROM product WHERE color <> 'Red'"},
      {"which customers have a segment that is not 'Retail'?", "en",
       "SELECT eid FROM customer WHERE segment <> 'Retail'"},
      {"show the customers not in Madrid", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name <> 'Madrid'"},
      {"show the customers that are not in Madrid", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name <> 'Madrid'"},
      {"list the customers not from Madrid or Barcelona", "en",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id "
       "WHERE ci.city_name NOT IN ('Madrid', 'Barcelona')"},
      {"cuenta los pedidos con estado no Cancelled", "es",
       "SELECT COUNT(*) FROM \"order\" WHERE order_status <> 'Cancelled'"},
      {"muestra los productos con color no Red", "es", "SELECT eid FROM product WHERE color <> 'Red'"},
      // ---- Spanish (the stored values are English)
      {"¿cuántos clientes de Madrid hay?", "es",
       "SELECT COUNT(*) FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'"},
      {"lista los clientes de Madrid", "es",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'"},
      {"muestra los clientes de Barcelona", "es",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Barcelona'"},
      {"muestra los empleados de Madrid", "es",
       "SELECT e.eid FROM employee e JOIN city ci ON ci.eid = e.city_id WHERE ci.city_name = 'Madrid'"},
      {"lista los proveedores de Madrid", "es",
       "SELECT s.eid FROM supplier s JOIN city ci ON ci.eid = s.city_id WHERE ci.city_name = 'Madrid'"},
      // "medio de pago" names the method: its "medio" is no average
      {"muestra los pagos con medio de pago Cash", "es", "SELECT eid FROM payment WHERE payment_method = 'Cash'"},
      {"muestra los pedidos con estado Cancelled", "es",
       "SELECT eid FROM \"order\" WHERE order_status = 'Cancelled'"},
      {"muestra las facturas con estado Overdue", "es", "SELECT eid FROM invoice WHERE invoice_status = 'Overdue'"},
      {"muestra los productos de color Red", "es", "SELECT eid FROM product WHERE color = 'Red'"},
      {"muestra los productos de la categoría Laptops", "es",
       "SELECT p.eid FROM product p JOIN category ca ON ca.eid = p.category_id WHERE ca.category_name = 'Laptops'"},
      {"muestra los clientes del segmento Retail", "es", "SELECT eid FROM customer WHERE segment = 'Retail'"},
      // Spanish words for the English values: the dictionary's English word
      // for the word or its lemma is compared as stored.
      {"¿cuántos clientes hay en España?", "es",
       "SELECT COUNT(*) FROM customer c JOIN city ci ON ci.eid = c.city_id JOIN country co ON co.eid = ci.country_id "
       "WHERE co.country_name = 'Spain'"},
      {"lista los productos rojos", "es", "SELECT eid FROM product WHERE color = 'Red'"},
      {"lista los productos que no son rojos", "es", "SELECT eid FROM product WHERE color <> 'Red'"},
      // the negation before the verb negates the complement after it
      {"¿qué productos no son rojos?", "es", "SELECT eid FROM product WHERE color <> 'Red'"},
      {"¿qué productos son rojos?", "es", "SELECT eid FROM product WHERE color = 'Red'"},
      {"los clientes del segmento mayorista", "es", "SELECT eid FROM customer WHERE segment = 'Wholesale'"},
      {"clientes mayoristas", "es", "SELECT eid FROM customer WHERE segment = 'Wholesale'"},
      {"clientes de Alemania o España", "es",
       "SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id JOIN country co ON co.eid = ci.country_id "
       "WHERE co.country_name IN ('Germany', 'Spain')"},
  };
}

}  // namespace asktest
