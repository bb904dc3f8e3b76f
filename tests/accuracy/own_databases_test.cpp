// Asks on small databases of other naming styles than the development set:
// plural snake_case with abbreviations and a prefix on some columns, CamelCase
// with a prefix on every table and on every column of a table, Spanish table
// and column names, a column named like a verb. Each is scored as
// tools/ask_accuracy scores an asks file (gold SQL on the same file; order
// where the gold orders), on SQLite, on a copy on PostgreSQL and on the same
// tables on MariaDB, so that no rule of the name reading fits one naming style
// or one server only. Then the bad input:
// tables of numbers only, binary columns and names in other scripts load, and
// an ask they cannot answer says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

namespace sqb = zembrota::sro_query_builder;
namespace answerer = zembrota::ask_answerer;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& own_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"shop",
       {"CREATE TABLE customers (cust_id INTEGER PRIMARY KEY, cust_name TEXT, addr_city TEXT, crtd_ts TIMESTAMP)",
        "CREATE TABLE salespersons (sp_id INTEGER PRIMARY KEY, full_name TEXT, region TEXT)",
        "CREATE TABLE payments_received (pmt_id INTEGER PRIMARY KEY, cust_id INTEGER REFERENCES customers(cust_id), "
        "sp_id INTEGER REFERENCES salespersons(sp_id), pmt_amt REAL, pmt_dt DATE)",
        "INSERT INTO customers VALUES (1, 'Ardent Tools', 'Lyon', '2023-02-11 09:00:00'), "
        "(2, 'Birch and Sons', 'Porto', '2023-05-20 10:30:00'), (3, 'Cobalt Foods', 'Lyon', '2024-01-08 14:00:00'), "
        "(4, 'Delta Print', 'Gdansk', '2024-03-15 08:45:00'), (5, 'Elm Bakery', 'Porto', '2024-07-01 12:00:00')",
        "INSERT INTO salespersons VALUES (1, 'Mara Quint', 'North'), (2, 'Olek Varga', 'South'), "
        "(3, 'Tess Ibarra', 'North')",
        "INSERT INTO payments_received VALUES (1, 1, 1, 120.5, '2023-03-01'), (2, 1, 2, 980.0, '2023-06-12'), "
        "(3, 2, 1, 45.25, '2023-07-30'), (4, 3, 3, 610.0, '2024-02-02'), (5, 3, 3, 75.0, '2024-02-20'), "
        "(6, 4, 2, 1500.0, '2024-04-04'), (7, 5, 1, 310.0, '2024-08-09'), (8, 2, 2, 55.0, '2024-09-10')",
        "CREATE TABLE payment_types (pt_id INTEGER PRIMARY KEY, pt_label TEXT)",
        "CREATE TABLE play_lists (pl_id INTEGER PRIMARY KEY, pl_name TEXT)",
        "INSERT INTO payment_types VALUES (1, 'card'), (2, 'cash'), (3, 'transfer')",
        "INSERT INTO play_lists VALUES (1, 'Shop floor'), (2, 'Closing time')"},
       "how many customers are there?\ten\tSELECT count(*) FROM customers\n"
       "list the customers from Lyon\ten\tSELECT * FROM customers WHERE addr_city = 'Lyon'\n"
       "how many payments received are there?\ten\tSELECT count(*) FROM payments_received\n"
       "show the payments with an amount greater than 500\ten\tSELECT * FROM payments_received WHERE pmt_amt > 500\n"
       "what is the total amount of the payments?\ten\tSELECT sum(pmt_amt) FROM payments_received\n"
       "show the 3 largest payments\ten\tSELECT * FROM payments_received ORDER BY pmt_amt DESC LIMIT 3\n"
       "how many payments does each customer have?\ten\tSELECT cust_id, count(*) FROM payments_received GROUP BY "
       "cust_id\n"
       "list the payments of customers from Porto\ten\tSELECT p.pmt_amt FROM payments_received p JOIN customers c "
       "ON p.cust_id = c.cust_id WHERE c.addr_city = 'Porto'\n"
       "list the salespersons of the North region\ten\tSELECT * FROM salespersons WHERE region = 'North'\n"
       "list the customers ordered by created timestamp\ten\tSELECT * FROM customers ORDER BY crtd_ts\n"
       "¿cuántos clientes hay?\tes\tSELECT count(*) FROM customers\n"
       "muestra los clientes de Lyon\tes\tSELECT * FROM customers WHERE addr_city = 'Lyon'\n"
       "muestra los pagos con una cantidad mayor que 500\tes\tSELECT * FROM payments_received WHERE pmt_amt > 500\n"
       // Spanish compound names: a noun and a bare noun after "de" name one
       // table; "play" reaches "reproducción" through its verb
       "¿cuántos tipos de pago hay?\tes\tSELECT count(*) FROM payment_types\n"
       "muestra las listas de reproducción\tes\tSELECT * FROM play_lists\n"
       "list the play lists\ten\tSELECT * FROM play_lists\n"
       // superlatives, top N by an aggregate, periods
       "show the largest payment\ten\tSELECT pmt_amt FROM payments_received WHERE pmt_amt = "
       "(SELECT max(pmt_amt) FROM payments_received)\n"
       "how many payments per month in 2024?\ten\tSELECT count(*), strftime('%Y-%m', pmt_dt) FROM payments_received "
       "WHERE pmt_dt >= '2024-01-01' AND pmt_dt < '2025-01-01' GROUP BY strftime('%Y-%m', pmt_dt) "
       "ORDER BY strftime('%Y-%m', pmt_dt)\n"
       "the 2 customers with the most payments\ten\tSELECT count(*) FROM payments_received GROUP BY cust_id "
       "ORDER BY count(*) DESC LIMIT 2\n"
       "the top 2 customers by total payment amount\ten\tSELECT round(sum(pmt_amt), 2) FROM payments_received "
       "GROUP BY cust_id ORDER BY sum(pmt_amt) DESC LIMIT 2\n"
       "¿cuántos pagos hay por mes en 2024?\tes\tSELECT count(*), strftime('%Y-%m', pmt_dt) FROM payments_received "
       "WHERE pmt_dt >= '2024-01-01' AND pmt_dt < '2025-01-01' GROUP BY strftime('%Y-%m', pmt_dt) "
       "ORDER BY strftime('%Y-%m', pmt_dt)\n"},
      {"tools",
       {"CREATE TABLE tblSupplier (SupplierID INTEGER PRIMARY KEY, SupplierName TEXT, SupplierCountry TEXT)",
        "CREATE TABLE tblTool (ToolID INTEGER PRIMARY KEY, ToolName TEXT, ToolColor TEXT, ToolWeight REAL, "
        "ToolPrice REAL, ToolSupplierID INTEGER REFERENCES tblSupplier(SupplierID))",
        "INSERT INTO tblSupplier VALUES (1, 'Karst Metals', 'Norway'), (2, 'Lumo Plastics', 'Chile'), "
        "(3, 'Ferrovia', 'Norway')",
        "INSERT INTO tblTool VALUES (1, 'hinge press', 'Silver', 0.2, 3.5, 1), (2, 'bracket bender', 'Black', 0.8, "
        "7.25, 1), (3, 'knob driver', 'Black', 0.1, 1.9, 2), (4, 'rail saw', 'Silver', 4.5, 22.0, 3), "
        "(5, 'clip gun', 'White', 0.05, 0.4, 2), (6, 'panel cutter', 'White', 6.0, 48.0, 3)"},
       "how many tools are there?\ten\tSELECT count(*) FROM tblTool\n"
       "list the suppliers\ten\tSELECT * FROM tblSupplier\n"
       "list the suppliers from Norway\ten\tSELECT * FROM tblSupplier WHERE SupplierCountry = 'Norway'\n"
       "show the tools whose color is Black\ten\tSELECT * FROM tblTool WHERE ToolColor = 'Black'\n"
       "show the tools with a price greater than 5\ten\tSELECT * FROM tblTool WHERE ToolPrice > 5\n"
       "what is the average price of the tools?\ten\tSELECT avg(ToolPrice) FROM tblTool\n"
       "show the 2 heaviest tools\ten\tSELECT * FROM tblTool ORDER BY ToolWeight DESC LIMIT 2\n"
       "how many tools does each supplier have?\ten\tSELECT ToolSupplierID, count(*) FROM tblTool GROUP BY "
       "ToolSupplierID\n"
       "what is the most expensive tool?\ten\tSELECT * FROM tblTool ORDER BY ToolPrice DESC LIMIT 1\n"
       "show the 2 most expensive tools\ten\tSELECT * FROM tblTool ORDER BY ToolPrice DESC LIMIT 2\n"
       // the supplier is joined only for its stored name: the answer shows the tools alone
       "list the tools of Karst Metals\ten\tSELECT t.ToolName FROM tblTool t JOIN tblSupplier s ON s.SupplierID = "
       "t.ToolSupplierID WHERE s.SupplierName = 'Karst Metals'\n"
       "lista las herramientas de Ferrovia\tes\tSELECT t.ToolName FROM tblTool t JOIN tblSupplier s ON s.SupplierID = "
       "t.ToolSupplierID WHERE s.SupplierName = 'Ferrovia'\n"
       "¿cuántas herramientas hay?\tes\tSELECT count(*) FROM tblTool\n"
       "lista los proveedores\tes\tSELECT * FROM tblSupplier\n"
       "muestra las herramientas con un precio mayor que 5\tes\tSELECT * FROM tblTool WHERE ToolPrice > 5\n"
       "muestra las 2 herramientas más pesadas\tes\tSELECT * FROM tblTool ORDER BY ToolWeight DESC LIMIT 2\n"
       "which tool is the heaviest?\ten\tSELECT ToolWeight FROM tblTool WHERE ToolWeight = "
       "(SELECT max(ToolWeight) FROM tblTool)\n"
       // asked which of them: the cheapest ones, ties kept; a list of them is ranked whole
       "which tools are the cheapest?\ten\tSELECT ToolPrice FROM tblTool WHERE ToolPrice = "
       "(SELECT min(ToolPrice) FROM tblTool)\n"
       "show the cheapest tools\ten\tSELECT ToolPrice FROM tblTool ORDER BY ToolPrice\n"
       "the 2 suppliers with the most tools\ten\tSELECT count(*) FROM tblTool GROUP BY ToolSupplierID "
       "ORDER BY count(*) DESC LIMIT 2\n"
       "¿qué herramienta es la más cara?\tes\tSELECT ToolPrice FROM tblTool WHERE ToolPrice = "
       "(SELECT max(ToolPrice) FROM tblTool)\n"},
      // "long" and "short" measure a distance too
      {"hiking_routes",
       {"CREATE TABLE routes (route_id INTEGER PRIMARY KEY, route_name TEXT, distance_km REAL, climb_m INTEGER)",
        "INSERT INTO routes VALUES (1, 'Beck Loop', 7.5, 320), (2, 'Moor Edge', 14.2, 610), (3, 'Tarn Walk', 3.1, "
        "90), (4, 'Scar Ridge', 11.8, 880)"},
       "Which route is the longest?\ten\tSELECT route_name, distance_km FROM routes WHERE distance_km = "
       "(SELECT max(distance_km) FROM routes)\n"
       "Which route is the shortest?\ten\tSELECT route_name, distance_km FROM routes WHERE distance_km = "
       "(SELECT min(distance_km) FROM routes)\n"},
      {"tienda",
       {"CREATE TABLE clientes (id INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT)",
        "CREATE TABLE ventas (id INTEGER PRIMARY KEY, cliente_id INTEGER REFERENCES clientes(id), fecha DATE, "
        "importe REAL, estado TEXT)",
        "INSERT INTO clientes VALUES (1, 'Ana Ruiz', 'Sevilla'), (2, 'Bruno Paz', 'Bilbao'), "
        "(3, 'Carla Gil', 'Sevilla'), (4, 'Dario Luna', 'Toledo')",
        "INSERT INTO ventas VALUES (1, 1, '2023-04-02', 80.0, 'enviada'), (2, 1, '2024-01-15', 240.0, 'pendiente'), "
        "(3, 2, '2024-02-20', 35.5, 'enviada'), (4, 3, '2024-05-05', 410.0, 'anulada'), "
        "(5, 4, '2024-06-18', 99.9, 'enviada'), (6, 3, '2023-11-30', 150.0, 'enviada')"},
       "¿cuántos clientes hay?\tes\tSELECT count(*) FROM clientes\n"
       "muestra los clientes de Sevilla\tes\tSELECT * FROM clientes WHERE ciudad = 'Sevilla'\n"
       "¿cuántas ventas hay en 2024?\tes\tSELECT count(*) FROM ventas WHERE fecha LIKE '2024%'\n"
       "muestra las ventas con un importe mayor que 100\tes\tSELECT * FROM ventas WHERE importe > 100\n"
       "¿cuál es el importe total de las ventas?\tes\tSELECT sum(importe) FROM ventas\n"
       "¿cuántas ventas tiene cada cliente?\tes\tSELECT cliente_id, count(*) FROM ventas GROUP BY cliente_id\n"
       "how many sales are there?\ten\tSELECT count(*) FROM ventas\n"
       "list the customers from Bilbao\ten\tSELECT * FROM clientes WHERE ciudad = 'Bilbao'\n"
       "show the sales with an amount greater than 100\ten\tSELECT * FROM ventas WHERE importe > 100\n"
       "show the sales whose state is pendiente\ten\tSELECT * FROM ventas WHERE estado = 'pendiente'\n"
       "muestra las ventas de Bruno Paz\tes\tSELECT v.fecha FROM ventas v JOIN clientes c ON c.id = v.cliente_id "
       "WHERE c.nombre = 'Bruno Paz'\n"
       "¿cuál es el importe medio de las ventas?\tes\tSELECT avg(importe) FROM ventas\n"
       "¿cuántos clientes hay en Sevilla?\tes\tSELECT count(*) FROM clientes WHERE ciudad = 'Sevilla'\n"
       "¿cuántas ventas hay por mes en 2024?\tes\tSELECT count(*), strftime('%Y-%m', fecha) FROM ventas "
       "WHERE fecha >= '2024-01-01' AND fecha < '2025-01-01' GROUP BY strftime('%Y-%m', fecha) "
       "ORDER BY strftime('%Y-%m', fecha)\n"
       "los 2 clientes con más ventas\tes\tSELECT count(*) FROM ventas GROUP BY cliente_id ORDER BY count(*) DESC "
       "LIMIT 2\n"
       "how many sales per year?\ten\tSELECT count(*), CAST(strftime('%Y', fecha) AS INTEGER) FROM ventas "
       "GROUP BY strftime('%Y', fecha) ORDER BY strftime('%Y', fecha)\n"
       "¿cuántos clientes están en Sevilla?\tes\tSELECT count(*) FROM clientes WHERE ciudad = 'Sevilla'\n"
       "muestra los clientes que no están en Sevilla\tes\tSELECT * FROM clientes WHERE ciudad <> 'Sevilla'\n"
       // counts of related records compared with a number
       "¿qué clientes tienen al menos 2 ventas?\tes\tSELECT c.nombre FROM clientes c JOIN ventas v ON v.cliente_id = "
       "c.id GROUP BY c.id HAVING count(*) >= 2\n"
       "muestra los clientes con más de 1 venta\tes\tSELECT c.nombre FROM clientes c JOIN ventas v ON v.cliente_id = "
       "c.id GROUP BY c.id HAVING count(*) > 1\n"
       "lista los clientes que tienen más de una venta\tes\tSELECT c.nombre FROM clientes c JOIN ventas v ON "
       "v.cliente_id = c.id GROUP BY c.id HAVING count(*) > 1\n"
       "¿cuál es la ciudad más frecuente de los clientes?\tes\tSELECT ciudad FROM clientes GROUP BY ciudad "
       "ORDER BY count(*) DESC LIMIT 1\n"
       "¿cuál es el estado más común de las ventas?\tes\tSELECT estado FROM ventas GROUP BY estado "
       "ORDER BY count(*) DESC LIMIT 1\n"},
      // A place two tables away from the people in it (town, then country),
      // an attribute whose name holds a row-limit word, amounts of two tables.
      {"clinic",
       {"CREATE TABLE countries (id INTEGER PRIMARY KEY, country_name TEXT)",
        "CREATE TABLE towns (id INTEGER PRIMARY KEY, town_name TEXT, country_id INTEGER REFERENCES countries(id))",
        "CREATE TABLE patients (id INTEGER PRIMARY KEY, patient_name TEXT, town_id INTEGER REFERENCES towns(id), "
        "insurance_limit REAL)",
        "CREATE TABLE payments (id INTEGER PRIMARY KEY, patient_id INTEGER REFERENCES patients(id), "
        "payment_amount REAL, paid_on DATE)",
        "CREATE TABLE treatments (id INTEGER PRIMARY KEY, treatment_name TEXT, total_cost REAL)",
        "INSERT INTO countries VALUES (1, 'Portugal'), (2, 'Ireland')",
        "INSERT INTO towns VALUES (1, 'Lisbon', 1), (2, 'Braga', 1), (3, 'Cork', 2)",
        "INSERT INTO patients VALUES (1, 'Ines Moura', 1, 500), (2, 'Rui Sena', 1, 2500), "
        "(3, 'Aoife Byrne', 3, 1200), (4, 'Tiago Reis', 2, 800), (5, 'Liam Walsh', 3, 3000)",
        "INSERT INTO payments VALUES (1, 1, 40, '2024-01-10'), (2, 2, 120, '2024-02-11'), "
        "(3, 3, 75.5, '2024-03-12'), (4, 5, 300, '2024-04-01'), (5, 5, 60, '2024-05-05')",
        "INSERT INTO treatments VALUES (1, 'x-ray', 90), (2, 'cleaning', 45)"},
       "show the patients with insurance limit greater than 1000\ten\tSELECT * FROM patients WHERE "
       "insurance_limit > 1000\n"
       "how many patients are in Lisbon?\ten\tSELECT count(*) FROM patients p JOIN towns t ON t.id = p.town_id "
       "WHERE t.town_name = 'Lisbon'\n"
       "which patients are in Cork?\ten\tSELECT p.patient_name FROM patients p JOIN towns t ON t.id = p.town_id "
       "WHERE t.town_name = 'Cork'\n"
       "what is the total payment amount?\ten\tSELECT sum(payment_amount) FROM payments\n"
       "what is the average payment amount?\ten\tSELECT avg(payment_amount) FROM payments\n"
       "which patient has the highest insurance limit?\ten\tSELECT insurance_limit FROM patients WHERE "
       "insurance_limit = (SELECT max(insurance_limit) FROM patients)\n"
       "patients with insurance limit over 1000\ten\tSELECT * FROM patients WHERE insurance_limit > 1000\n"
       "how many payments per month in 2024?\ten\tSELECT count(*), strftime('%Y-%m', paid_on) FROM payments "
       "WHERE paid_on >= '2024-01-01' AND paid_on < '2025-01-01' GROUP BY strftime('%Y-%m', paid_on) "
       "ORDER BY strftime('%Y-%m', paid_on)\n"
       "how many payments are in 2024?\ten\tSELECT count(*) FROM payments WHERE paid_on >= '2024-01-01' "
       "AND paid_on < '2025-01-01'\n"},
      // An ask the parser reads twice, the second time with "per" as its verb:
      // one question, one answer.
      {"billing",
       {"CREATE TABLE invoices (invoice_id INTEGER PRIMARY KEY, shipping_region TEXT, total REAL, issued_on DATE)",
        "INSERT INTO invoices VALUES (1, 'North', 120.0, '2024-01-03'), (2, 'South', 80.5, '2024-01-09'), "
        "(3, 'North', 45.25, '2024-02-14'), (4, 'East', 300.0, '2024-03-01'), (5, 'South', 19.5, '2024-03-20')"},
       "what is the total of our invoices per shipping region?\ten\tSELECT round(sum(total), 2), shipping_region "
       "FROM invoices GROUP BY shipping_region\n"},
      // A column named like a verb ("returned"), read by the parser as one.
      {"lending",
       {"CREATE TABLE members (member_id INTEGER PRIMARY KEY, member_name TEXT, city TEXT)",
        "CREATE TABLE loans (loan_id INTEGER PRIMARY KEY, member_id INTEGER REFERENCES members(member_id), "
        "book_title TEXT, loaned_on DATE, returned INTEGER, fine REAL)",
        "INSERT INTO members VALUES (1, 'Ana Berg', 'Lyon'), (2, 'Ben Ortiz', 'Porto'), (3, 'Cy Lund', 'Lyon')",
        "INSERT INTO loans VALUES (1, 1, 'Dune', '2024-01-05', 1, 0), (2, 1, 'Emma', '2024-02-10', 0, 2.5), "
        "(3, 2, 'Ulysses', '2024-03-01', 0, 1.0), (4, 3, 'Beloved', '2023-12-20', 1, 0), "
        "(5, 2, 'Walden', '2024-04-11', 1, 0.5)"},
       "loans with returned 0\ten\tSELECT * FROM loans WHERE returned = 0\n"
       "how many loans have returned 1?\ten\tSELECT count(*) FROM loans WHERE returned = 1\n"
       "show the loans with a fine over 1\ten\tSELECT * FROM loans WHERE fine > 1\n"
       "how many loans per month in 2024?\ten\tSELECT count(*), strftime('%Y-%m', loaned_on) FROM loans "
       "WHERE loaned_on >= '2024-01-01' AND loaned_on < '2025-01-01' GROUP BY strftime('%Y-%m', loaned_on) "
       "ORDER BY strftime('%Y-%m', loaned_on)\n"
       "the 2 members with the most loans\ten\tSELECT count(*) FROM loans GROUP BY member_id ORDER BY count(*) DESC "
       "LIMIT 2\n"},
      // A table named like one of the host's own models ("invoice") whose key
      // is a column of its own: no statement may name the model's key. The
      // record with the most related records is asked with no number, and
      // two agencies tie for the most.
      {"agencies",
       {"CREATE TABLE agency (agency_no INTEGER PRIMARY KEY, agency_title TEXT, agency_town TEXT)",
        "CREATE TABLE invoice (invoice_no INTEGER PRIMARY KEY, agency_no INTEGER REFERENCES agency(agency_no), "
        "billed_on DATE, gross REAL)",
        "INSERT INTO agency VALUES (1, 'Norte Viajes', 'Vigo'), (2, 'Sol y Mar', 'Cadiz'), (3, 'Ruta Azul', 'Vigo')",
        "INSERT INTO invoice VALUES (1, 1, '2024-01-04', 300.0), (2, 1, '2024-02-08', 120.0), "
        "(3, 2, '2024-02-09', 80.0), (4, 3, '2024-03-11', 510.0), (5, 3, '2024-04-02', 64.5), "
        "(6, 1, '2024-05-21', 99.0), (7, 3, '2024-06-30', 15.0)"},
       "which agency has the most invoices?\ten\tSELECT agency_no, count(*) FROM invoice GROUP BY agency_no "
       "HAVING count(*) = (SELECT max(per_agency.n) FROM (SELECT count(*) AS n FROM invoice GROUP BY agency_no) "
       "per_agency)\n"
       "the agency with the most invoices\ten\tSELECT agency_no, count(*) FROM invoice GROUP BY agency_no "
       "HAVING count(*) = (SELECT max(per_agency.n) FROM (SELECT count(*) AS n FROM invoice GROUP BY agency_no) "
       "per_agency)\n"
       "la agencia con más facturas\tes\tSELECT agency_no, count(*) FROM invoice GROUP BY agency_no "
       "HAVING count(*) = (SELECT max(per_agency.n) FROM (SELECT count(*) AS n FROM invoice GROUP BY agency_no) "
       "per_agency)\n"
       "the 2 agencies with the most invoices\ten\tSELECT count(*) FROM invoice GROUP BY agency_no "
       "ORDER BY count(*) DESC LIMIT 2\n"
       "list the invoices of Ruta Azul\ten\tSELECT i.billed_on FROM invoice i JOIN agency a ON a.agency_no = "
       "i.agency_no WHERE a.agency_title = 'Ruta Azul'\n"},
      // PascalCase singular tables and columns, an age beside dates: counts
      // per group named beside the columns shown, counts compared with a
      // number, superlatives that pick the records of what is asked.
      {"festival",
       {"CREATE TABLE Band (BandId INTEGER PRIMARY KEY, BandName TEXT, Genre TEXT, FormedOn DATE)",
        "CREATE TABLE Venue (VenueId INTEGER PRIMARY KEY, VenueName TEXT, City TEXT, VenueType TEXT, "
        "Capacity INTEGER)",
        "CREATE TABLE Musician (MusicianId INTEGER PRIMARY KEY, FullName TEXT, Age INTEGER, "
        "BandId INTEGER REFERENCES Band(BandId))",
        "CREATE TABLE Gig (GigId INTEGER PRIMARY KEY, BandId INTEGER REFERENCES Band(BandId), "
        "VenueId INTEGER REFERENCES Venue(VenueId), Attendance INTEGER, PlayedOn DATE)",
        "INSERT INTO Band VALUES (1, 'Rust Harbor', 'folk', '2011-03-02'), (2, 'Glass Owls', 'rock', '2016-09-14'), "
        "(3, 'Paper Tides', 'jazz', '2008-01-20'), (4, 'Night Orchard', 'rock', '2019-05-05')",
        "INSERT INTO Venue VALUES (1, 'Old Mill', 'Leeds', 'pub', 300), (2, 'Blue Hall', 'York', 'hall', 1200), "
        "(3, 'Let It Rock', 'Leeds', 'open air', 800), (4, 'Vault Hall', 'Hull', 'pub', 150)",
        "INSERT INTO Musician VALUES (1, 'Ada Kerr', 34, 1), (2, 'Bo Lind', 27, 1), (3, 'Cem Avci', 45, 2), "
        "(4, 'Dee Moss', 22, 3), (5, 'Eli Ford', 51, 3), (6, 'Fay Gunn', 30, 4)",
        "INSERT INTO Gig VALUES (1, 1, 1, 250, '2024-01-10'), (2, 1, 2, 900, '2024-02-11'), "
        "(3, 2, 2, 1100, '2024-03-12'), (4, 3, 3, 700, '2024-04-01'), (5, 1, 3, 640, '2024-05-05'), "
        "(6, 3, 1, 120, '2024-06-06'), (7, 4, 2, 1000, '2024-07-07'), (8, 2, 4, 140, '2024-08-08')"},
       // two stored names, the venue's ending in a word that is also a venue type ("hall")
       "List the gigs of Glass Owls at Vault Hall.\ten\tSELECT g.Attendance FROM Gig g JOIN Band b ON b.BandId = "
       "g.BandId JOIN Venue v ON v.VenueId = g.VenueId WHERE b.BandName = 'Glass Owls' AND v.VenueName = 'Vault Hall'\n"
       // a quoted name with a verb in it and a word another table stores ("rock", a genre)
       "How many gigs does the venue 'Let It Rock' have?\ten\tSELECT count(*) FROM Gig g JOIN Venue v ON "
       "v.VenueId = g.VenueId WHERE v.VenueName = 'Let It Rock'\n"
       "List the gigs of the venue 'Let It Rock'.\ten\tSELECT g.Attendance FROM Gig g JOIN Venue v ON "
       "v.VenueId = g.VenueId WHERE v.VenueName = 'Let It Rock'\n"
       "Show the venue name and the number of gigs in each venue.\ten\tSELECT v.VenueName, count(*) FROM Gig g "
       "JOIN Venue v ON v.VenueId = g.VenueId GROUP BY v.VenueId\n"
       "How many gigs does each band have?\ten\tSELECT b.BandName, count(*) FROM Gig g JOIN Band b ON b.BandId = "
       "g.BandId GROUP BY b.BandId\n"
       "List the bands that have at least 2 gigs.\ten\tSELECT b.BandName FROM Band b JOIN Gig g ON g.BandId = "
       "b.BandId GROUP BY b.BandId HAVING count(*) >= 2\n"
       "Show the bands with fewer than 2 gigs.\ten\tSELECT b.BandName FROM Band b JOIN Gig g ON g.BandId = "
       "b.BandId GROUP BY b.BandId HAVING count(*) < 2\n"
       "Show the venues with more than one gig.\ten\tSELECT v.VenueName FROM Venue v JOIN Gig g ON g.VenueId = "
       "v.VenueId GROUP BY v.VenueId HAVING count(*) > 1\n"
       "List the bands with at least 2 musicians.\ten\tSELECT b.BandName FROM Band b JOIN Musician m ON m.BandId = "
       "b.BandId GROUP BY b.BandId HAVING count(*) >= 2\n"
       // the direction of an order written before its term, in an order
       // phrase after it, or as the two ends the rows run between
       "List the names of musicians ordered by ascending age.\ten\tSELECT FullName FROM Musician ORDER BY Age\n"
       "List the names of musicians ordered by age in descending order.\ten\tSELECT FullName FROM Musician ORDER BY "
       "Age DESC\n"
       "Show the venue names sorted by capacity in descending order.\ten\tSELECT VenueName FROM Venue ORDER BY "
       "Capacity DESC\n"
       "Show the venue names whose capacity is more than 200, and order the results by capacity from high to low.\ten\t"
       "SELECT VenueName FROM Venue WHERE Capacity > 200 ORDER BY Capacity DESC\n"
       "List the names of musicians sorted by age from old to young.\ten\tSELECT FullName FROM Musician ORDER BY Age "
       "DESC\n"
       // the columns listed after the first one coordinated with the verb
       "List name, city, capacity of every venue, ordered by capacity from the lowest to the highest.\ten\t"
       "SELECT VenueName, City, Capacity FROM Venue ORDER BY Capacity\n"
       "What are the names of musicians, sorted descending by age?\ten\tSELECT FullName FROM Musician ORDER BY "
       "Age DESC\n"
       "List the musician names and sort in descending order by age.\ten\tSELECT FullName FROM Musician "
       "ORDER BY Age DESC\n"
       // the order verb after a clause on the listed records, hung on the command
       "Give the name and city of the venues whose capacity is greater than 200, and sort them by their capacity "
       "from high to low.\ten\tSELECT VenueName, City FROM Venue WHERE Capacity > 200 ORDER BY Capacity DESC\n"
       "Give the name and the age of the musicians whose age is over 25, and sort them by their age from young to "
       "old.\ten\t"
       "SELECT FullName, Age FROM Musician WHERE Age > 25 ORDER BY Age\n"
       "Lista los nombres de los músicos ordenados por edad de mayor a menor.\tes\tSELECT FullName FROM Musician "
       "ORDER BY Age DESC\n"
       "Ordena los músicos por su edad de menor a mayor.\tes\tSELECT FullName FROM Musician ORDER BY Age\n"
       "List the venue names in reverse alphabetical order.\ten\tSELECT VenueName FROM Venue ORDER BY VenueName DESC\n"
       "Show the gigs ordered by attendance from the lowest to the highest.\ten\tSELECT Attendance FROM Gig ORDER BY "
       "Attendance\n"
       // ordered by the values shown
       "List the attendances of the gigs, ranked ascending by value.\ten\tSELECT Attendance FROM Gig ORDER BY "
       "Attendance\n"
       // the names are shown, the rows ordered by what follows "by"
       "Sort the venue names by capacity.\ten\tSELECT VenueName FROM Venue ORDER BY Capacity\n"
       "Sort the venue names by their capacity.\ten\tSELECT VenueName FROM Venue ORDER BY Capacity\n"
       "List the venue names and sort them by capacity from high to low.\ten\tSELECT VenueName FROM Venue ORDER BY "
       "Capacity DESC\n"
       "What is the genre of the newest band?\ten\tSELECT Genre FROM Band ORDER BY FormedOn DESC LIMIT 1\n"
       "What is the city of the venue with the largest capacity?\ten\tSELECT City FROM Venue ORDER BY Capacity DESC "
       "LIMIT 1\n"
       "What is the city and capacity of the venue with the most gigs?\ten\tSELECT v.City, v.Capacity FROM Venue v "
       "JOIN Gig g ON g.VenueId = v.VenueId GROUP BY v.VenueId ORDER BY count(*) DESC LIMIT 1\n"
       // an age grows as dates fall: the oldest has the highest age
       "What is the full name of the oldest musician?\ten\tSELECT FullName FROM Musician ORDER BY Age DESC LIMIT 1\n"
       "Show the name of the youngest musician.\ten\tSELECT FullName FROM Musician ORDER BY Age LIMIT 1\n"
       // a summary beside plain columns, or "for each" with a phrase of its own
       "What is the average capacity for each type of venue?\ten\tSELECT VenueType, avg(Capacity) FROM Venue GROUP BY "
       "VenueType\n"
       "List the city and the maximum capacity.\ten\tSELECT City, max(Capacity) FROM Venue GROUP BY City\n"
       "Show the genre and the number of bands.\ten\tSELECT Genre, count(*) FROM Band GROUP BY Genre\n"
       "Find the number of gigs in each venue; show the venue name as well.\ten\tSELECT v.VenueName, count(*) "
       "FROM Gig g JOIN Venue v ON v.VenueId = g.VenueId GROUP BY v.VenueId\n"
       // the records with the most related ones, the follow-up naming what to show of them; tied bands kept
       "Which venue has the most gigs? Give me the venue name.\ten\tSELECT v.VenueName FROM Venue v JOIN Gig g "
       "ON g.VenueId = v.VenueId GROUP BY v.VenueId ORDER BY count(*) DESC LIMIT 1\n"
       "Which band has the most musicians? Find the band name.\ten\tSELECT b.BandName FROM Band b JOIN Musician m "
       "ON m.BandId = b.BandId GROUP BY b.BandId HAVING count(*) = (SELECT max(n) FROM (SELECT count(*) AS n FROM "
       "Musician GROUP BY BandId) per_band)\n"
       "Which band has the most musicians?\ten\tSELECT BandId, count(*) FROM Musician GROUP BY BandId HAVING "
       "count(*) = (SELECT max(n) FROM (SELECT count(*) AS n FROM Musician GROUP BY BandId) per_band)\n"
       // how often a value is held; the rarest venue types tie
       "What is the most common genre of bands?\ten\tSELECT Genre FROM Band GROUP BY Genre ORDER BY count(*) DESC "
       "LIMIT 1\n"
       "Which genre has the most bands?\ten\tSELECT Genre FROM Band GROUP BY Genre ORDER BY count(*) DESC LIMIT 1\n"
       "What is the least common venue type?\ten\tSELECT VenueType FROM Venue GROUP BY VenueType HAVING count(*) = "
       "(SELECT min(n) FROM (SELECT count(*) AS n FROM Venue GROUP BY VenueType) per_type)\n"},
      // Spanish asks on English names in PascalCase, plural tables, a unit at
      // the end of a column's name, a table keyed by two columns with no
      // column to count by, stored values the asks name in Spanish.
      {"kennel",
       {"CREATE TABLE Owners (OwnerId INTEGER PRIMARY KEY, OwnerName TEXT, HomeCountry TEXT)",
        "CREATE TABLE Animals (AnimalId INTEGER PRIMARY KEY, AnimalName TEXT, Species TEXT, WeightKg REAL, "
        "BirthYear INTEGER, OwnerId INTEGER REFERENCES Owners(OwnerId))",
        "CREATE TABLE Visits (AnimalId INTEGER REFERENCES Animals(AnimalId), VisitNo INTEGER, "
        "PRIMARY KEY (AnimalId, VisitNo))",
        "INSERT INTO Owners VALUES (1, 'Greta Lind', 'Germany'), (2, 'Iker Sola', 'Spain'), (3, 'Aline Roux', "
        "'France'), (4, 'Jonas Weber', 'Germany')",
        "INSERT INTO Animals VALUES (1, 'Bruno', 'dog', 31.5, 2016, 1), (2, 'Mia', 'cat', 4.2, 2019, 1), "
        "(3, 'Toby', 'dog', 12.0, 2020, 2), (4, 'Luna', 'cat', 3.8, 2021, 3), (5, 'Rayo', 'horse', 480.0, 2012, 2), "
        "(6, 'Kira', 'dog', 22.4, 2018, 3)",
        "INSERT INTO Visits VALUES (1, 1), (1, 2), (2, 1), (3, 1), (5, 1), (5, 2), (6, 1)",
        "CREATE TABLE vaccine_data (vaccine_id INTEGER PRIMARY KEY, vaccine_name TEXT, dose_ml REAL)",
        "INSERT INTO vaccine_data VALUES (1, 'Rabvac', 1.0), (2, 'Felocell', 0.5), (3, 'Equiflu', 2.0)"},
       // the question word capitalised, as a question opens
       "¿Cuántos animales hay?\tes\tSELECT count(*) FROM Animals\n"
       "¿Cuántos dueños son de Alemania?\tes\tSELECT count(*) FROM Owners WHERE HomeCountry = 'Germany'\n"
       "¿cuántos animales hay de cada especie?\tes\tSELECT Species, count(*) FROM Animals GROUP BY Species\n"
       // a value named in Spanish, stored in English
       "¿Qué peso medio tienen los perros?\tes\tSELECT avg(WeightKg) FROM Animals WHERE Species = 'dog'\n"
       "¿Cuál es el peso máximo de los gatos?\tes\tSELECT max(WeightKg) FROM Animals WHERE Species = 'cat'\n"
       "muestra los dueños de Francia\tes\tSELECT OwnerName FROM Owners WHERE HomeCountry = 'France'\n"
       "what is the average weight of the animals?\ten\tSELECT avg(WeightKg) FROM Animals\n"
       // several attributes a question asks for; the records they belong to
       // named after them are whose they are, no value
       "¿Cuál es el nombre y la especie de cada animal?\tes\tSELECT AnimalName, Species FROM Animals\n"
       "¿Cuál es el país de cada dueño?\tes\tSELECT HomeCountry FROM Owners\n"
       // counted through the related records, each owner once
       "¿Cuántos dueños tienen animales?\tes\tSELECT count(DISTINCT OwnerId) FROM Animals\n"
       "how many owners have animals?\ten\tSELECT count(DISTINCT OwnerId) FROM Animals\n"
       // no column to count by: the rows are counted
       "¿Cuántas visitas hay?\tes\tSELECT count(*) FROM Visits\n"
       "how many visits are there?\ten\tSELECT count(*) FROM Visits\n"
       // a table named for what it holds ("_data") is named by its records
       "¿Cuántas vacunas hay?\tes\tSELECT count(*) FROM vaccine_data\n"
       // the order of the rows written as a noun with its direction
       "Muestra los animales en orden descendente de peso.\tes\tSELECT AnimalName FROM Animals ORDER BY WeightKg "
       "DESC\n"
       // the direction read as a verb's -ing form, the names listed first
       "List the names of the animals in descending order of weight.\ten\tSELECT AnimalName FROM Animals ORDER BY "
       "WeightKg DESC\n"
       "Muestra las vacunas en orden ascendente de dosis.\tes\tSELECT vaccine_name FROM vaccine_data ORDER BY "
       "dose_ml\n"
       "Lista las vacunas ordenadas por dosis de forma descendente.\tes\tSELECT vaccine_name FROM vaccine_data "
       "ORDER BY dose_ml DESC\n"},
      // quoted titles whose words the parse reads as a clause ("Let There Be
      // ..."), one of them a value another table stores (a style)
      {"records",
       {"CREATE TABLE Style (StyleId INTEGER PRIMARY KEY, StyleName TEXT)",
        "CREATE TABLE Record (RecordId INTEGER PRIMARY KEY, RecordTitle TEXT)",
        "CREATE TABLE Song (SongId INTEGER PRIMARY KEY, SongName TEXT, RecordId INTEGER REFERENCES "
        "Record(RecordId), StyleId INTEGER REFERENCES Style(StyleId))",
        "INSERT INTO Style VALUES (1, 'Rock'), (2, 'Blues')",
        "INSERT INTO Record VALUES (1, 'Let There Be Blues'), (2, 'Blue Train')",
        "INSERT INTO Song VALUES (1, 'Opener', 1, 1), (2, 'Slow Burn', 1, 2), (3, 'Night Run', 2, 2), "
        "(4, 'Last Call', 1, 1)"},
       "list the songs of the record 'Let There Be Blues'\ten\tSELECT s.SongName FROM Song s JOIN Record r ON "
       "r.RecordId = s.RecordId WHERE r.RecordTitle = 'Let There Be Blues'\n"
       "how many songs does the record 'Let There Be Blues' have?\ten\tSELECT count(*) FROM Song s JOIN Record r "
       "ON r.RecordId = s.RecordId WHERE r.RecordTitle = 'Let There Be Blues'\n"
       "list the songs of the style 'Blues'\ten\tSELECT s.SongName FROM Song s JOIN Style t ON t.StyleId = "
       "s.StyleId WHERE t.StyleName = 'Blues'\n"},
      // a count kept in a column, said to be at an end in a relative clause
      // ("whose number of trucks is the largest")
      {"yards",
       {"CREATE TABLE depots (depot_id INTEGER PRIMARY KEY, depot_name TEXT, manager_name TEXT, district TEXT, "
        "number_trucks INTEGER)",
        "INSERT INTO depots VALUES (1, 'North Yard', 'Lea Brandt', 'Harbor', 12), (2, 'East Gate', 'Omar Riis', "
        "'Old Town', 30), (3, 'Mill Lane', 'Ada Fenn', 'Riverside', 7)"},
       "Give the district and manager name of the depot whose number of trucks is the largest.\ten\tSELECT "
       "district, manager_name FROM depots ORDER BY number_trucks DESC LIMIT 1\n"
       "Show the name of the depot whose number of trucks is the smallest.\ten\tSELECT depot_name FROM depots "
       "ORDER BY number_trucks LIMIT 1\n"
       // "the largest number of trucks" names the column that holds the count
       "Which depot has the largest number of trucks?\ten\tSELECT depot_name FROM depots ORDER BY number_trucks "
       "DESC LIMIT 1\n"
       "Which depot has the smallest number of trucks?\ten\tSELECT depot_name FROM depots ORDER BY number_trucks "
       "LIMIT 1\n"
       "Show the depot with the largest number of trucks.\ten\tSELECT depot_name FROM depots ORDER BY "
       "number_trucks DESC LIMIT 1\n"
       // each row holds how many trucks: their count is the column's total
       "How many trucks are there?\ten\tSELECT sum(number_trucks) FROM depots\n"
       "How many trucks does each district have?\ten\tSELECT district, sum(number_trucks) FROM depots GROUP BY "
       "district\n"
       "How many trucks does each depot have?\ten\tSELECT depot_name, number_trucks FROM depots\n"},
      // "people", a noun of its own and the plural of "person", named by
      // both; a clause after a question's copula reads as after a verb.
      {"registry",
       {"CREATE TABLE people (person_id INTEGER PRIMARY KEY, name TEXT, home_town TEXT, birth_date TEXT)",
        "INSERT INTO people VALUES (1, 'Ole Berg', 'Oslo', '1980-02-01'), (2, 'Ana Vidal', 'Lugo', '1975-07-12'), "
        "(3, 'Per Dahl', 'Oslo', '1990-11-30')",
        "CREATE TABLE drivers (driver_id INTEGER PRIMARY KEY, person_id INTEGER REFERENCES people(person_id), "
        "races_won INTEGER, prize_money REAL)",
        "INSERT INTO drivers VALUES (1, 2, 4, 52000.0), (2, 3, 1, 8300.5), (3, 1, 7, 91000.0)"},
       "¿Cuántas personas hay?\tes\tSELECT count(*) FROM people\n"
       "how many persons are there?\ten\tSELECT count(*) FROM people\n"
       "how many people are there?\ten\tSELECT count(*) FROM people\n"
       "¿Cuáles son los nombres de las personas que no vienen de Lugo?\tes\tSELECT name FROM people WHERE home_town "
       "<> 'Lugo'\n"
       "What are the names of the people who do not come from Lugo?\ten\tSELECT name FROM people WHERE home_town "
       "<> 'Lugo'\n"
       // a field named in Spanish by another of its names than its label
       // ("fecha de nacimiento", not "fecha natal"); the order phrase is the
       // name's, not the date's
       "Muestra el nombre y la fecha de nacimiento de cada persona en orden alfabético ascendente por nombre.\tes\t"
       "SELECT name, birth_date FROM people ORDER BY name\n"
       "Show the name and birth date of each person in alphabetical ascending order by name.\ten\t"
       "SELECT name, birth_date FROM people ORDER BY name\n"
       // a column of the people asked of the one driver at an end of a
       // measure of the drivers: the limit word picks that driver
       "Which birth date has the driver with the lowest prize money?\ten\tSELECT p.birth_date FROM people p "
       "JOIN drivers d ON d.person_id = p.person_id ORDER BY d.prize_money LIMIT 1\n"
       "Show the home town of the driver with the highest prize money.\ten\tSELECT p.home_town FROM people p "
       "JOIN drivers d ON d.person_id = p.person_id ORDER BY d.prize_money DESC LIMIT 1\n"},
  };
  return databases;
}

