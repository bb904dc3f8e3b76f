// Counts of related records compared with a number in a relative clause, on
// databases of the tests' own scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB: "operators that have fewer than 3 trips" (a clause
// the parser reads alone, its comparative as the root), "members that booked
// at least two workshops" (counted through a link table, whose rows show
// nothing of a group), "members who booked fewer than 2 workshops", "exactly
// two workshops"; two
// counts at once ("at least 2 trips and more than 1 driver", which without
// the second read "2" as a row limit); and the records kept, counted ("the
// number of operators with more than 1 trip"); the values of a column counted
// by the records they are of ("the breeds with at least two hounds").
#include <gtest/gtest.h>

#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& count_clause_databases() {
  static const std::vector<OwnDatabase> databases = {
      // trips of an operator, one table away
      {"coaches",
       {"CREATE TABLE operators (op_id INTEGER PRIMARY KEY, op_name TEXT)",
        "CREATE TABLE trips (trip_id INTEGER PRIMARY KEY, op_id INTEGER REFERENCES operators(op_id), trip_year "
        "INTEGER)",
        "CREATE TABLE drivers (driver_id INTEGER PRIMARY KEY, op_id INTEGER REFERENCES operators(op_id), "
        "driver_name TEXT)",
        "INSERT INTO operators VALUES (1, 'Greenline'), (2, 'Shirebus'), (3, 'Valley Coaches')",
        "INSERT INTO drivers VALUES (1, 1, 'Ann'), (2, 1, 'Bo'), (3, 2, 'Cy'), (4, 3, 'Di')",
        "INSERT INTO trips VALUES (1, 1, 2019), (2, 1, 2020), (3, 2, 2019), (4, 3, 2019), (5, 3, 2020), "
        "(6, 3, 2021)"},
       "Find all operators that have fewer than 3 trips.\ten\tSELECT o.op_name FROM operators o JOIN trips t ON "
       "t.op_id = o.op_id GROUP BY o.op_id HAVING count(*) < 3\n"
       "Find all operators that have more than 2 trips.\ten\tSELECT o.op_name FROM operators o JOIN trips t ON "
       "t.op_id = o.op_id GROUP BY o.op_id HAVING count(*) > 2\n"
       "Which operators have less than 2 trips?\ten\tSELECT o.op_name FROM operators o JOIN trips t ON "
       "t.op_id = o.op_id GROUP BY o.op_id HAVING count(*) < 2\n"
       // any comparison phrase of the language's vocabulary compares a count
       "Which operators have up to 2 trips?\ten\tSELECT o.op_name FROM operators o JOIN trips t ON "
       "t.op_id = o.op_id GROUP BY o.op_id HAVING count(*) <= 2\n"
       "¿Qué operadores tienen por lo menos 3 viajes?\tes\tSELECT o.op_name FROM operators o JOIN trips t ON "
       "t.op_id = o.op_id GROUP BY o.op_id HAVING count(*) >= 3\n"
       // a count said equal to a number
       "¿Qué operadores tienen exactamente 3 viajes?\tes\tSELECT o.op_name FROM operators o JOIN trips t ON "
       "t.op_id = o.op_id GROUP BY o.op_id HAVING count(*) = 3\n"
       // two counts compared, each of its own records
       "Which operators have at least 2 trips and more than 1 driver?\ten\tSELECT o.op_name FROM operators o WHERE "
       "(SELECT count(*) FROM trips t WHERE t.op_id = o.op_id) >= 2 AND (SELECT count(*) FROM drivers d WHERE "
       "d.op_id = o.op_id) > 1\n"
       "Find the operators that have more than 1 driver and at least 2 trips.\ten\tSELECT o.op_name FROM operators o "
       "WHERE (SELECT count(*) FROM trips t WHERE t.op_id = o.op_id) >= 2 AND (SELECT count(*) FROM drivers d WHERE "
       "d.op_id = o.op_id) > 1\n"
       // the operators kept, counted
       "What is the number of operators with more than 1 trip?\ten\tSELECT count(*) FROM (SELECT o.op_id FROM "
       "operators o JOIN trips t ON t.op_id = o.op_id GROUP BY o.op_id HAVING count(*) > 1) kept\n"},
      // workshops of a member, through the bookings that link them
      {"studios",
       {"CREATE TABLE workshop (ws_code VARCHAR(8) PRIMARY KEY, title TEXT)",
        "CREATE TABLE member (member_no INTEGER PRIMARY KEY, full_name TEXT)",
        "CREATE TABLE booking (member_no INTEGER REFERENCES member(member_no), "
        "ws_code VARCHAR(8) REFERENCES workshop(ws_code), PRIMARY KEY (member_no, ws_code))",
        "INSERT INTO workshop VALUES ('W1', 'Pottery'), ('W2', 'Weaving'), ('W3', 'Glazing'), ('W4', 'Dyeing')",
        "INSERT INTO member VALUES (1, 'Ada Brook'), (2, 'Ben Carr'), (3, 'Cleo Dunn'), (4, 'Dev Ellis')",
        "INSERT INTO booking VALUES (1, 'W1'), (1, 'W2'), (2, 'W1'), (2, 'W3'), (2, 'W4'), (3, 'W4'), "
        "(4, 'W2'), (4, 'W3')"},
       "Show names of members that booked at least two workshops.\ten\tSELECT m.full_name FROM member m JOIN "
       "booking b ON b.member_no = m.member_no GROUP BY m.member_no HAVING count(*) >= 2\n"
       "Which members booked more than two workshops?\ten\tSELECT m.full_name FROM member m JOIN booking b ON "
       "b.member_no = m.member_no GROUP BY m.member_no HAVING count(*) > 2\n"
       "Which members booked exactly two workshops?\ten\tSELECT m.full_name FROM member m JOIN booking b ON "
       "b.member_no = m.member_no GROUP BY m.member_no HAVING count(*) = 2\n"
       "What are the names of the members who booked fewer than 2 workshops?\ten\tSELECT m.full_name FROM member m "
       "JOIN booking b ON b.member_no = m.member_no GROUP BY m.member_no HAVING count(*) < 2\n"
       "Give the number of members with at least 2 workshops.\ten\tSELECT count(*) FROM (SELECT m.member_no "
       "FROM member m JOIN booking b ON b.member_no = m.member_no GROUP BY m.member_no HAVING count(*) >= 2) kept\n"},
      // the values of a column of the counted records, said with "with": each
      // value kept where its records' count compares; a noun of a column's
      // numbers compares those numbers
      {"kennels",
       {"CREATE TABLE hound (hound_id INTEGER PRIMARY KEY, hound_name TEXT, breed TEXT, litters INTEGER)",
        "INSERT INTO hound VALUES (1, 'Rufus', 'beagle', 1), (2, 'Nell', 'collie', 3), (3, 'Mace', 'beagle', 4), "
        "(4, 'Tam', 'setter', 0), (5, 'Lupe', 'beagle', 2), (6, 'Orla', 'collie', 1)"},
       "Show the breeds with at least two hounds.\ten\tSELECT breed FROM hound GROUP BY breed HAVING count(*) >= 2\n"
       "List the breeds with more than one hound.\ten\tSELECT breed FROM hound GROUP BY breed HAVING count(*) > 1\n"
       "Which hounds have more than 2 litters?\ten\tSELECT hound_name FROM hound WHERE litters > 2\n"},
      // the parser may take the comparative for the verb's object and the
      // counted noun for the object of its "than" ("more / than 4 hounds")
      {"kennels_of_beagles",
       {"CREATE TABLE hound (hound_id INTEGER PRIMARY KEY, hound_name TEXT, breed TEXT, litters INTEGER)",
        "INSERT INTO hound VALUES (1, 'Rufus', 'beagle', 1), (2, 'Nell', 'collie', 3), (3, 'Mace', 'beagle', 6), "
        "(4, 'Tam', 'setter', 0), (5, 'Lupe', 'beagle', 2), (6, 'Orla', 'collie', 1), (7, 'Bran', 'beagle', 5), "
        "(8, 'Skye', 'beagle', 0), (9, 'Wisp', 'collie', 2)"},
       "Which breeds have more than 4 hounds?\ten\tSELECT breed FROM hound GROUP BY breed HAVING count(*) > 4\n"
       "Which hounds have more than 4 litters?\ten\tSELECT hound_name FROM hound WHERE litters > 4\n"
       "List the hounds that have more than 4 litters.\ten\tSELECT hound_name FROM hound WHERE litters > 4\n"},
      // the counted records named in a plural whose letters are far from
      // the table's name ("bakeries" of bakery), after the column's words
      // have found that table
      {"bakeries",
       {"CREATE TABLE bakery (bakery_id INTEGER PRIMARY KEY, bakery_name TEXT, district TEXT)",
        "INSERT INTO bakery VALUES (1, 'Crumb', 'Old Town'), (2, 'Rye and Co', 'Harbour'), (3, 'Flourish', 'Old Town'), "
        "(4, 'Proof', 'Harbour'), (5, 'Knead', 'Old Town'), (6, 'Hearth', 'Northfield')"},
       "Which districts have fewer than 2 bakeries?\ten\tSELECT district FROM bakery GROUP BY district HAVING count(*) < 2\n"
       "List the districts with more than two bakeries.\ten\tSELECT district FROM bakery GROUP BY district HAVING "
       "count(*) > 2\n"},
      {"perreras",
       {"CREATE TABLE sabueso (id_sabueso INTEGER PRIMARY KEY, nombre TEXT, raza TEXT, camadas INTEGER)",
        "INSERT INTO sabueso VALUES (1, 'Rufo', 'beagle', 1), (2, 'Nela', 'collie', 3), (3, 'Maza', 'beagle', 4), "
        "(4, 'Tam', 'setter', 0), (5, 'Lupe', 'beagle', 2), (6, 'Orla', 'collie', 1)"},
       "muestra las razas con más de un sabueso\tes\tSELECT raza FROM sabueso GROUP BY raza HAVING count(*) > 1\n"
       "¿qué sabuesos tienen más de 2 camadas?\tes\tSELECT nombre FROM sabueso WHERE camadas > 2\n"},
      // records named by a participle ("pedidos", "envíos" of "enviar"):
      // counted, it is the noun the number counts, no clause of the verb
      {"tienda_barrio",
       {"CREATE TABLE cliente (id_cliente INTEGER PRIMARY KEY, nombre TEXT)",
        "CREATE TABLE pedido (id_pedido INTEGER PRIMARY KEY, id_cliente INTEGER REFERENCES cliente(id_cliente), "
        "importe REAL)",
        "INSERT INTO cliente VALUES (1, 'Irene Soto'), (2, 'Pau Riera'), (3, 'Mar Gil')",
        "INSERT INTO pedido VALUES (1, 1, 20), (2, 1, 35), (3, 1, 12), (4, 2, 80), (5, 3, 15), (6, 3, 44)"},
       "¿qué clientes tienen más de 2 pedidos?\tes\tSELECT c.nombre FROM cliente c JOIN pedido p ON p.id_cliente = "
       "c.id_cliente GROUP BY c.id_cliente HAVING count(*) > 2\n"
       "el pedido con el mayor importe\tes\tSELECT id_pedido, importe FROM pedido WHERE importe = "
       "(SELECT max(importe) FROM pedido)\n"},
      // a table named by a noun of several words: its records are called
      // by the last one ("vessels" of dock_vessels)
      {"moorings",
       {"CREATE TABLE dock_vessels (vessel_no INTEGER PRIMARY KEY, vessel_name TEXT, flag TEXT, hull_colour TEXT)",
        "INSERT INTO dock_vessels VALUES (1, 'Auk', 'Malta', 'red'), (2, 'Brant', 'Norway', 'grey'), "
        "(3, 'Cormorant', 'Malta', 'grey'), (4, 'Dunlin', 'Panama', 'red'), (5, 'Eider', 'Malta', 'blue'), "
        "(6, 'Fulmar', 'Norway', 'red')"},
       "List the flags with exactly 2 vessels.\ten\tSELECT flag FROM dock_vessels GROUP BY flag HAVING count(*) = 2\n"
       "Show the flags with fewer than 3 vessels.\ten\tSELECT flag FROM dock_vessels GROUP BY flag HAVING "
       "count(*) < 3\n"
       // the counted noun read first as the key column, compared with the
       // number as with a value of its own
       "Show the flags with at least 2 vessels.\ten\tSELECT flag FROM dock_vessels GROUP BY flag HAVING "
       "count(*) >= 2\n"
       "Which hull colours have at least 2 vessels?\ten\tSELECT hull_colour FROM dock_vessels GROUP BY "
       "hull_colour HAVING count(*) >= 2\n"
       "Show the hull colours with at most 1 vessel.\ten\tSELECT hull_colour FROM dock_vessels GROUP BY "
       "hull_colour HAVING count(*) <= 1\n"
       // a value "shared" by records: held by several of them, grouped by
       // how many hold it, no two values written
       "Show the flags shared by over two vessels.\ten\tSELECT flag FROM dock_vessels GROUP BY flag HAVING "
       "count(*) > 2\n"
       "Which flag is shared by the most vessels?\ten\tSELECT flag FROM dock_vessels GROUP BY flag ORDER BY "
       "count(*) DESC LIMIT 1\n"},
      {"amarres",
       {"CREATE TABLE registro_barcos (id_barco INTEGER PRIMARY KEY, nombre TEXT, bandera TEXT, eslora INTEGER)",
        "INSERT INTO registro_barcos VALUES (1, 'Alba', 'Chile', 30), (2, 'Brisa', 'Peru', 12), "
        "(3, 'Coral', 'Chile', 25), (4, 'Duna', 'Chile', 8), (5, 'Estela', 'Peru', 40), (6, 'Faro', 'Cuba', 19)"},
       "muestra las banderas con al menos dos barcos\tes\tSELECT bandera FROM registro_barcos GROUP BY bandera "
       "HAVING count(*) >= 2\n"
       "lista las banderas con exactamente dos barcos\tes\tSELECT bandera FROM registro_barcos GROUP BY bandera "
       "HAVING count(*) = 2\n"
       "¿qué banderas tienen más de un barco?\tes\tSELECT bandera FROM registro_barcos GROUP BY bandera "
       "HAVING count(*) > 1\n"
       "muestra las banderas con por lo menos tres barcos\tes\tSELECT bandera FROM registro_barcos GROUP BY "
       "bandera HAVING count(*) >= 3\n"}};
  return databases;
}

