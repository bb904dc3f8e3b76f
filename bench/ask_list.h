// The 50 asks of the native-road and serving benchmarks on the demo company:
// counts, lists, filters, dates, aggregates, joins, groupings and orderings,
// in English and Spanish.
#pragma once

namespace benchsupport {

// Pairs each question with the language it is asked in, as constant data compiled into the
// benchmarks, which walk the table by position and hand both fields on together.
struct Ask {
  // Points to a string literal, so it stays valid for the whole run. The chat benchmarks put it
  // into JSON, whose dump throws on bytes that are not UTF-8, so the accented asks need this file
  // kept in UTF-8.
  const char* text;
  // Selects the synonyms on the bare road and is posted as nl_sentence_language by the chat
  // benchmarks, so it must match the language of the text.
  const char* locale;
};

// Order and length matter. ask.cpp loops to a literal 50, and a shorter list would still compile,
// leaving null texts at the end. The chat page benchmark adds entries 0 to 29; the chat growth one
// adds 0 to 28 after its slow ask, making 30 sentences, then measures the text that stands at 29,
// so moving that entry earlier would put the measured ask among those already answered.
inline constexpr Ask kAsks[50] = {
    {"how many customers are there?", "en"},
    {"how many products are there?", "en"},
    {"how many orders are there?", "en"},
    {"how many employees are there?", "en"},
    {"list the countries", "en"},
    {"show all categories", "en"},
    {"list the suppliers", "en"},
    {"show the customers in the Wholesale segment", "en"},
    {"list the products with unit price greater than 500", "en"},
    {"list the products with stock quantity less than 100", "en"},
    {"show the red products", "en"},
    {"show the orders with order status Cancelled", "en"},
    {"list the invoices with invoice status Overdue", "en"},
    {"list the payments with payment method Card", "en"},
    {"show the customers with credit limit greater than 10000", "en"},
    {"show the customers who signed up after 2023-06-01", "en"},
    {"show the employees hired before 2018-01-01", "en"},
    {"list the orders placed in 2024", "en"},
    {"what is the total amount of all orders?", "en"},
    {"what is the average salary of the employees?", "en"},
    {"what is the maximum credit limit of the customers?", "en"},
    {"what is the total payment amount?", "en"},
    {"list the customers from Madrid", "en"},
    {"list the cities of France", "en"},
    {"show the products of the category Laptops", "en"},
    {"list the suppliers in Germany", "en"},
    {"how many customers are in Spain?", "en"},
    {"show the orders of the customer Levante Partners", "en"},
    {"show the total amount of orders per customer", "en"},
    {"count the products per category", "en"},
    {"show the number of customers per segment", "en"},
    {"show the average unit price of products per category", "en"},
    {"list the top 5 products by unit price", "en"},
    {"list the employees ordered by salary", "en"},
    {"show the invoices with due date before 2022-03-01", "en"},
    {"¿cuántos clientes hay?", "es"},
    {"¿cuántos productos hay?", "es"},
    {"¿cuántos empleados hay?", "es"},
    {"lista los países", "es"},
    {"muestra las categorías", "es"},
    {"muestra los clientes del segmento Wholesale", "es"},
    {"lista los productos con precio unitario mayor que 500", "es"},
    {"¿cuál es el salario medio de los empleados?", "es"},
    {"¿cuál es el importe total de los pedidos?", "es"},
    {"muestra los pedidos con estado del pedido Cancelled", "es"},
    {"lista los clientes de Madrid", "es"},
    {"lista los proveedores de Germany", "es"},
    {"número de clientes por segmento", "es"},
    {"lista los empleados ordenados por salario", "es"},
    {"muestra los pagos con forma de pago Card", "es"},
};

}  // namespace benchsupport