std::string sqlite_url(const std::filesystem::path& file) { return "sqlite:///" + file.string(); }

class OwnDatabases : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(OwnDatabases, own_databases())

// Bad input: a table of numbers only, a column of binary data beside text,
// names in Cyrillic and Japanese. The schema loads; an ask on what is there is
// answered, an ask on what is not says plainly that nothing matched.
TEST_F(OwnDatabases, OddTablesLoadAndAsksAnswerOrSayNothingMatched) {
  const auto file = dir_.path() / "odd.sqlite";
  own_database::run_statements(sqlite_url(file),
                 {"CREATE TABLE measures (id INTEGER PRIMARY KEY, reading REAL, taken INTEGER)",
                  "INSERT INTO measures VALUES (1, 2.5, 3), (2, 7.0, 4), (3, 1.25, 5)",
                  "CREATE TABLE photos (id INTEGER PRIMARY KEY, label TEXT, data BLOB)",
                  "INSERT INTO photos VALUES (1, 'sunset', x'89504e470d0a1a0a00ff'), (2, 'harbour', x'00'), "
                  "(3, 'sunset', NULL)",
                  "CREATE TABLE \"заказ\" (\"номер\" INTEGER PRIMARY KEY, \"город\" TEXT)",
                  "INSERT INTO \"заказ\" VALUES (1, 'Москва'), (2, '東京')",
                  "CREATE TABLE \"商品\" (\"番号\" INTEGER PRIMARY KEY, \"名前\" TEXT)",
                  "INSERT INTO \"商品\" VALUES (1, '茶')"});
  hostkit::demo::register_demo_models();
  auto ask = [&](const std::string& text, const std::string& lang) {
    answerer::NativeAskOptions options{.locale = lang};
    options.connector = sqb::transient_connector_for_url(sqlite_url(file), "odd");
    options.only_this_connector = true;
    return answerer::answer_ask_natively(text, options);
  };
  struct Case {
    const char* ask;
    const char* lang;
    std::size_t rows;  // 0: nothing matched
  } cases[] = {
      {"how many measures are there?", "en", 1},
      {"list the measures with a reading greater than 2", "en", 2},
      {"show the photos whose label is sunset", "en", 2},
      {"¿cuántas fotos hay?", "es", 1},
      {"how many invoices are there?", "en", 0},
      {"list the москва orders", "en", 0},
  };
  for (const auto& c : cases) {
    const sqb::NativeAskAnswer answer = ask(c.ask, c.lang);
    const std::string error = answer.error                 ? *answer.error
                              : answer.sentences.empty()   ? std::string("no sentence")
                              : answer.sentences.back().error ? *answer.sentences.back().error
                                                              : std::string();
    if (c.rows == 0) {
      EXPECT_NE(error, "") << c.ask;
      EXPECT_NE(error.find("match"), std::string::npos) << c.ask << ": " << error;
    } else {
      ASSERT_EQ(error, "") << c.ask;
      EXPECT_EQ(answer.sentences.back().rows.size(), c.rows) << c.ask;
    }
  }
}

}  // namespace