// A table whose records' noun is also read as its key column ("cranes" as
// crane_id): a count compared of them is no group per key. Each ask is
// answered rightly or declined.
const own_database::OwnDatabase& key_named_database() {
  static const own_database::OwnDatabase database = {
      "quayside",
      {"CREATE TABLE harbour_cranes (crane_id INTEGER PRIMARY KEY, crane_model TEXT, quay TEXT, lifts INTEGER)",
       "INSERT INTO harbour_cranes VALUES (1, 'Gantry', 'North', 12), (2, 'Luffing', 'South', 3), "
       "(3, 'Gantry', 'South', 7), (4, 'Mobile', 'North', 1), (5, 'Gantry', 'East', 2), (6, 'Luffing', 'East', 9), "
       "(7, 'Mobile', 'West', 4)"},
      "List the crane models with exactly 2 cranes.\ten\tSELECT crane_model FROM harbour_cranes GROUP BY "
      "crane_model HAVING count(*) = 2\n"
      "Show the quays with at least 2 cranes.\ten\tSELECT quay FROM harbour_cranes GROUP BY quay HAVING "
      "count(*) >= 2\n"
      "Which quays have fewer than 2 cranes?\ten\tSELECT quay FROM harbour_cranes GROUP BY quay HAVING "
      "count(*) < 2\n"};
  return database;
}

