// A table of English and Spanish business asks (questions, imperatives,
// compound asks joined by "and"/"y", dates, numbers, comparisons, orderings
// and groupings) with the sentences they split into and, for every SVO
// sub-sentence, its label, subjects, verbs and objects, and the words its
// object modifiers must hold.
//
// The expectations are what a reader of the ask expects. Where the packaged
// langpipe models read an ask otherwise, the row says how (`known_wrong`) and
// is an expected failure: it fails once the parse is right, so that the mark
// is then removed. A retrained model that changes a parse shows up here first.
#include <gtest/gtest.h>

#include <set>

#include "modules/nlp/answering/ask_answerer/parse_driver.h"
#include "svo_test_support.h"

namespace zembrota::svo_reader {
namespace {

// What one SVO record should hold. Type, subjects, verbs and objects are compared exactly; the two
// word lists only ask that their words are present. The rows fill the members by position, so a
// new member belongs at the end with a default, or the braces of the whole table shift their
// meaning.
struct SubSentence {
  // The label the pipeline gives the record. In the rows, "Sentence_0.1" is the main clause,
  // "Sentence_0.2" a second verb joined to it, and "Sub Sent_1.1" a clause that depends on it, as
  // "who bought products in March" in "Find the customers who bought products in March."
  std::string type;
  // Order and spelling count, accents and capitals included. An imperative has no subjects, so its
  // list is {}. An ask without a verb has verbs {""}, one empty string, which is not the same as
  // {}. In "¿Cuál es el importe total ...?" the noun "importe" is expected both as subject and as
  // object.
  std::vector<std::string> subjects, verbs, objects;
  // Each entry must equal one whole string among the modifiers: "customer Acme" is met by that
  // string, not by "customer" and "Acme" apart. Modifiers beyond the listed ones are accepted, so
  // {} checks nothing here. The strings of all objects are pooled, so an entry does not say which
  // object it qualifies.
  std::vector<std::string> object_modifier_words;  // every one must appear
  // Words the record must keep somewhere (a negation), in any of its lists.
  std::vector<std::string> words_kept = {};
};

// One sentence the ask is split into. "Show the customers and create a bar chart of their sales."
// gives two of them, and the labels start again at "Sentence_0.1" in the second. "List the
// employees and count them." stays one sentence with two records.
struct Sentence {
  // Compared character by character. An ask that is not split keeps its final mark, while the
  // parts of a split ask lose the joining "and" or "and then" and the final period. The text can
  // also be a rewritten one: "What is a purchase order?" is expected as "Explain purchase order."
  std::string text;
  // In the order the pipeline returns them, since records are matched by position and not by
  // label.
  std::vector<SubSentence> sub_sentences;
};

// One row of the table: an ask, the reading expected of it and, where the pipeline is known to
// read it otherwise, a note that turns the check around. Rows without the note simply leave the
// last member out.
struct AskCase {
  // "en" or "es". It is handed to the parser and also decides which counter the row adds to; a
  // value other than "en" is counted as Spanish.
  std::string lang;
  // Handed to the parser as written. Some rows leave out the capital or the final mark on purpose
  // of the case they cover, as "lista los clientes" does, so tidying the text would change what is
  // tested.
  std::string ask;
  // At least the number of sentences must match before their contents are looked at, so a row for
  // a compound ask lists its parts in the order they are spoken.
  std::vector<Sentence> sentences;
  // How the pipeline reads the ask otherwise today; empty: as expected.
  std::string known_wrong = {};
};

// The table itself. From the outside in, the braces of a row hold the ask, its sentences, the
// records of a sentence and the lists of a record. The first row reads: one sentence with the text
// of the ask, one record "Sentence_0.1", no subjects, verb "Show", object "orders", and five words
// that the modifiers of "orders" must include. A comment above a row explains the rule of reading
// that the row holds in place, and often the rows right after it too.
const std::vector<AskCase>& ask_cases() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls cost nothing. The source must be read as UTF-8, because the Spanish rows
  // compare accented text such as "categoría" byte for byte.
  static const std::vector<AskCase> cases = {
    {"en", "Show the open orders with amount greater than 100.",
     {{"Show the open orders with amount greater than 100.", {{"Sentence_0.1", {}, {"Show"}, {"orders"}, {"100", "amount", "greater", "open", "than"}}}}}},
    {"en", "List the top 10 customers by total sales.",
     {{"List the top 10 customers by total sales.", {{"Sentence_0.1", {}, {"List"}, {"customers", "sales"}, {"10", "top", "total"}}}}}},
    {"en", "How many orders were created last month?",
     {{"How many orders were created last month?", {{"Sentence_0.1", {"orders"}, {"created"}, {"month"}, {"last"}}}}}},
    {"en", "Show all customers from Spain.",
     {{"Show all customers from Spain.", {{"Sentence_0.1", {}, {"Show"}, {"customers", "Spain"}, {"from"}}}}}},
    {"en", "Find the invoices of customer Acme.",
     {{"Find the invoices of customer Acme.", {{"Sentence_0.1", {}, {"Find"}, {"invoices"}, {"customer Acme"}}}}}},
    {"en", "Show the sales by month.",
     {{"Show the sales by month.", {{"Sentence_0.1", {}, {"Show"}, {"sales", "month"}, {"by"}}}}}},
    {"en", "Give me the orders shipped in 2023.",
     {{"Give me the orders shipped in 2023.", {{"Sentence_0.1", {}, {"Give"}, {"orders"}, {"2023", "in", "shipped"}}}}}},
    {"en", "Show the products and their prices.",
     {{"Show the products and their prices.", {{"Sentence_0.1", {}, {"Show"}, {"products", "prices"}, {}}}}}},
    {"en", "Count the orders by status.",
     {{"Count the orders by status.", {{"Sentence_0.1", {}, {"Count"}, {"orders", "status"}, {"by"}}}}}},
    {"en", "Show the average price of the products.",
     {{"Show the average price of the products.", {{"Sentence_0.1", {}, {"Show"}, {"price"}, {"average", "products"}}}}}},
    {"en", "Show the customers and create a bar chart of their sales.",
     {{"Show the customers", {{"Sentence_0.1", {}, {"Show"}, {"customers"}, {}}}},
      {"create a bar chart of their sales", {{"Sentence_0.1", {}, {"create"}, {"sales"}, {}}}}}},
    {"en", "Find the products and then show the vendors.",
     {{"Find the products", {{"Sentence_0.1", {}, {"Find"}, {"products"}, {}}}},
      {"show the vendors", {{"Sentence_0.1", {}, {"show"}, {"vendors"}, {}}}}}},
    {"en", "Show the invoices due before 2024-01-01.",
     {{"Show the invoices due before 2024-01-01.", {{"Sentence_0.1", {}, {"Show"}, {"invoices"}, {"2024-01-01", "before", "due"}}}}}},
    {"en", "Display the 5 most expensive products.",
     {{"Display the 5 most expensive products.", {{"Sentence_0.1", {}, {"Display"}, {"products"}, {"5", "expensive", "most"}}}}}},
    // A "per" or "by" phrase written with the object asks for one answer per
    // member (or ranks them): its noun is an object of the verb, the
    // preposition its modifier, as when the phrase is written with the verb.
    {"en", "Show the total revenue per region.",
     {{"Show the total revenue per region.", {{"Sentence_0.1", {}, {"Show"}, {"revenue", "region"}, {"per", "total"}}}}}},
    // A value after the attribute's name that the parser hangs on the verb
    // as a participle stays with the phrase it closes, and makes no verb.
    {"en", "show the orders with order status Cancelled",
     {{"show the orders with order status Cancelled", {{"Sentence_0.1", {}, {"show"}, {"orders"}, {"order status", "Cancelled"}}}}}},
    // After "show" the parser sets the comparison beside the clause, the
    // "with" phrase under it: the comparison still qualifies the object.
    {"en", "show the customers with credit limit greater than 10000",
     {{"show the customers with credit limit greater than 10000",
       {{"Sentence_0.1", {}, {"show"}, {"customers"}, {"credit limit", "greater", "than", "10000"}}}}}},
    // The place a verb of being gives its subject qualifies the subject and
    // is no object; a period stays with the verb.
    {"en", "how many customers are in Madrid?",
     {{"how many customers are in Madrid?", {{"Sentence_0.1", {"customers"}, {"are"}, {}, {}, {"Madrid"}}}}}},
    {"es", "¿cuántos clientes hay en Madrid?",
     {{"¿cuántos clientes hay en Madrid?", {{"Sentence_0.1", {"clientes"}, {"hay"}, {}, {}, {"Madrid"}}}}}},
    {"es", "¿cuántas ventas hay en 2024?",
     {{"¿cuántas ventas hay en 2024?", {{"Sentence_0.1", {"ventas"}, {"hay"}, {"2024"}, {}}}}}},
    {"en", "Sum the amounts of the paid invoices.",
     {{"Sum the amounts of the paid invoices.", {{"Sentence_0.1", {}, {"Sum"}, {"amounts"}, {"invoices", "paid"}}}}}},
    {"en", "Show the orders of the last 30 days.",
     {{"Show the orders of the last 30 days.", {{"Sentence_0.1", {}, {"Show"}, {"orders"}, {"30", "days", "last"}}}}}},
    {"en", "Show me the vendors with a rating above 4.",
     {{"Show me the vendors with a rating above 4.", {{"Sentence_0.1", {}, {"Show"}, {"vendors"}, {"4", "above", "rating"}}}}}},
    {"en", "Group the sales by product category.",
     {{"Group the sales by product category.", {{"Sentence_0.1", {}, {"Group"}, {"sales", "product category"}, {"by"}}}}}},
    {"en", "Find the customers who bought products in March.",
     {{"Find the customers who bought products in March.", {{"Sentence_0.1", {}, {"Find"}, {"customers"}, {}}, {"Sub Sent_1.1", {"who"}, {"bought"}, {"products", "March"}, {"in"}}}}}},
    {"en", "Show the stock level of each warehouse.",
     {{"Show the stock level of each warehouse.", {{"Sentence_0.1", {}, {"Show"}, {"stock level"}, {"warehouse"}}}}}},
    {"en", "List all open purchase orders.",
     {{"List all open purchase orders.", {{"Sentence_0.1", {}, {"List"}, {"purchase orders"}, {"open"}}}}}},
    {"en", "Create a pie chart of the sales by region.",
     {{"Create a pie chart of the sales by region.", {{"Sentence_0.1", {}, {"Create"}, {"sales", "region"}, {"by"}}}}}},
    // What a chart is drawn for, hung on the chart noun or on the verb.
    {"en", "Draw a waterfall chart for the first 10 Actions and the Action Name.",
     {{"Draw a waterfall chart for the first 10 Actions and the Action Name.",
       {{"Sentence_0.1", {}, {"Draw"}, {"Actions", "Action Name"}, {"first", "10"}}}}}},
    {"en", "draw a bar chart for the invoices",
     {{"draw a bar chart for the invoices", {{"Sentence_0.1", {}, {"draw"}, {"invoices"}, {}}}}}},
    {"en", "Show the orders and then count them.",
     {{"Show the orders and then count them.", {{"Sentence_0.1", {}, {"Show"}, {"orders"}, {}}, {"Sentence_0.2", {}, {"count"}, {"them"}, {"then"}}}}},
     "the two verbs share their objects: 'them' is an object of 'Show' and 'orders' one of 'count'"},
    {"en", "Show the invoices because the auditor needs them.",
     {{"Show the invoices because the auditor needs them.", {{"Sentence_0.1", {}, {"Show"}, {"invoices"}, {}}, {"Sub Sent_1.1", {"auditor"}, {"needs"}, {"them"}, {}}}}}},
    {"en", "What is a purchase order?",
     {{"Explain purchase order.", {{"Sentence_0.1", {}, {"Explain"}, {"purchase order"}, {}}}}}},
    {"en", "Show the first 25 rows of the orders.",
     {{"Show the first 25 rows of the orders.", {{"Sentence_0.1", {}, {"Show"}, {"rows"}, {"25", "first", "orders"}}}}}},
    {"en", "Compare the sales of 2022 with the sales of 2023.",
     {{"Compare the sales of 2022 with the sales of 2023.", {{"Sentence_0.1", {}, {"Compare"}, {"sales"}, {"2022", "2023", "of", "sales"}}}}}},
    {"en", "Find the employees in the sales department.",
     {{"Find the employees in the sales department.", {{"Sentence_0.1", {}, {"Find"}, {"employees"}, {"sales department"}}}}}},
    {"en", "Show the maximum discount by customer.",
     {{"Show the maximum discount by customer.", {{"Sentence_0.1", {}, {"Show"}, {"discount", "customer"}, {"by", "maximum"}}}}}},
    {"en", "List the suppliers sorted by name.",
     {{"List the suppliers sorted by name.", {{"Sentence_0.1", {}, {"List"}, {"suppliers"}, {"by", "name", "sorted"}}}}}},
    {"en", "Show the orders that are not paid.",
     {{"Show the orders that are not paid.", {{"Sentence_0.1", {}, {"Show"}, {"orders"}, {}}, {"Sub Sent_1.1", {"that"}, {"paid"}, {}, {}, {"not"}}}}},
     "the negation of 'not paid' is lost: the sub-sentence keeps no 'not'"},
    {"en", "Get the number of customers per country.",
     {{"Get the number of customers per country.", {{"Sentence_0.1", {}, {"Get"}, {"customers", "country"}, {"number", "of", "per"}}}}}},
    {"en", "Find the items with quantity smaller or equal to 5.",
     {{"Find the items with quantity smaller or equal to 5.", {{"Sentence_0.1", {}, {"Find"}, {"items"}, {"5", "equal", "or", "quantity", "smaller", "to"}}}}}},
    {"en", "Show the revenue of January 2024.",
     {{"Show the revenue of January 2024.", {{"Sentence_0.1", {}, {"Show"}, {"revenue"}, {"2024", "January"}}}}}},
    {"en", "Show the products with price between 10 and 50.",
     {{"Show the products with price between 10 and 50.", {{"Sentence_0.1", {}, {"Show"}, {"products"}, {"10", "50", "and", "between", "price"}}}}}},
    {"es", "Muestra los pedidos abiertos con importe mayor que 100.",
     {{"Muestra los pedidos abiertos con importe mayor que 100.", {{"Sentence_0.1", {}, {"Muestra"}, {"pedidos"}, {"100", "abiertos", "con", "importe", "mayor", "que"}}}}}},
    {"es", "Lista los clientes de España.",
     {{"Lista los clientes de España.", {{"Sentence_0.1", {}, {"Lista"}, {"clientes"}, {"España"}}}}}},
    {"es", "Busca las facturas del cliente Acme.",
     {{"Busca las facturas del cliente Acme.", {{"Sentence_0.1", {}, {"Busca"}, {"facturas"}, {"cliente Acme"}}}}}},
    {"es", "Muestra las ventas por mes.",
     {{"Muestra las ventas por mes.", {{"Sentence_0.1", {}, {"Muestra"}, {"ventas", "mes"}, {"por"}}}}}},
    {"es", "Muestra los productos y sus precios.",
     {{"Muestra los productos y sus precios.", {{"Sentence_0.1", {}, {"Muestra"}, {"productos", "precios"}, {}}}}}},
    {"es", "Cuenta los pedidos por estado.",
     {{"Cuenta los pedidos por estado.", {{"Sentence_0.1", {}, {"Cuenta"}, {"pedidos", "estado"}, {"por"}}}}}},
    {"es", "Muestra el precio medio de los productos.",
     {{"Muestra el precio medio de los productos.", {{"Sentence_0.1", {}, {"Muestra"}, {"precio"}, {"medio", "productos"}}}}}},
    {"es", "Busca todos los productos y muestra sus precios.",
     {{"Busca todos los productos y muestra sus precios.", {{"Sentence_0.1", {}, {"Busca"}, {"productos"}, {}}, {"Sentence_0.2", {}, {"muestra"}, {"precios"}, {}}}}},
     "the two verbs share their objects: 'precios' is an object of 'Busca' and 'productos' one of 'muestra'"},
    {"es", "Muestra los clientes y crea un gráfico de sus ventas.",
     {{"Muestra los clientes", {{"Sentence_0.1", {}, {"Muestra"}, {"clientes"}, {}}}},
      {"crea un gráfico de sus ventas", {{"Sentence_0.1", {}, {"crea"}, {"ventas"}, {}}}}}},
    // a chart noun's "para" phrase names what the chart draws, with the
    // words coordinated with it
    {"es", "Dibuja un gráfico de barras para todos los clientes y el segmento.",
     {{"Dibuja un gráfico de barras para todos los clientes y el segmento.", {{"Sentence_0.1", {}, {"Dibuja"}, {"clientes", "segmento"}, {}}}}}},
    {"es", "Visualiza un gráfico de cascada para todas las Ciudades y el Nombre de la ciudad.",
     {{"Visualiza un gráfico de cascada para todas las Ciudades y el Nombre de la ciudad.", {{"Sentence_0.1", {}, {"Visualiza"}, {"Ciudades", "Nombre"}, {}}}}}},
    // what a chart is for is drawn, though its word also names a kind of
    // chart ("líneas")
    {"es", "Visualizar un gráfico de cascada para todas las Líneas y el Descuento.",
     {{"Visualizar un gráfico de cascada para todas las Líneas y el Descuento.", {{"Sentence_0.1", {}, {"Visualizar"}, {"Líneas", "Descuento"}, {}}}}}},
    {"es", "dibuja un gráfico de barras para las líneas y su descuento",
     {{"dibuja un gráfico de barras para las líneas y su descuento", {{"Sentence_0.1", {}, {"dibuja"}, {"líneas", "descuento"}, {}}}}}},
    {"es", "Muestra las facturas vencidas antes de 2024.",
     {{"Muestra las facturas vencidas antes de 2024.", {{"Sentence_0.1", {}, {"Muestra"}, {"facturas"}, {"2024", "antes", "de", "vencidas"}}}}}},
    {"es", "Suma los importes de las facturas pagadas.",
     {{"Suma los importes de las facturas pagadas.", {{"Sentence_0.1", {}, {"Suma"}, {"importes"}, {"facturas", "pagadas"}}}}}},
    {"es", "Muestra los pedidos de los últimos 30 días.",
     {{"Muestra los pedidos de los últimos 30 días.", {{"Sentence_0.1", {}, {"Muestra"}, {"pedidos"}, {"30", "días", "últimos"}}}}}},
    {"es", "¿Qué productos tienen un precio menor que 20?",
     {{"¿Qué productos tienen un precio menor que 20?", {{"Sentence_0.1", {"productos"}, {"tienen"}, {"precio"}, {"20", "menor", "que"}}}}}},
    {"es", "Agrupa las ventas por categoría de producto.",
     {{"Agrupa las ventas por categoría de producto.", {{"Sentence_0.1", {}, {"Agrupa"}, {"ventas", "categoría"}, {"producto"}}}}}},
    {"es", "Busca los clientes que compraron productos en marzo.",
     {{"Busca los clientes que compraron productos en marzo.", {{"Sentence_0.1", {}, {"Busca"}, {"clientes"}, {}}, {"Sub Sent_1.1", {}, {"compraron"}, {"productos", "marzo"}, {"en"}}}}}},
    {"es", "Muestra el nivel de stock de cada almacén.",
     {{"Muestra el nivel de stock de cada almacén.", {{"Sentence_0.1", {}, {"Muestra"}, {"nivel"}, {"almacén", "de", "stock"}}}}}},
    {"es", "Crea un gráfico de las ventas por región.",
     {{"Crea un gráfico de las ventas por región.", {{"Sentence_0.1", {}, {"Crea"}, {"ventas", "región"}, {"por"}}}}}},
    {"es", "Muestra los empleados del departamento de ventas.",
     {{"Muestra los empleados del departamento de ventas.", {{"Sentence_0.1", {}, {"Muestra"}, {"empleados"}, {"de", "departamento", "ventas"}}}}}},
    {"es", "Muestra el descuento máximo por cliente.",
     {{"Muestra el descuento máximo por cliente.", {{"Sentence_0.1", {}, {"Muestra"}, {"descuento", "cliente"}, {"por", "máximo"}}}}}},
    {"es", "Obtén el número de clientes por país.",
     {{"Obtén el número de clientes por país.", {{"Sentence_0.1", {}, {"Obtén"}, {"clientes", "país"}, {"de", "número", "por"}}}}}},
    {"es", "Muestra los productos con precio entre 10 y 50.",
     {{"Muestra los productos con precio entre 10 y 50.", {{"Sentence_0.1", {}, {"Muestra"}, {"productos"}, {"10", "50", "entre", "precio", "y"}}}}}},
    {"es", "¿Cuál es el importe total de las facturas del cliente Acme?",
     {{"¿Cuál es el importe total de las facturas del cliente Acme?", {{"Sentence_0.1", {"importe"}, {"es"}, {"importe"}, {"cliente Acme", "del", "facturas", "total"}}}}}},
    // the nouns coordinated with the linked one of a question are asked for too
    {"es", "¿Cuál es la edad y la ciudad natal de cada empleado?",
     {{"¿Cuál es la edad y la ciudad natal de cada empleado?", {{"Sentence_0.1", {"edad", "ciudad"}, {"es"}, {"edad", "ciudad"}, {"natal", "empleado"}}}}}},
    // a distributive phrase of the linked noun asks for one answer per member
    {"es", "¿Cuál es el salario medio por departamento?",
     {{"¿Cuál es el salario medio por departamento?", {{"Sentence_0.1", {"salario"}, {"es"}, {"salario", "departamento"}, {"medio", "por"}}}}}},
    {"es", "¿Cuál es la duración máxima de cada viaje?",
     {{"¿Cuál es la duración máxima de cada viaje?", {{"Sentence_0.1", {"duración"}, {"es"}, {"duración", "viaje"}, {"máxima", "cada"}}}}}},
    // what the rows are ordered by, written after the order noun, is a term
    {"es", "Muestra los clientes en orden descendente de saldo.",
     {{"Muestra los clientes en orden descendente de saldo.", {{"Sentence_0.1", {}, {"Muestra"}, {"clientes", "saldo"}, {"descendente"}}}}}},
    {"es", "Muestra las ventas de 2023.",
     {{"Muestra las ventas de 2023.", {{"Sentence_0.1", {}, {"Muestra"}, {"ventas"}, {"2023"}}}}}},
    {"en", "Show the orders with status pending.",
     {{"Show the orders with status pending.", {{"Sentence_0.1", {}, {"Show"}, {"orders"}, {"status pending"}}}}}},
    {"en", "List the invoices of 2023 and create a chart of their totals.",
     {{"List the invoices of 2023", {{"Sentence_0.1", {}, {"List"}, {"invoices"}, {"2023"}}}},
      {"create a chart of their totals", {{"Sentence_0.1", {}, {"create"}, {"totals"}, {}}}}}},
    {"en", "Show the customers sorted by revenue.",
     {{"Show the customers sorted by revenue.", {{"Sentence_0.1", {}, {"Show"}, {"customers"}, {"by", "revenue", "sorted"}}}}}},
    {"en", "Show the unpaid invoices.",
     {{"Show the unpaid invoices.", {{"Sentence_0.1", {}, {"Show"}, {"invoices"}, {"unpaid"}}}}}},
    {"en", "Display the orders of customer Acme from last week.",
     {{"Display the orders of customer Acme from last week.", {{"Sentence_0.1", {}, {"Display"}, {"orders"}, {"customer Acme", "last", "week"}}}}}},
    {"en", "Show the top 3 regions by sales.",
     {{"Show the top 3 regions by sales.", {{"Sentence_0.1", {}, {"Show"}, {"regions", "sales"}, {"3", "by", "top"}}}}}},
    {"en", "Calculate the total amount of the orders in January.",
     {{"Calculate the total amount of the orders in January.", {{"Sentence_0.1", {}, {"Calculate"}, {"amount"}, {"January", "orders", "total"}}}}}},
    {"en", "Find the suppliers with more than 10 orders.",
     {{"Find the suppliers with more than 10 orders.", {{"Sentence_0.1", {}, {"Find"}, {"suppliers", "orders"}, {"more", "than"}}}}}},
    {"en", "Show the products and create a pie chart.",
     {{"Show the products", {{"Sentence_0.1", {}, {"Show"}, {"products"}, {}}}},
      {"create a pie chart", {{"Sentence_0.1", {}, {"create"}, {"pie chart"}, {}}}}}},
    {"en", "Show the inventory of the main warehouse.",
     {{"Show the inventory of the main warehouse.", {{"Sentence_0.1", {}, {"Show"}, {"inventory"}, {"main", "warehouse"}}}}}},
    {"en", "List the employees and count them.",
     {{"List the employees and count them.", {{"Sentence_0.1", {}, {"List"}, {"employees"}, {}}, {"Sentence_0.2", {}, {"count"}, {"them"}, {}}}}},
     "the two verbs share their objects: 'them' is an object of 'List' and 'employees' one of 'count'"},
    {"es", "Muestra los pedidos pendientes.",
     {{"Muestra los pedidos pendientes.", {{"Sentence_0.1", {}, {"Muestra"}, {"pedidos"}, {"pendientes"}}}}}},
    {"es", "Muestra las ventas de enero y crea un gráfico.",
     {{"Muestra las ventas de enero", {{"Sentence_0.1", {}, {"Muestra"}, {"ventas"}, {"enero"}}}},
      {"crea un gráfico", {{"Sentence_0.1", {}, {"crea"}, {"gráfico"}, {}}}}}},
    {"es", "Muestra los clientes ordenados por nombre.",
     {{"Muestra los clientes ordenados por nombre.", {{"Sentence_0.1", {}, {"Muestra"}, {"clientes"}, {"nombre", "ordenados", "por"}}}}}},
    {"es", "Muestra los 3 mejores vendedores.",
     {{"Muestra los 3 mejores vendedores.", {{"Sentence_0.1", {}, {"Muestra"}, {"vendedores"}, {"3", "mejores"}}}}}},
    {"es", "Busca los productos con stock menor que 10.",
     {{"Busca los productos con stock menor que 10.", {{"Sentence_0.1", {}, {"Busca"}, {"productos"}, {"10", "menor que", "stock"}}}}}},
    {"es", "Muestra las facturas del año 2023.",
     {{"Muestra las facturas del año 2023.", {{"Sentence_0.1", {}, {"Muestra"}, {"facturas"}, {"2023", "año"}}}}}},
    {"es", "Cuenta los clientes por ciudad.",
     {{"Cuenta los clientes por ciudad.", {{"Sentence_0.1", {}, {"Cuenta"}, {"clientes", "ciudad"}, {"por"}}}}}},
    {"es", "Muestra el inventario del almacén principal.",
     {{"Muestra el inventario del almacén principal.", {{"Sentence_0.1", {}, {"Muestra"}, {"inventario"}, {"almacén", "principal"}}}}}},
    {"es", "Busca los empleados y cuéntalos.",
     {{"Busca los empleados y cuéntalos.", {{"Sentence_0.1", {}, {"Busca"}, {"empleados"}, {}}, {"Sentence_0.2", {}, {"cuenta"}, {"los"}, {}}}}},
     "the two verbs share their objects, and the verb cut from its pronoun keeps the accent ('cuénta')"},
    {"es", "Muestra los pedidos del cliente Acme.",
     {{"Muestra los pedidos del cliente Acme.", {{"Sentence_0.1", {}, {"Muestra"}, {"pedidos"}, {"cliente Acme"}}}}}},
    {"es", "Calcula la media de los precios.",
     {{"Calcula la media de los precios.", {{"Sentence_0.1", {}, {"Calcula"}, {"media"}, {"precios"}}}}}},
    {"es", "Muestra los proveedores de Madrid.",
     {{"Muestra los proveedores de Madrid.", {{"Sentence_0.1", {}, {"Muestra"}, {"proveedores"}, {"Madrid"}}}}}},
    // Distributive phrases on the object reach the record as a group request.
    {"en", "Count the products per category.",
     {{"Count the products per category.", {{"Sentence_0.1", {}, {"Count"}, {"products", "category"}, {"per"}}}}}},
    {"en", "Count the products for each category.",
     {{"Count the products for each category.", {{"Sentence_0.1", {}, {"Count"}, {"products", "category"}, {"for", "each"}}}}}},
    {"es", "Cuenta los productos por cada categoría.",
     {{"Cuenta los productos por cada categoría.", {{"Sentence_0.1", {}, {"Cuenta"}, {"productos", "categoría"}, {"por", "cada"}}}}}},
    // After "for", "different" distributes as "each" does; a counting noun
    // in between ("each number of seats") names the values, counting nothing.
    {"en", "Show the maximum weight for all the different colors.",
     {{"Show the maximum weight for all the different colors.", {{"Sentence_0.1", {}, {"Show"}, {"weight", "colors"}, {"maximum", "for", "different"}}}}}},
    {"en", "Show the maximum weight for each number of seats.",
     {{"Show the maximum weight for each number of seats.", {{"Sentence_0.1", {}, {"Show"}, {"weight", "seats"}, {"maximum", "for", "each"}}}}}},
    // "by" written with a participle belongs to it.
    {"en", "List the orders placed by customer Acme.",
     {{"List the orders placed by customer Acme.", {{"Sentence_0.1", {}, {"List"}, {"orders"}, {"placed", "by", "customer Acme"}}}}}},
    // "how" hung on the verb still asks, with "many", for the subject's count.
    {"en", "How many orders were placed in 2024?",
     {{"How many orders were placed in 2024?", {{"Sentence_0.1", {"orders"}, {"placed"}, {"2024"}, {"in"}}}}}},
    {"en", "How many employees were hired in 2020?",
     {{"How many employees were hired in 2020?", {{"Sentence_0.1", {"employees"}, {"hired"}, {"2020"}, {"in"}}}}}},
    // "antes de" introduces its noun as "before" does; a month and its year
    // joined by "de" are one date.
    {"es", "Muestra las facturas que vencen antes de junio de 2022.",
     {{"Muestra las facturas que vencen antes de junio de 2022.", {{"Sentence_0.1", {}, {"Muestra"}, {"facturas"}, {}}, {"Sub Sent_1.1", {}, {"vencen"}, {"junio de 2022"}, {"antes", "de"}}}}}},
    // Asks written without a verb: one record without a verb, the requested
    // terms as its objects.
    {"en", "Top 5 products by unit price.",
     {{"Top 5 products by unit price.", {{"Sentence_0.1", {}, {""}, {"products", "unit price"}, {"5", "Top", "by"}}}}}},
    {"en", "The 3 most expensive products.",
     {{"The 3 most expensive products.", {{"Sentence_0.1", {}, {""}, {"products"}, {"3", "expensive", "most"}}}}}},
    {"en", "Products with a unit price greater than 100.",
     {{"Products with a unit price greater than 100.", {{"Sentence_0.1", {}, {""}, {"Products"}, {"100", "greater", "than", "unit price"}}}}}},
    {"en", "The customers who placed orders in 2024.",
     {{"The customers who placed orders in 2024.", {{"Sentence_0.1", {}, {""}, {"customers"}, {}}, {"Sub Sent_1.1", {"who"}, {"placed"}, {"orders"}, {"2024"}}}}}},
    // A noun the tagger took for a participle ("pedidos" of "pedir").
    {"es", "pedidos de marzo de 2024",
     {{"pedidos de marzo de 2024", {{"Sentence_0.1", {}, {""}, {"pedidos"}, {"marzo de 2024"}}}}}},
    {"es", "Los 5 productos más caros.",
     {{"Los 5 productos más caros.", {{"Sentence_0.1", {}, {""}, {"productos"}, {"5", "caros", "más"}}}}}},
    // A command word the tagger took for a noun, its object taken for a
    // modifier or a conjunct.
    {"es", "lista los clientes",
     {{"lista los clientes", {{"Sentence_0.1", {}, {"lista"}, {"clientes"}, {}}}}}},
    {"es", "lista los productos",
     {{"lista los productos", {{"Sentence_0.1", {}, {"lista"}, {"productos"}, {}}}}}},
    {"es", "lista los pedidos",
     {{"lista los pedidos", {{"Sentence_0.1", {}, {"lista"}, {"pedidos"}, {}}}}}},
    {"es", "lista los clientes y los productos.",
     {{"lista los clientes y los productos.", {{"Sentence_0.1", {}, {"lista"}, {"clientes", "productos"}, {}}}}}},
    // A status value written after its attribute stays in the object's group.
    {"en", "List the orders with order status Cancelled.",
     {{"List the orders with order status Cancelled.", {{"Sentence_0.1", {}, {"List"}, {"orders"}, {"order status", "Cancelled"}}}}}},
    {"es", "Muestra los productos ordenados por precio.",
     {{"Muestra los productos ordenados por precio.", {{"Sentence_0.1", {}, {"Muestra"}, {"productos"}, {"ordenados", "por", "precio"}}}}}},
  };
  return cases;
}

// Flattens the modifiers of a record into one set of strings. The nesting is entry, then group,
// then string: entries {{"open"}, {"amount", "greater"}} for one object give {"amount", "greater",
// "open"}. Order, repeats and the object a modifier belongs to are lost, which is enough for the
// presence checks made with it.
std::set<std::string> modifier_words(const ModifierEntries& entries) {
  std::set<std::string> words;
  // The outer loop takes the entry of one object or subject, the inner one its groups. An object
  // without modifiers has an empty entry and adds nothing.
  for (const auto& entry : entries)
    for (const auto& group : entry) words.insert(group.begin(), group.end());
  return words;
}

// Every word of a sub-sentence record, in any of its lists.
std::set<std::string> record_words(const SVO_sub_sentence_class& r) {
  // Starts from the object modifiers and adds the other lists to the same set, so a word counts as
  // kept wherever the pipeline has put it.
  std::set<std::string> words = modifier_words(*r.object_modifiers);
  // modifier_words has already flattened the groups, so `group` is a single string here.
  for (const auto& group : modifier_words(*r.subject_modifiers)) words.insert(group);
  // The braces list the addresses of the three lists, so they are walked in place and not copied.
  // The token lists are left out: only texts are searched.
  for (const auto* list : {&*r.subjects, &*r.verbs, &*r.objects})
    for (const auto& text : *list) words.insert(text);
  // A collected string may hold several words, as "unit price" or "junio de 2022" do. They are cut
  // at the spaces into a second set, so that a lookup of one word finds it inside a longer phrase.
  std::set<std::string> split;
  for (const auto& text : words) {
    std::size_t start = 0;
    // For "order status", 12 characters long, the first round cuts at 5 and takes "order", the
    // second starts at 6 and takes "status" up to 12. Then `start` is 13 and the loop ends. An
    // empty text gets one round that adds nothing.
    while (start <= text.size()) {
      // find gives npos when no space is left; the minimum turns that into the end of the text, so
      // the last word is cut like the others and `end + 1` cannot wrap round to 0.
      const std::size_t end = std::min(text.find(' ', start), text.size());
      // Two spaces in a row, or one at either end, make an empty piece, which is dropped. The
      // empty verb of an ask without a verb adds no word either.
      if (end > start) split.insert(text.substr(start, end - start));
      start = end + 1;
    }
  }
  return split;
}

// Prints a list for a failure message: "orders" and "sales" give ['orders', 'sales']. The quotes
// keep an empty string visible, so a list holding one empty verb shows as [''] and an empty list
// as [].
std::string joined(const std::vector<std::string>& items) {
  std::string out = "[";
  // Only the opening bracket is there before the first item, so a length above 1 means that an
  // item came before and a comma is due.
  for (const auto& item : items) out += (out.size() > 1 ? ", '" : "'") + item + "'";
  return out + "]";
}

// Where the reading of one sentence differs from the expectation ("" when
// it does not).
std::string differences(const zembrota::ask_answerer::SentenceRecord& got, const Sentence& want) {
  // Collects the differences one after another instead of stopping at the first, so one failure
  // message describes the whole reading of the sentence. An empty result is what the test takes as
  // a match, so a new check must add text whenever it fails.
  std::string out;
  // A different text does not end the comparison: the records below can still match, and the
  // message then shows that only the split or the rewriting went another way.
  if (got.sentence_text != want.text) out += "text '" + got.sentence_text + "'; ";
  const auto& records = got.SVO_sub_sentences_structures_in_a_sentence;
  // With unequal counts the function returns here, because the loop indexes both lists with the
  // same `k` and would read past the shorter one. Two records where one is wanted give "2
  // sub-sentences, expected 1", after a text difference if there was one.
  if (records.size() != want.sub_sentences.size())
    return out + std::to_string(records.size()) + " sub-sentences, expected " + std::to_string(want.sub_sentences.size());
  for (size_t k = 0; k < records.size(); ++k) {
    const auto& r = records[k];
    const auto& w = want.sub_sentences[k];
    // The expected label, not the one found, so that the message leads back to the record in the
    // table even when the label itself is wrong.
    const std::string at = w.type + ": ";
    if (r.type != w.type) out += at + "type " + r.type + "; ";
    // Vectors are equal only with the same items in the same order: objects {"sales", "customers"}
    // do not match {"customers", "sales"}. The message shows what was found; the wanted list
    // stands in the row. The checks of verbs and objects work the same way.
    if (*r.subjects != w.subjects) out += at + "subjects " + joined(*r.subjects) + "; ";
    if (*r.verbs != w.verbs) out += at + "verbs " + joined(*r.verbs) + "; ";
    if (*r.objects != w.objects) out += at + "objects " + joined(*r.objects) + "; ";
    // Whole strings, not cut into words, which is why a row can ask for a phrase such as "order
    // status" as one modifier.
    const auto words = modifier_words(*r.object_modifiers);
    // Looks only for what is missing. A modifier that the row does not list is no difference, so
    // rows need not name articles and other small words.
    for (const auto& word : w.object_modifier_words)
      if (!words.count(word)) out += at + "object modifiers lack '" + word + "'; ";
    // Cut into single words, unlike `words` above, and taken from subjects and verbs as well. In
    // "how many customers are in Madrid?" the row wants no objects, yet "Madrid" must survive
    // somewhere in the record.
    const auto kept = record_words(r);
    for (const auto& word : w.words_kept)
      if (!kept.count(word)) out += at + "keeps no '" + word + "'; ";
  }
  return out;
}

// Adds nothing to the shared fixture; it gives the suite its name in the test output.
class AskTable : public svotest::PipelineTest {};

// Runs the whole table as one test. Each row is parsed and compared, a marked row must differ and
// the others must not, and then the shape of the records is checked. The checks are EXPECT ones,
// so a wrong row is reported and the rows after it still run.
TEST_F(AskTable, EveryAskGivesItsSentencesAndSubSentences) {
  int english = 0, spanish = 0;
  for (const auto& c : ask_cases()) {
    (c.lang == "en" ? english : spanish)++;
    // The rows share one test, so this adds the language and the ask to a failure reported in this
    // round of the loop; the message alone would not tell which row it is about.
    SCOPED_TRACE(c.lang + ": " + c.ask);
    auto ask = parse(c.lang, c.ask);
    const auto& records = ask.SVO_structures_in_all_ask_sentences_info_list;
    // Stays empty as long as the reading agrees with the row; its text doubles as the failure
    // message.
    std::string found;
    if (records.size() != c.sentences.size())
      found = std::to_string(records.size()) + " sentences, expected " + std::to_string(c.sentences.size());
    // `found.empty()` in the condition does two jobs. After a wrong sentence count it keeps the
    // loop from starting, so `c.sentences[s]` stays in range, and after the first sentence that
    // differs it ends the loop, so the message covers that sentence alone.
    for (size_t s = 0; found.empty() && s < records.size(); ++s) found += differences(records[s], c.sentences[s]);
    // For a marked row the check is reversed: a difference is expected, and a full match fails
    // with the request to drop the mark. The note is only printed, not compared with the
    // difference found, so it has to be kept true by hand when the reading changes.
    if (c.known_wrong.empty())
      EXPECT_EQ(found, "");
    else
      EXPECT_NE(found, "") << "read as expected now, no longer " << c.known_wrong << ": drop the mark";
    // Parallel lists stay parallel, whatever the reading.
    for (const auto& sentence : records)
      for (const auto& r : sentence.SVO_sub_sentences_structures_in_a_sentence) {
        // Item i of one list belongs to item i of the other. This is checked on what the parser
        // returned, so it also holds marked rows and rows with a wrong number of sentences to the
        // same shape.
        EXPECT_EQ(r.subject_tokens->size(), r.subjects->size()) << r.type;
        EXPECT_EQ(r.object_tokens->size(), r.objects->size()) << r.type;
        // One entry for each object, even for an object without modifiers: "the products and their
        // prices" with its two objects needs two entries, empty or not. The subjects follow the
        // same rule.
        EXPECT_EQ(r.object_modifiers->size(), r.objects->size()) << r.type;
        EXPECT_EQ(r.subject_modifiers->size(), r.subjects->size()) << r.type;
      }
  }
  // Lower limits on the table itself, so that rows cannot be removed in number, or lost in an
  // edit, while the test still passes. Adding rows needs no change here.
  EXPECT_GE(english, 40);
  EXPECT_GE(spanish, 25);
}

}  // namespace
}  // namespace zembrota::svo_reader
