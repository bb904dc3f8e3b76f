// A state said of the records with a participle or an adjective ("how many
// invoices are paid?", "¿cuántas facturas están vencidas?") on databases of
// the tests' own: it is a condition on the stored value of the records that
// says it, or on the yes/no column that keeps it, on SQLite, PostgreSQL and
// MariaDB, negated where a negation is said of it; where no column holds it,
// or two could, the ask is declined with the word named as not understood.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& state_databases() {
  static const std::vector<OwnDatabase> databases = {
      // a yes/no column of words that also keeps empty texts: the negated
      // state is the column's "no", not every row without its "yes"
      {"kitchen_garden",
       {"CREATE TABLE bed (bed_id INTEGER PRIMARY KEY, crop TEXT, netted TEXT)",
        "INSERT INTO bed VALUES (1, 'kale', 'yes'), (2, 'leek', 'no'), (3, 'bean', ''), (4, 'pea', 'no'), "
        "(5, 'chard', 'yes'), (6, 'onion', NULL), (7, 'beet', '')"},
       "How many beds are not netted?\ten\tSELECT count(*) FROM bed WHERE netted = 'no'\n"
       "Which beds are not netted?\ten\tSELECT * FROM bed WHERE netted = 'no'\n"
       "How many beds are netted?\ten\tSELECT count(*) FROM bed WHERE netted = 'yes'\n"
       // a negation of two words ("no longer") before the state
       "Which beds are no longer netted?\ten\tSELECT * FROM bed WHERE netted = 'no'\n"},
      // a yes/no column of words named by a noun after a copula: the state
      // is the column's "yes", not the column shown beside every hiker
      {"trail_club",
       {"CREATE TABLE hikers (hiker_id INTEGER PRIMARY KEY, hiker_name TEXT, is_member TEXT)",
        "INSERT INTO hikers VALUES (1, 'Ana', 'yes'), (2, 'Bo', 'no'), (3, 'Cai', 'yes')"},
       "which hikers are members?\ten\tSELECT hiker_name FROM hikers WHERE is_member = 'yes'\n"},
      // abbreviated names; "paid" is near a word of the vocabulary ("add")
      {"billing",
       {"CREATE TABLE cust (cust_id INTEGER PRIMARY KEY, cust_nm TEXT)",
        "CREATE TABLE inv (inv_id INTEGER PRIMARY KEY, cust_id INTEGER REFERENCES cust(cust_id), inv_amt REAL, "
        "inv_status TEXT)",
        "INSERT INTO cust VALUES (1, 'Acme'), (2, 'Birk'), (3, 'Cobb')",
        "INSERT INTO inv VALUES (1, 1, 100, 'Paid'), (2, 1, 250, 'Overdue'), (3, 2, 75, 'Paid'), (4, 3, 410, "
        "'Pending'), (5, 2, 55, 'Paid'), (6, 3, 990, 'Overdue'), (7, 1, 20, 'Paid'), (8, 2, 310, 'Cancelled')"},
       "how many invoices are paid?\ten\tSELECT count(*) FROM inv WHERE inv_status = 'Paid'\n"
       "how many invoices are overdue?\ten\tSELECT count(*) FROM inv WHERE inv_status = 'Overdue'\n"
       "how many invoices are cancelled?\ten\tSELECT count(*) FROM inv WHERE inv_status = 'Cancelled'\n"
       // the state negated where it is the sentence's verb
       "how many invoices are not paid?\ten\tSELECT count(*) FROM inv WHERE inv_status != 'Paid'\n"},
      // CamelCase
      {"claims",
       {"CREATE TABLE Expense (ExpenseID INTEGER PRIMARY KEY, Amount REAL, ExpenseStatus TEXT)",
        "INSERT INTO Expense VALUES (1, 120.5, 'approved'), (2, 45, 'rejected'), (3, 300, 'approved'), "
        "(4, 80, 'pending'), (5, 15.25, 'approved'), (6, 60, 'rejected')"},
       "how many expenses are approved?\ten\tSELECT count(*) FROM Expense WHERE ExpenseStatus = 'approved'\n"
       "how many expenses are rejected?\ten\tSELECT count(*) FROM Expense WHERE ExpenseStatus = 'rejected'\n"
       "how many expenses were not approved?\ten\tSELECT count(*) FROM Expense WHERE ExpenseStatus != 'approved'\n"},
      // Spanish names and values
      {"cobranza",
       {"CREATE TABLE facturas (id_factura INTEGER PRIMARY KEY, importe REAL, estado TEXT)",
        "CREATE TABLE pedidos (id_pedido INTEGER PRIMARY KEY, estado TEXT, fecha_envio DATE)",
        "INSERT INTO facturas VALUES (1, 100, 'pagada'), (2, 250, 'vencida'), (3, 75, 'pagada'), (4, 410, "
        "'pendiente'), (5, 55, 'pagada'), (6, 990, 'vencida'), (7, 20, 'pagada')",
        "INSERT INTO pedidos VALUES (1, 'entregado', '2024-01-05'), (2, 'cancelado', NULL), (3, 'entregado', "
        "'2024-02-10'), (4, 'cancelado', NULL), (5, 'enviado', '2024-03-01'), (6, 'entregado', '2024-03-15')"},
       "¿cuántas facturas están vencidas?\tes\tSELECT count(*) FROM facturas WHERE estado = 'vencida'\n"
       "¿cuántas facturas están pagadas?\tes\tSELECT count(*) FROM facturas WHERE estado = 'pagada'\n"
       "¿cuántos pedidos están cancelados?\tes\tSELECT count(*) FROM pedidos WHERE estado = 'cancelado'\n"
       // the negation before the copula
       "¿cuántas facturas no están pagadas?\tes\tSELECT count(*) FROM facturas WHERE estado != 'pagada'\n"},
  };
  return databases;
}

class StateAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(StateAsks, state_databases())

// States kept in a yes/no column: a declared boolean (a boolean on
// PostgreSQL, TINYINT(1) on MariaDB) or an integer column that holds only 0
// and 1, named by the state in English or Spanish, alone or beside a word
// that says it keeps one ("is", "has", "flag"). The state is the column true;
// under a negation or a negating prefix, the column false.
const std::vector<OwnDatabase>& flag_databases() {
  static const std::vector<OwnDatabase> databases = {
      // Spanish names, the state as 0 and 1 in an integer column
      {"veterinaria",
       {"CREATE TABLE visitas (id_visita INTEGER PRIMARY KEY, mascota TEXT, importe REAL, cobrada INTEGER)",
        "INSERT INTO visitas VALUES (1, 'Luna', 40, 1), (2, 'Toby', 55, 0), (3, 'Kira', 30, 1), (4, 'Nala', 80, 1), "
        "(5, 'Rocky', 25, 0), (6, 'Maya', 60, 1), (7, 'Simba', 45, 1)"},
       "¿Cuántas visitas están cobradas?\tes\tSELECT count(*) FROM visitas WHERE cobrada = 1\n"
       "¿Cuántas visitas no están cobradas?\tes\tSELECT count(*) FROM visitas WHERE cobrada = 0\n"
       "¿Cuántas visitas hay sin cobrar?\tes\tSELECT count(*) FROM visitas WHERE cobrada = 0\n"
       "How many visits are charged?\ten\tSELECT count(*) FROM visitas WHERE cobrada = 1\n"},
      // English names, a declared boolean
      {"warehouse",
       {"CREATE TABLE items (item_id INTEGER PRIMARY KEY, item_name TEXT, price REAL, discontinued BOOLEAN)",
        "INSERT INTO items VALUES (1, 'Lamp', 20, 0), (2, 'Desk', 150, 1), (3, 'Chair', 45, 0), (4, 'Shelf', 70, 1), "
        "(5, 'Stool', 15, 0)"},
       "how many items are discontinued?\ten\tSELECT count(*) FROM items WHERE discontinued = 1\n"
       "how many items are not discontinued?\ten\tSELECT count(*) FROM items WHERE NOT discontinued = 1\n"
       "name the items that are discontinued\ten\tSELECT item_name FROM items WHERE discontinued = 1\n"},
      // CamelCase, a word that says the column keeps a state ("Is")
      {"club",
       {"CREATE TABLE Member (MemberID INTEGER PRIMARY KEY, FullName TEXT, JoinYear INTEGER, IsActive BOOL)",
        "INSERT INTO Member VALUES (1, 'Ada Moss', 2019, 1), (2, 'Ben Ruiz', 2020, 0), (3, 'Cy Hale', 2021, 1), "
        "(4, 'Dee Park', 2018, 1), (5, 'Eli Ford', 2022, 0), (6, 'Fay Lund', 2023, 1)"},
       "how many members are active?\ten\tSELECT count(*) FROM Member WHERE IsActive = 1\n"
       "which members are no longer active?\ten\tSELECT FullName FROM Member WHERE IsActive = 0\n"
       "how many inactive members are there?\ten\tSELECT count(*) FROM Member WHERE IsActive = 0\n"
       "¿cuántos miembros están activos?\tes\tSELECT count(*) FROM Member WHERE IsActive = 1\n"
       "¿cuántos miembros están inactivos?\tes\tSELECT count(*) FROM Member WHERE IsActive = 0\n"},
      // snake case, 0 and 1 in an integer column beside "has"
      {"shipping",
       {"CREATE TABLE parcels (parcel_id INTEGER PRIMARY KEY, weight_kg REAL, has_shipped INTEGER)",
        "INSERT INTO parcels VALUES (1, 2.5, 1), (2, 1.2, 0), (3, 7.8, 1), (4, 0.4, 1), (5, 3.3, 0)"},
       "how many parcels are shipped?\ten\tSELECT count(*) FROM parcels WHERE has_shipped = 1\n"
       "how many parcels are unshipped?\ten\tSELECT count(*) FROM parcels WHERE has_shipped = 0\n"},
      // a state word that is also the ask's command ("list"): the command
      // filters nothing, the state does
      {"exchange",
       {"CREATE TABLE firms (firm_id INTEGER PRIMARY KEY, firm_name TEXT, is_listed INTEGER)",
        "INSERT INTO firms VALUES (1, 'Arco', 1), (2, 'Bexley', 0), (3, 'Corvo', 1), (4, 'Dunmore', 0)"},
       "list the firm names\ten\tSELECT firm_name FROM firms\n"
       "how many firms are listed?\ten\tSELECT count(*) FROM firms WHERE is_listed = 1\n"
       "¿cuántas empresas están listadas?\tes\tSELECT count(*) FROM firms WHERE is_listed = 1\n"},
      // the state kept as the words of a text column ("Y" and "N"), its
      // name after a prefix every column of the table shares
      {"apiary",
       {"CREATE TABLE t_hive (c_id INTEGER PRIMARY KEY, c_name TEXT, c_site TEXT, c_inspected TEXT)",
        "INSERT INTO t_hive VALUES (1, 'Amber', 'orchard', 'Y'), (2, 'Bramble', 'meadow', 'N'), "
        "(3, 'Clover', 'orchard', 'Y'), (4, 'Dandelion', 'meadow', 'Y'), (5, 'Elder', 'ridge', 'N')"},
       "how many hives are inspected?\ten\tSELECT count(*) FROM t_hive WHERE c_inspected = 'Y'\n"
       "how many hives are uninspected?\ten\tSELECT count(*) FROM t_hive WHERE c_inspected = 'N'\n"},
      // Spanish words of the states ("si" and "no")
      {"albergue",
       {"CREATE TABLE camas (id_cama INTEGER PRIMARY KEY, sala TEXT, ocupada TEXT)",
        "INSERT INTO camas VALUES (1, 'norte', 'si'), (2, 'norte', 'no'), (3, 'sur', 'si'), (4, 'sur', 'si')"},
       "¿cuántas camas están ocupadas?\tes\tSELECT count(*) FROM camas WHERE ocupada = 'si'\n"
       "¿cuántas camas no están ocupadas?\tes\tSELECT count(*) FROM camas WHERE ocupada = 'no'\n"},
      // the state kept as a text of yes and a text of no, typed without
      // accents ("estan"), negated, and said after a copula ("son becarios")
      {"taller",
       {"CREATE TABLE reparaciones (id_reparacion INTEGER PRIMARY KEY, vehiculo TEXT, coste REAL, terminada TEXT)",
        "CREATE TABLE alumnos (id_alumno INTEGER PRIMARY KEY, nombre TEXT, becario TEXT)",
        "CREATE TABLE herramientas (id_herramienta INTEGER PRIMARY KEY, nombre TEXT, disponible TEXT)",
        "INSERT INTO herramientas VALUES (1, 'taladro', 'si'), (2, 'sierra', 'no'), (3, 'llave', 'si'), "
        "(4, 'gato', 'no'), (5, 'lija', 'no')",
        "INSERT INTO reparaciones VALUES (1, 'furgoneta', 300, 'si'), (2, 'moto', 120, 'no'), (3, 'coche', 95, 'si'), "
        "(4, 'camion', 870, 'si'), (5, 'coche', 60, 'no')",
        "INSERT INTO alumnos VALUES (1, 'Irene', 'si'), (2, 'Pablo', 'no'), (3, 'Rosa', 'no'), (4, 'Tomas', 'si'), "
        "(5, 'Vera', 'no')"},
       "cuantas reparaciones estan terminadas\tes\tSELECT count(*) FROM reparaciones WHERE terminada = 'si'\n"
       "¿cuántas reparaciones no están terminadas?\tes\tSELECT count(*) FROM reparaciones WHERE terminada = 'no'\n"
       "¿cuántos alumnos son becarios?\tes\tSELECT count(*) FROM alumnos WHERE becario = 'si'\n"
       "¿cuántas herramientas no están disponibles?\tes\tSELECT count(*) FROM herramientas WHERE disponible = 'no'\n"},
      // the words of the states written in several letter cases, as rows
      // typed by hand keep them ("Yes", "yes", "YES"): every spelling of
      // the state holds it
      {"ferry_tickets",
       {"CREATE TABLE ticket (ticket_id INTEGER PRIMARY KEY, holder TEXT, refunded TEXT)",
        "INSERT INTO ticket VALUES (1, 'Ona', 'Yes'), (2, 'Pim', 'no'), (3, 'Qui', 'yes'), (4, 'Rae', 'No'), "
        "(5, 'Sol', 'YES'), (6, 'Tam', 'no')"},
       "how many tickets are refunded?\ten\tSELECT count(*) FROM ticket WHERE lower(refunded) = 'yes'\n"
       "how many tickets are not refunded?\ten\tSELECT count(*) FROM ticket WHERE lower(refunded) = 'no'\n"},
      // English names, the state kept as Y and N
      {"lending",
       {"CREATE TABLE loans (loan_id INTEGER PRIMARY KEY, title TEXT, returned TEXT)",
        "INSERT INTO loans VALUES (1, 'Dune', 'Y'), (2, 'Emma', 'N'), (3, 'Ulysses', 'Y'), (4, 'Beloved', 'N'), "
        "(5, 'Walden', 'N')"},
       "how many loans are returned?\ten\tSELECT count(*) FROM loans WHERE returned = 'Y'\n"
       "how many loans are not returned?\ten\tSELECT count(*) FROM loans WHERE returned = 'N'\n"},
      // a flag whose state word is written short (is_avail: available)
      {"tool_hire",
       {"CREATE TABLE tbl_machine (machine_id INTEGER PRIMARY KEY, machine_nm TEXT, is_avail INTEGER)",
        "INSERT INTO tbl_machine VALUES (1, 'Auger', 1), (2, 'Breaker', 0), (3, 'Chainsaw', 1), (4, 'Drill', 1)"},
       "Which machines are available?\ten\tSELECT machine_nm FROM tbl_machine WHERE is_avail = 1\n"
       "How many machines are not available?\ten\tSELECT count(*) FROM tbl_machine WHERE is_avail = 0\n"},
      // a state said in the several words of the column's name, after a
      // copula or, with a preposition, right after the records: the column
      // holds it, never a count per value of the column
      {"pottery_loans",
       {"CREATE TABLE Mug (Mug_ID INTEGER PRIMARY KEY, Glaze TEXT, Price TEXT, Hand_Painted TEXT)",
        "CREATE TABLE book (book_id INTEGER PRIMARY KEY, title TEXT, value REAL, on_loan TEXT)",
        "INSERT INTO Mug VALUES (1, 'celadon', '12.50', 'Y'), (2, 'tenmoku', '9.00', 'N'), (3, 'shino', '15.00', 'Y'), "
        "(4, 'celadon', '7.25', 'N'), (5, 'ash', '11.00', 'N')",
        "INSERT INTO book VALUES (1, 'Kiln Craft', 20, 'yes'), (2, 'Clay Bodies', 35, 'no'), (3, 'Raku', 12, 'yes'), "
        "(4, 'Throwing', 18, 'no'), (5, 'Glazes', 40, 'no'), (6, 'Slips', 9, 'yes')"},
       "How many mugs are hand painted?\ten\tSELECT count(*) FROM Mug WHERE Hand_Painted = 'Y'\n"
       "How many mugs are not hand painted?\ten\tSELECT count(*) FROM Mug WHERE Hand_Painted = 'N'\n"
       "How many books are on loan?\ten\tSELECT count(*) FROM book WHERE on_loan = 'yes'\n"
       "What is the total value of books on loan?\ten\tSELECT sum(value) FROM book WHERE on_loan = 'yes'\n"
       "How many books are not on loan?\ten\tSELECT count(*) FROM book WHERE on_loan = 'no'\n"},
  };
  return databases;
}

class FlagStateAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(FlagStateAsks, flag_databases())

// Databases where no column holds the state: invoices whose payments are
// rows of another table, products flagged by no column the ask's word names.
const std::vector<OwnDatabase>& stateless_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"ledger",
       {"CREATE TABLE invoices (invoice_id INTEGER PRIMARY KEY, client TEXT, amount REAL)",
        "CREATE TABLE payments (payment_id INTEGER PRIMARY KEY, invoice_id INTEGER REFERENCES invoices(invoice_id), "
        "paid_on DATE, amount_paid REAL)",
        "INSERT INTO invoices VALUES (1, 'Alba', 100), (2, 'Bruno', 50), (3, 'Celia', 75)",
        "INSERT INTO payments VALUES (1, 1, '2024-01-02', 100), (2, 3, '2024-02-01', 75)"},
       ""},
      {"cobros",
       {"CREATE TABLE facturas (id_factura INTEGER PRIMARY KEY, cliente TEXT, importe REAL)",
        "CREATE TABLE pagos (id_pago INTEGER PRIMARY KEY, id_factura INTEGER REFERENCES facturas(id_factura), "
        "fecha_pago DATE, importe_pagado REAL)",
        "INSERT INTO facturas VALUES (1, 'Alba', 100), (2, 'Bruno', 50), (3, 'Celia', 75)",
        "INSERT INTO pagos VALUES (1, 1, '2024-01-02', 100), (2, 3, '2024-02-01', 75)"},
       ""},
      {"catalogue",
       {"CREATE TABLE products (product_id INTEGER PRIMARY KEY, product_name TEXT, colour TEXT)",
        "INSERT INTO products VALUES (1, 'Kettle', 'red'), (2, 'Toaster', 'black'), (3, 'Mixer', 'red')"},
       ""},
      // yes/no columns, none of them a state the asks below name; an
      // integer column that holds more than 0 and 1 is no yes/no column
      {"staff",
       {"CREATE TABLE employees (employee_id INTEGER PRIMARY KEY, full_name TEXT, is_remote BOOLEAN, paid INTEGER)",
        "INSERT INTO employees VALUES (1, 'Ana', 1, 3), (2, 'Bo', 0, 0), (3, 'Cai', 1, 1)"},
       ""},
      // two yes/no columns the same state word names
      {"ledger_flags",
       {"CREATE TABLE bills (bill_id INTEGER PRIMARY KEY, amount REAL, is_paid BOOLEAN, paid_flag INTEGER)",
        "INSERT INTO bills VALUES (1, 10, 1, 1), (2, 20, 0, 0), (3, 30, 1, 1)"},
       ""},
  };
  return databases;
}