class CountClauses : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CountClauses, count_clause_databases())

TEST_F(CountClauses, ACountOfRecordsReadAsTheirKeyIsNoGroupPerKey) {
  EXPECT_EQ(own_database::claimed_wrong_among(key_named_database(), dir_), "");
}

// The records a count keeps, counted, while the ask also names a column of
// them: the single count has no row to show the names on, so neither reading
// (the count alone, or each record with its own count) is claimed.
TEST_F(CountClauses, ACountOfKeptRecordsIsNotClaimedBesideTheirColumns) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Give each name and the total number of operators with at least 2 trips.", "en"},
      {0, "Give the names together with the total number of operators with at least 2 trips.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(count_clause_databases(), asks, dir_), "");
}

// A counted noun tried among the groups of a listed column and not kept
// leaves the sentence as it was. It used to stay among the sentence's
// records and be tried again in turn, so that the ask below never finished
// (minutes of CPU on a schema of three tables). The sessions are named
// twice, the comparison before the first: the rooms are kept by the count
// compared (two rooms hold two sessions each).
TEST_F(CountClauses, ACountTriedAndNotKeptEndsTheReading) {
  namespace answerer = zembrota::ask_answerer;
  const auto file = dir_.path() / "rooms.sqlite";
  const std::string url = "sqlite:///" + file.string();
  own_database::run_statements(
      url, {"CREATE TABLE course (course_code TEXT PRIMARY KEY, course_title TEXT)",
            "CREATE TABLE tutor (tutor_no INTEGER PRIMARY KEY, tutor_name TEXT)",
            "CREATE TABLE session (session_code TEXT PRIMARY KEY, course_code TEXT REFERENCES course(course_code), "
            "tutor_no INTEGER REFERENCES tutor(tutor_no), session_room TEXT)",
            "INSERT INTO course VALUES ('C1', 'Knots'), ('C2', 'Sails')",
            "INSERT INTO tutor VALUES (1, 'Ann'), (2, 'Bo')",
            "INSERT INTO session VALUES ('S1', 'C1', 1, 'R10'), ('S2', 'C1', 2, 'R10'), ('S3', 'C2', 1, 'R11'), "
            "('S4', 'C2', 2, 'R12'), ('S5', 'C1', 1, 'R12')"});
  hostkit::demo::register_demo_models();
  answerer::NativeAskOptions options{.locale = "en"};
  options.connector = zembrota::sro_query_builder::transient_connector_for_url(url, "rooms");
  options.only_this_connector = true;
  const auto answer = answerer::answer_ask_natively(
      "For each session room with at least 2 sessions, how many sessions are held?", options);
  ASSERT_FALSE(answer.error) << *answer.error;
  ASSERT_FALSE(answer.sentences.empty());
  const auto& last = answer.sentences.back();
  EXPECT_TRUE(last.claimed) << last.sql;
  EXPECT_NE(last.sql.find("HAVING"), std::string::npos) << last.sql;
  EXPECT_EQ(last.rows.size(), 2u) << last.sql;
}

}  // namespace