// A state said after a copula under a negation ("no son becarios") that
// the statement does not hold as said is not claimed with other rows; nor
// is a text column of two values that say no state ("alta", "baja") read as
// one.
TEST_F(StateAsks, ATextStateNotHeldAsSaidIsNotClaimedWrong) {
  const OwnDatabase school{
      "academia",
      {"CREATE TABLE alumnos (id_alumno INTEGER PRIMARY KEY, nombre TEXT, becario TEXT, activo TEXT)",
       "INSERT INTO alumnos VALUES (1, 'Irene', 'si', 'alta'), (2, 'Pablo', 'no', 'baja'), (3, 'Rosa', 'no', 'alta'), "
       "(4, 'Tomas', 'si', 'alta'), (5, 'Vera', 'no', 'baja')"},
      "alumnos que no son becarios\tes\tSELECT * FROM alumnos WHERE becario = 'no'\n"
      "¿cuántos alumnos no son becarios?\tes\tSELECT count(*) FROM alumnos WHERE becario = 'no'\n"
      "¿cuántos alumnos están activos?\tes\tSELECT count(*) FROM alumnos WHERE activo = 'alta'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(school, dir_), "");
}

// A yes/no column said in its state's word and given a value of the other
// state ("heated 'No'") is held to both at once only by a misreading: the
// count is claimed of the value written, or declined; never the count of
// no row.
TEST_F(StateAsks, AStateWordAndTheOtherStatesValueAreNotBothHeld) {
  const OwnDatabase kennels{
      "boarding",
      {"CREATE TABLE kennels (kennel_id INTEGER PRIMARY KEY, kennel_name TEXT, heated TEXT, capacity INTEGER)",
       "INSERT INTO kennels VALUES (1, 'North', 'Yes', 4), (2, 'South', 'No', 6), (3, 'East', 'No', 2), "
       "(4, 'West', 'Yes', 5), (5, 'Dale', 'No', 3)"},
      "How many kennels are heated \"No\"?\ten\tSELECT count(*) FROM kennels WHERE heated = 'No'\n"
      "How many kennels are heated?\ten\tSELECT count(*) FROM kennels WHERE heated = 'Yes'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(kennels, dir_), "");
}

// A yes/no column named by a noun of its name beside a summary ("need a
// signature") says which records are summarised, or nothing understood:
// never one summary per yes and per no, claimed as the answer.
TEST_F(StateAsks, AYesNoColumnBesideASummaryIsNoGroup) {
  const OwnDatabase couriers{
      "courier_rounds",
      {"CREATE TABLE delivery (delivery_id INTEGER PRIMARY KEY, town TEXT, weight_kg REAL, signature_required TEXT)",
       "INSERT INTO delivery VALUES (1, 'Ayr', 2.5, 'Y'), (2, 'Ely', 1.0, 'N'), (3, 'Ayr', 4.2, 'N'), "
       "(4, 'Rye', 0.8, 'Y'), (5, 'Ely', 3.3, 'N'), (6, 'Rye', 2.0, 'N')"},
      "What is the total weight of deliveries that need a signature?\ten\tSELECT sum(weight_kg) FROM delivery WHERE "
      "signature_required = 'Y'\n"
      "How many deliveries needed a signature?\ten\tSELECT count(*) FROM delivery WHERE signature_required = 'Y'\n"
      // the subject of a clause that qualifies the records summarised
      "Give the mean weight of the deliveries in which a signature was asked for.\ten\tSELECT avg(weight_kg) FROM "
      "delivery WHERE signature_required = 'Y'\n"
      "Find the total weight of deliveries where a signature is needed.\ten\tSELECT sum(weight_kg) FROM delivery "
      "WHERE signature_required = 'Y'\n"
      // named in the list of what to show, the column names the groups
      "Show the signature required value and the number of deliveries.\ten\tSELECT signature_required, count(*) FROM "
      "delivery GROUP BY signature_required\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(couriers, dir_), "");
}

// A follow-up that names what to show of the records a state picked
// ("Give the title.") is seeded with the earlier sentence's elements, which
// do not hold the state: its statement is not claimed over every record.
TEST_F(StateAsks, AStateIsNotDroppedByTheSentenceNamingWhatToShow) {
  const OwnDatabase lending{
      "lending_desk",
      {"CREATE TABLE loans (loan_id INTEGER PRIMARY KEY, title TEXT, returned TEXT)",
       "CREATE TABLE herramientas (id_herramienta INTEGER PRIMARY KEY, nombre TEXT, disponible TEXT)",
       "INSERT INTO loans VALUES (1, 'Dune', 'Y'), (2, 'Emma', 'N'), (3, 'Ulysses', 'Y'), (4, 'Beloved', 'N'), "
       "(5, 'Walden', 'N')",
       "INSERT INTO herramientas VALUES (1, 'taladro', 'si'), (2, 'sierra', 'no'), (3, 'llave', 'si'), "
       "(4, 'gato', 'no'), (5, 'lija', 'no')"},
      "which loans are not returned? Give the title.\ten\tSELECT title FROM loans WHERE returned = 'N'\n"
      "which loans are returned? Give their titles.\ten\tSELECT title FROM loans WHERE returned = 'Y'\n"
      "¿qué herramientas están disponibles? Da el nombre.\tes\tSELECT nombre FROM herramientas WHERE disponible = "
      "'si'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(lending, dir_), "");
}

// Counting every record would answer another question: the word that says
// the state is named as not understood.
TEST_F(StateAsks, AStateNoColumnHoldsIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "how many invoices are paid?", "en", "paid"},
      {1, "¿cuántas facturas están pagadas?", "es", "pagadas"},
      // the state said by "se" and the verb
      {1, "¿cuántas facturas se pagaron?", "es", "pagaron"},
      {1, "¿cuántas facturas se anularon?", "es", "anularon"},
      {2, "how many products are discontinued?", "en", "discontinued"},
      {2, "how many products are archived?", "en", "archived"},
      {3, "how many employees are retired?", "en", "retired"},
      {3, "how many employees are paid?", "en", "paid"},
      {3, "¿cuántos empleados están jubilados?", "es", "jubilados"},
      // the passive of a finite verb says a state as a participle does
      {2, "¿cuántos productos se vendieron?", "es", "vendieron"},
      {3, "¿cuántos empleados se jubilaron?", "es", "jubilaron"},
      {4, "how many bills are paid?", "en", "paid"},
      {4, "how many bills are unpaid?", "en", "unpaid"},
  };
  EXPECT_EQ(own_database::claimed_among(stateless_databases(), asks, dir_), "");
}

// A yes/no column whose rows keep a state in two words ("Y" and "yes", as
// exports merged from two systems do): a comparison with one word misses
// the rows of the other, so the state is named as not understood.
TEST_F(StateAsks, AStateKeptInTwoWordsIsDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"allotments",
       {"CREATE TABLE plot (plot_id INTEGER PRIMARY KEY, holder TEXT, watered TEXT)",
        "INSERT INTO plot VALUES (1, 'Ada', 'Y'), (2, 'Bo', 'yes'), (3, 'Cy', 'N'), (4, 'Di', 'no'), "
        "(5, 'Ed', 'Y'), (6, 'Flo', 'N')"},
       ""},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "How many plots are watered?", "en", "watered"},
      {0, "Which plots are not watered?", "en", "watered"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// A participle that says only that the records are there ("how many
// workshops are offered?", "¿cuántos talleres son ofrecidos?") is met by
// the records the statement reads: where no column, stored value or table
// the word names could hold it as a state, every record counts.
const std::vector<OwnDatabase>& presence_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"night_school",
       {"CREATE TABLE workshops (workshop_id INTEGER PRIMARY KEY, title TEXT, tutor TEXT)",
        "INSERT INTO workshops VALUES (1, 'Pottery', 'Ines'), (2, 'Welding', 'Omar'), (3, 'Weaving', 'Ines'), "
        "(4, 'Glazing', 'Lee')"},
       "how many workshops are offered?\ten\tSELECT count(*) FROM workshops\n"
       "how many workshops are held?\ten\tSELECT count(*) FROM workshops\n"
       "how many workshops are registered?\ten\tSELECT count(*) FROM workshops\n"
       "how many workshops were made\ten\tSELECT count(*) FROM workshops\n"},
      {"escuela_nocturna",
       {"CREATE TABLE talleres (id_taller INTEGER PRIMARY KEY, titulo TEXT, sala TEXT)",
        "INSERT INTO talleres VALUES (1, 'Cerámica', 'A'), (2, 'Soldadura', 'B'), (3, 'Telar', 'A')"},
       "¿cuántos talleres son ofrecidos?\tes\tSELECT count(*) FROM talleres\n"},
  };
  return databases;
}

class PresenceAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(PresenceAsks, presence_databases())

// Where the word can name a state of the records, counting every record
// answers another question: a yes/no column of that name, a stored value
// of a column, a table of offers the records are referred to by.
TEST_F(PresenceAsks, AWordThatCanNameAStateIsNotReadAsPresence) {
  const std::vector<OwnDatabase> cases = {
      {"flagged",
       {"CREATE TABLE workshops (workshop_id INTEGER PRIMARY KEY, title TEXT, offered INTEGER)",
        "INSERT INTO workshops VALUES (1, 'Pottery', 1), (2, 'Welding', 0), (3, 'Weaving', 1), (4, 'Glazing', 0), "
        "(5, 'Carving', 1)"},
       "how many workshops are offered?\ten\tSELECT count(*) FROM workshops WHERE offered = 1\n"},
      {"stated",
       {"CREATE TABLE workshops (workshop_id INTEGER PRIMARY KEY, title TEXT, status TEXT)",
        "INSERT INTO workshops VALUES (1, 'Pottery', 'offered'), (2, 'Welding', 'withdrawn'), "
        "(3, 'Weaving', 'offered'), (4, 'Glazing', 'withdrawn'), (5, 'Carving', 'offered')"},
       "how many workshops are offered?\ten\tSELECT count(*) FROM workshops WHERE status = 'offered'\n"},
      {"offers",
       {"CREATE TABLE tools (tool_id INTEGER PRIMARY KEY, tool_name TEXT)",
        "CREATE TABLE offers (offer_id INTEGER PRIMARY KEY, tool_id INTEGER REFERENCES tools(tool_id), price REAL)",
        "INSERT INTO tools VALUES (1, 'Saw'), (2, 'Drill'), (3, 'Plane'), (4, 'Chisel')",
        "INSERT INTO offers VALUES (1, 1, 9.5), (2, 1, 8), (3, 3, 20)"},
       "how many tools are offered?\ten\tSELECT count(DISTINCT tool_id) FROM offers\n"},
  };
  for (const OwnDatabase& db : cases) EXPECT_EQ(own_database::claimed_wrong_among(db, dir_), "") << db.name;
}

}  // namespace
