// Records whose related rows hold two values, both of them, on databases of
// the tests' own scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB: "both 'A' and 'B'" of a code or a name of a related table, "in
// both 2019 and 2020" of a year, the records listed or counted; the same
// without "both" ("'A' and 'B'", "a record in 2001 and a record in 2002",
// "y"), of records of another table or of a column of the compared rows'
// own table, and in a sentence that continues the one with the values; a
// bare list of values of the rows listed ("state 'held' and 'paid'"), which
// no row holds at once, lists the rows of each, and so do two names of
// the records whose column is asked ("the points of A and B"). Then what must stay
// declined: "both" before two ranges ("both a trip before 2020 and a trip
// after 2019"), which a count of distinct values does not answer, "both" of
// two columns shown, "both A and B or C", and "and" between two values of a
// column of the rows listed, each said with words of its own. Then
// "either A, or B and C", where C belongs to B alone (composed "A OR (B AND
// C)"), and "either 5 or 2 points and 6 hours", where the hours hold for both.
// Then the values of a column with rows on both sides of two bounds. Last,
// values stored in the singular and asked for in the plural, "both" for
// rows shown by a value many of them share, a preposition said again
// before the second value, and what stays declined: values named in other
// words than the stored ones joined by "y", "and" for rows shown by a
// shared value, one row held to two values; and "both" for a column of
// records that each refer to one row holding the values (the towns of
// pots of one glaze each), which lists the column's values.
#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

// Operators run trips from stops in a year. An operator whose trips leave
// from one of the two stops twice holds one value twice: no "both".
const std::vector<const char*>& coach_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE stops (stop_code VARCHAR(8) PRIMARY KEY, town TEXT)",
      "CREATE TABLE operators (op_id INTEGER PRIMARY KEY, op_name TEXT)",
      "CREATE TABLE trips (trip_id INTEGER PRIMARY KEY, op_id INTEGER REFERENCES operators(op_id), "
      "origin_stop VARCHAR(8) REFERENCES stops(stop_code), trip_year INTEGER)",
      "INSERT INTO stops VALUES ('ELM', 'Elmvale'), ('KRK', 'Kirkby'), ('MDW', 'Meadowford')",
      "INSERT INTO operators VALUES (1, 'Greenline'), (2, 'Shirebus'), (3, 'Valley Coaches'), (4, 'Fenway')",
      "INSERT INTO trips VALUES (1, 1, 'ELM', 2019), (2, 1, 'KRK', 2020), (3, 2, 'ELM', 2019), (4, 2, 'ELM', 2020), "
      "(5, 3, 'KRK', 2019), (6, 3, 'MDW', 2019), (7, 3, 'ELM', 2021), (8, 4, 'MDW', 2020)"};
  return statements;
}

const std::vector<OwnDatabase>& both_values_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"coaches", coach_statements(),
       "Find all operators that have trips from both stops 'ELM' and 'KRK'.\ten\tSELECT o.op_name FROM operators o "
       "JOIN trips t ON t.op_id = o.op_id WHERE t.origin_stop = 'ELM' INTERSECT SELECT o.op_name FROM operators o "
       "JOIN trips t ON t.op_id = o.op_id WHERE t.origin_stop = 'KRK'\n"
       "Which operators have trips from both ELM and KRK stops?\ten\tSELECT o.op_name FROM operators o JOIN trips t "
       "ON t.op_id = o.op_id WHERE t.origin_stop = 'ELM' INTERSECT SELECT o.op_name FROM operators o JOIN trips t ON "
       "t.op_id = o.op_id WHERE t.origin_stop = 'KRK'\n"
       "Which operators have trips from both Elmvale and Kirkby?\ten\tSELECT o.op_name FROM operators o JOIN trips t "
       "ON t.op_id = o.op_id JOIN stops s ON s.stop_code = t.origin_stop WHERE s.town = 'Elmvale' INTERSECT SELECT "
       "o.op_name FROM operators o JOIN trips t ON t.op_id = o.op_id JOIN stops s ON s.stop_code = t.origin_stop "
       "WHERE s.town = 'Kirkby'\n"
       "How many operators have trips from both Elmvale and Kirkby?\ten\tSELECT count(*) FROM (SELECT o.op_id FROM "
       "operators o JOIN trips t ON t.op_id = o.op_id JOIN stops s ON s.stop_code = t.origin_stop WHERE s.town = "
       "'Elmvale' INTERSECT SELECT o.op_id FROM operators o JOIN trips t ON t.op_id = o.op_id JOIN stops s ON "
       "s.stop_code = t.origin_stop WHERE s.town = 'Kirkby') both_towns\n"
       // two years: neither the years nor the trips are shown
       "Which operators have trips in both 2019 and 2020?\ten\tSELECT o.op_name FROM operators o JOIN trips t ON "
       "t.op_id = o.op_id WHERE t.trip_year = 2019 INTERSECT SELECT o.op_name FROM operators o JOIN trips t ON "
       "t.op_id = o.op_id WHERE t.trip_year = 2020\n"
       "List the names of operators that ran trips which happened in both 2019 and 2020.\ten\tSELECT "
       "o.op_name FROM operators o JOIN trips t ON t.op_id = o.op_id WHERE t.trip_year = 2019 INTERSECT SELECT "
       "o.op_name FROM operators o JOIN trips t ON t.op_id = o.op_id WHERE t.trip_year = 2020\n"}};
  return databases;
}

// Labels issue records, each with one producer and one year (snake_case).
// Northwind Sound and Harbor Tone have records of both producers; only
// Northwind Sound has records of both 2001 and 2002; Mara Holt produced in
// both years.
const std::vector<const char*>& pressing_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE labels (label_id INTEGER PRIMARY KEY, label_name TEXT, country TEXT)",
      "CREATE TABLE records (record_id INTEGER PRIMARY KEY, title TEXT, label_id INTEGER REFERENCES "
      "labels(label_id), producer TEXT, release_year INTEGER)",
      "INSERT INTO labels VALUES (1, 'Northwind Sound', 'UK'), (2, 'Blue Quay', 'US'), (3, 'Harbor Tone', 'US'), "
      "(4, 'Pinegrove', 'CA')",
      "INSERT INTO records VALUES (1, 'Tides', 1, 'Mara Holt', 2001), (2, 'Ember', 1, 'Jon Pike', 2002), "
      "(3, 'Salt', 2, 'Mara Holt', 2001), (4, 'Drift', 2, 'Mara Holt', 2003), (5, 'Fog', 3, 'Jon Pike', 2002), "
      "(6, 'Kelp', 3, 'Mara Holt', 2002), (7, 'Moss', 4, 'Ivo Lund', 2001)"};
  return statements;
}

// Flats with reservations in a state, and buses that leave from one town
// each (CamelCase). Flats A1 and B2 have reservations both held and paid.
const std::vector<const char*>& letting_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE Flats (FlatId INTEGER PRIMARY KEY, FlatNumber TEXT, Rooms INTEGER)",
      "CREATE TABLE Reservations (ReservationId INTEGER PRIMARY KEY, FlatId INTEGER REFERENCES Flats(FlatId), "
      "ReservationState TEXT, Nights INTEGER)",
      "CREATE TABLE Towns (TownCode VARCHAR(4) PRIMARY KEY, TownName TEXT)",
      "CREATE TABLE Buses (BusId INTEGER PRIMARY KEY, BusLine TEXT, OriginTown VARCHAR(4) REFERENCES "
      "Towns(TownCode))",
      "INSERT INTO Flats VALUES (1, 'A1', 2), (2, 'A2', 3), (3, 'B1', 1), (4, 'B2', 4)",
      "INSERT INTO Reservations VALUES (1, 1, 'held', 2), (2, 1, 'paid', 3), (3, 2, 'paid', 1), (4, 2, 'paid', 5), "
      "(5, 3, 'held', 2), (6, 3, 'cancelled', 2), (7, 4, 'held', 1), (8, 4, 'paid', 2), (9, 4, 'cancelled', 4)",
      "INSERT INTO Towns VALUES ('LDS', 'Leeds'), ('YRK', 'York'), ('HUL', 'Hull')",
      "INSERT INTO Buses VALUES (1, 'X1', 'LDS'), (2, 'X2', 'YRK'), (3, 'X3', 'HUL'), (4, 'X4', 'LDS')"};
  return statements;
}

// Craft modules with points and weekly hours (lower case, one table).
const std::vector<const char*>& module_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE module (module_code VARCHAR(4) PRIMARY KEY, module_title TEXT, points INTEGER, hours INTEGER)",
      "INSERT INTO module VALUES ('M1', 'Glazing', 5, 6), ('M2', 'Weaving', 2, 6), ('M3', 'Carving', 2, 3), "
      "('M4', 'Dyeing', 5, 2), ('M5', 'Felting', 4, 6), ('M6', 'Gilding', 2, 6)"};
  return statements;
}

const std::vector<OwnDatabase>& joined_values_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pressings", pressing_statements(),
       // two quoted names of the related records' column, no "both"
       "show the names of labels that have records with producer \"Mara Holt\" and \"Jon Pike\"\ten\tSELECT "
       "l.label_name FROM labels l JOIN records r ON r.label_id = l.label_id WHERE r.producer = 'Mara Holt' "
       "INTERSECT SELECT l.label_name FROM labels l JOIN records r ON r.label_id = l.label_id WHERE r.producer = "
       "'Jon Pike'\n"
       // two years, each with its own noun
       "show the labels with records in 2001 and records in 2002\ten\tSELECT l.label_name FROM labels l JOIN "
       "records r ON r.label_id = l.label_id WHERE r.release_year = 2001 INTERSECT SELECT l.label_name FROM labels "
       "l JOIN records r ON r.label_id = l.label_id WHERE r.release_year = 2002\n"
       // a column of the compared rows' own table lists them
       "show the producers with a record in 2001 and a record in 2002\ten\tSELECT producer FROM records WHERE "
       "release_year = 2001 INTERSECT SELECT producer FROM records WHERE release_year = 2002\n"
       "which producers have records in both 2001 and 2002?\ten\tSELECT producer FROM records WHERE release_year "
       "= 2001 INTERSECT SELECT producer FROM records WHERE release_year = 2002\n"
       // a title names each record: a bare list of the rows of each value
       "show the titles of records with producer 'Mara Holt' and 'Jon Pike'\ten\tSELECT title FROM records WHERE "
       "producer IN ('Mara Holt', 'Jon Pike')\n"},
      {"lettings", letting_statements(),
       "which flats have reservations with states 'held' and 'paid'?\ten\tSELECT f.FlatNumber FROM Flats f JOIN "
       "Reservations r ON r.FlatId = f.FlatId WHERE r.ReservationState = 'held' INTERSECT SELECT f.FlatNumber FROM "
       "Flats f JOIN Reservations r ON r.FlatId = f.FlatId WHERE r.ReservationState = 'paid'\n"
       "¿qué pisos tienen reservas con estados 'held' y 'paid'?\tes\tSELECT f.FlatNumber FROM Flats f JOIN "
       "Reservations r ON r.FlatId = f.FlatId WHERE r.ReservationState = 'held' INTERSECT SELECT f.FlatNumber FROM "
       "Flats f JOIN Reservations r ON r.FlatId = f.FlatId WHERE r.ReservationState = 'paid'\n"
       // the second sentence says what to show of the first
       "Which flats have reservations with both states 'held' and 'paid'? Give me the flat numbers.\ten\tSELECT "
       "f.FlatNumber FROM Flats f JOIN Reservations r ON r.FlatId = f.FlatId WHERE r.ReservationState = 'held' "
       "INTERSECT SELECT f.FlatNumber FROM Flats f JOIN Reservations r ON r.FlatId = f.FlatId WHERE "
       "r.ReservationState = 'paid'\n"
       // a bare list of values of the rows listed, or of the one town a bus
       // leaves from: no row holds both, the rows of each are listed
       "list the reservations with state 'held' and 'paid'\ten\tSELECT ReservationId FROM Reservations WHERE "
       "ReservationState IN ('held', 'paid')\n"
       "¿qué reservas tienen estados 'held' y 'paid'?\tes\tSELECT ReservationId FROM Reservations WHERE "
       "ReservationState IN ('held', 'paid')\n"
       "show the buses from the towns Leeds and York\ten\tSELECT b.BusLine FROM Buses b JOIN Towns t ON t.TownCode "
       "= b.OriginTown WHERE t.TownName IN ('Leeds', 'York')\n"},
      {"modules", module_statements(),
       // bare alternatives sharing their noun: the condition after "and" holds for either
       "list the modules with either 5 or 2 points and 6 hours\ten\tSELECT module_title FROM module WHERE points IN "
       "(5, 2) AND hours = 6\n"
       // alternatives written whole: the condition after "and" is the last one's
       "show the modules that have either 5 points, or 2 points and 6 hours\ten\tSELECT module_title FROM module "
       "WHERE points = 5 OR (points = 2 AND hours = 6)\n"
       // two titles name two modules: each has its own points, none are shared
       "what are the points of Glazing and Weaving?\ten\tSELECT module_title, points FROM module WHERE module_title IN "
       "('Glazing', 'Weaving')\n"},
      {"courses",
       {"CREATE TABLE course (course_id INTEGER PRIMARY KEY, course_title TEXT, credits INTEGER, weekly_hours "
        "INTEGER)",
        "INSERT INTO course VALUES (1, 'Glazing', 5, 6), (2, 'Weaving', 2, 6), (3, 'Carving', 2, 3), (4, 'Dyeing', "
        "5, 2), (5, 'Felting', 4, 6), (6, 'Gilding', 2, 6)"},
       "show the courses that have either 5 credits, or 2 credits and 6 hours\ten\tSELECT course_title FROM course "
       "WHERE credits = 5 OR (credits = 2 AND weekly_hours = 6)\n"}};
  return databases;
}

class BothValues : public own_database::AskSuite {};
class JoinedValues : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(JoinedValues, joined_values_databases())

// Declined, never claimed: "and" between two values of a column of the rows
// listed themselves, each value said with words of its own (no reservation
// has a state 'held' and a state 'paid', the rows of either answer another
// question); two values one row is to hold at once (no record is of two
// years); and "o bien A, o B y C", which the reading of the Spanish ask
// does not compose whole.
TEST_F(JoinedValues, AndThatNoRowCanHoldIsDeclined) {
  const std::vector<OwnDatabase> databases = {{"pressings", pressing_statements(), ""},
                                              {"lettings", letting_statements(), ""},
                                              {"modules", module_statements(), ""}};
  const std::vector<own_database::DeclinedAsk> asks = {
      {1, "list the reservations with a state 'held' and a state 'paid'", "en", "and"},
      {1, "¿qué reservas tienen un estado 'held' y un estado 'paid'?", "es", "y"},
      {0, "which records have a producer 'Mara Holt' and a producer 'Jon Pike'?", "en", "and"},
      {0, "which records have release years 2001 and 2002?", "en"},
      {2, "módulos con o bien 5 puntos, o 2 puntos y 6 horas", "es"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// Bands are hired by halls through a table of contracts (Spanish names):
// a band holds one hall per contract, so "y" between two halls asks for
// the bands with a contract of each; a block of related rows holding
// either hall answers another question, unless the ask says "o". The
// preposition said again before the second hall ("para ... y también para")
// puts both halls in one role, so the bands with a contract of each are
// listed; the bands of either are never claimed.
const std::vector<const char*>& contract_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE banda (id INTEGER PRIMARY KEY, nombre TEXT, estilo TEXT)",
      "CREATE TABLE sala (id INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT)",
      "CREATE TABLE contrato (banda_id INTEGER REFERENCES banda(id), sala_id INTEGER REFERENCES sala(id), cache "
      "INTEGER, PRIMARY KEY (banda_id, sala_id))",
      "INSERT INTO banda VALUES (1, 'Los Grillos', 'rock'), (2, 'Marea Baja', 'folk'), (3, 'Niebla', 'jazz')",
      "INSERT INTO sala VALUES (1, 'Sala Luna', 'Vigo'), (2, 'Sala Sol', 'Lugo'), (3, 'El Faro', 'Vigo')",
      "INSERT INTO contrato VALUES (1, 1, 300), (1, 2, 250), (2, 1, 400), (3, 2, 150), (3, 3, 200), (2, 3, 100)"};
  return statements;
}

const std::vector<OwnDatabase>& contract_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"contratos", contract_statements(),
       "¿Qué bandas tocaron para Sala Luna y también para El Faro?\tes\tSELECT b.nombre FROM banda b JOIN contrato c "
       "ON c.banda_id = b.id JOIN sala s ON s.id = c.sala_id WHERE s.nombre = 'Sala Luna' INTERSECT SELECT b.nombre "
       "FROM banda b JOIN contrato c ON c.banda_id = b.id JOIN sala s ON s.id = c.sala_id WHERE s.nombre = 'El Faro'\n"
       "¿Qué bandas tienen contratos con Sala Luna y con El Faro?\tes\tSELECT b.nombre FROM banda b JOIN contrato c "
       "ON c.banda_id = b.id JOIN sala s ON s.id = c.sala_id WHERE s.nombre = 'Sala Luna' INTERSECT SELECT b.nombre "
       "FROM banda b JOIN contrato c ON c.banda_id = b.id JOIN sala s ON s.id = c.sala_id WHERE s.nombre = 'El Faro'\n"}};
  return databases;
}

class HallContracts : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(HallContracts, contract_databases())

OWN_DATABASE_EVERY_ASK_ANSWERED(BothValues, both_values_databases())

// Declined, never claimed: "both" before two ranges of one column, which two
// distinct values do not answer (two trips before 2020 are two values);
// "both" of two columns shown; "both" before a value and a choice of two,
// which no count of two distinct values tells.
TEST_F(BothValues, BothThatNoCountOfTwoValuesAnswersIsDeclined) {
  const OwnDatabase asks{
      "coaches", coach_statements(),
      "Which operators had both a trip before 2020 and a trip after 2019?\ten\tSELECT o.op_name FROM operators o "
      "JOIN trips t ON t.op_id = o.op_id WHERE t.trip_year < 2020 INTERSECT SELECT o.op_name FROM operators o JOIN "
      "trips t ON t.op_id = o.op_id WHERE t.trip_year > 2019\n"
      "Show both the name and the id of the operators with trips from 'ELM'.\ten\tSELECT DISTINCT o.op_name, o.op_id "
      "FROM operators o JOIN trips t ON t.op_id = o.op_id WHERE t.origin_stop = 'ELM'\n"
      "Which operators have trips from both Elmvale and Kirkby or Meadowford?\ten\tSELECT o.op_name FROM operators o "
      "JOIN trips t ON t.op_id = o.op_id JOIN stops s ON s.stop_code = t.origin_stop WHERE s.town = 'Elmvale' "
      "INTERSECT SELECT o.op_name FROM operators o JOIN trips t ON t.op_id = o.op_id JOIN stops s ON s.stop_code = "
      "t.origin_stop WHERE s.town IN ('Kirkby', 'Meadowford')\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(asks, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 3u);
  for (const auto& ask : score.asks) EXPECT_FALSE(ask.claimed) << ask.ask.ask << ": " << ask.sql;
}

// Values of a column whose rows fall on both sides of two bounds no one row
// meets together ("both riders older than 40 and riders younger than 20",
// without "both", in Spanish): the clubs with a rider on each side. Bounds
// one row may meet at once (older than 20 and younger than 40) stay
// declined.
const std::vector<OwnDatabase>& both_bounds_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"peloton",
       {"CREATE TABLE riders (rider_id INTEGER PRIMARY KEY, rider_name TEXT, club TEXT, age INTEGER, weight_kg REAL)",
        "INSERT INTO riders VALUES (1, 'Ana Roe', 'Hill Wheels', 44, 58.5), (2, 'Bo Lind', 'Hill Wheels', 19, 71.0), "
        "(3, 'Cy Hart', 'Vale Riders', 35, 82.0), (4, 'Di Moss', 'Vale Riders', 28, 64.0), (5, 'Ed Vann', "
        "'Coast Spin', 17, 85.5), (6, 'Flo Reid', 'Coast Spin', 41, 59.0), (7, 'Gus Teal', 'Moor Cycle', 33, 70.0)"},
       "Which clubs have both riders older than 40 and riders younger than 20?\ten\tSELECT club FROM riders WHERE "
       "age > 40 INTERSECT SELECT club FROM riders WHERE age < 20\n"
       "show the clubs that have riders heavier than 80 and riders lighter than 60\ten\tSELECT club FROM riders "
       "WHERE weight_kg > 80 INTERSECT SELECT club FROM riders WHERE weight_kg < 60\n"},
      {"ciclismo",
       {"CREATE TABLE ciclistas (id INTEGER PRIMARY KEY, nombre TEXT, club TEXT, edad INTEGER)",
        "INSERT INTO ciclistas VALUES (1, 'Ana Ruiz', 'Sierra', 44), (2, 'Blas Gil', 'Sierra', 19), (3, 'Cruz Paz', "
        "'Ribera', 35), (4, 'Dora Sol', 'Costa', 17), (5, 'Elia Mar', 'Costa', 46)"},
       "¿qué clubes tienen ciclistas mayores de 40 y ciclistas menores de 20?\tes\tSELECT club FROM ciclistas "
       "WHERE edad > 40 INTERSECT SELECT club FROM ciclistas WHERE edad < 20\n"},
  };
  return databases;
}

class BothBounds : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(BothBounds, both_bounds_databases())

TEST_F(BothBounds, BoundsOneRowMeetsAtOnceAreDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "list the clubs with riders older than 20 and riders younger than 40", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(both_bounds_databases(), asks, dir_), "");
}


// Gadgets of a repair bench, each of one maker and one type, fixed by
// fixers through jobs (CamelCase, keys declared). The types are stored in
// the singular and asked for in the plural ("makers that make laptops and
// tablets"): a maker stands for several gadgets, so "and" between the two
// asks for the makers with a gadget of each, as "both" does; a fixer
// stands for several jobs. The gadgets listed themselves hold one type
// each, so their list is of either type.
const std::vector<const char*>& bench_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE Gadget (GadgetId INTEGER PRIMARY KEY, Maker TEXT, ModelName TEXT, GadgetType TEXT)",
      "CREATE TABLE Fixer (FixerId INTEGER PRIMARY KEY, FixerName TEXT)",
      "CREATE TABLE Job (JobId INTEGER PRIMARY KEY, GadgetId INTEGER REFERENCES Gadget(GadgetId), FixerId INTEGER "
      "REFERENCES Fixer(FixerId), Hours REAL)",
      "INSERT INTO Gadget VALUES (1, 'Korvo', 'K14', 'laptop'), (2, 'Korvo', 'Kpad', 'tablet'), (3, 'Pell', 'P3', "
      "'laptop'), (4, 'Pell', 'Pfone', 'phone'), (5, 'Zenta', 'Zt8', 'tablet'), (6, 'Ombra', 'O1', 'phone'), "
      "(7, 'Ombra', 'Otab', 'tablet'), (8, 'Ombra', 'Obook', 'laptop'), (9, 'Zenta', 'Zt10', 'tablet')",
      "INSERT INTO Fixer VALUES (1, 'Ilse Brandt'), (2, 'Omar Reyes'), (3, 'Tove Lin')",
      "INSERT INTO Job VALUES (1, 1, 1, 2), (2, 4, 1, 1), (3, 5, 2, 3), (4, 9, 2, 1), (5, 3, 3, 2), (6, 6, 3, 4), "
      "(7, 2, 3, 1), (8, 1, 3, 1)"};
  return statements;
}

const std::vector<OwnDatabase>& plural_values_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"bench", bench_statements(),
       "Which makers make laptops and tablets?\ten\tSELECT Maker FROM Gadget WHERE GadgetType = 'laptop' INTERSECT "
       "SELECT Maker FROM Gadget WHERE GadgetType = 'tablet'\n"
       "Which makers make both phones and tablets?\ten\tSELECT Maker FROM Gadget WHERE GadgetType = 'phone' "
       "INTERSECT SELECT Maker FROM Gadget WHERE GadgetType = 'tablet'\n"
       "Which makers have laptops and phones?\ten\tSELECT Maker FROM Gadget WHERE GadgetType = 'laptop' INTERSECT "
       "SELECT Maker FROM Gadget WHERE GadgetType = 'phone'\n"
       "Which fixers repaired both laptops and phones?\ten\tSELECT f.FixerName FROM Fixer f JOIN Job j ON j.FixerId "
       "= f.FixerId JOIN Gadget g ON g.GadgetId = j.GadgetId WHERE g.GadgetType = 'laptop' INTERSECT SELECT "
       "f.FixerName FROM Fixer f JOIN Job j ON j.FixerId = f.FixerId JOIN Gadget g ON g.GadgetId = j.GadgetId "
       "WHERE g.GadgetType = 'phone'\n"
       "List the gadgets that are laptops and tablets.\ten\tSELECT GadgetId, ModelName, GadgetType FROM Gadget "
       "WHERE GadgetType IN ('laptop', 'tablet')\n"}};
  return databases;
}

class PluralValues : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(PluralValues, plural_values_databases())

// Seeds of a seed bank, each of one crop and one country of origin
// (snake_case). "a seed from Chile and a seed from the
// Netherlands" joins the two countries as "and a seed from" does: the
// article before the second is no word of another phrase.
const std::vector<OwnDatabase>& seed_origin_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"seed_vault",
       {"CREATE TABLE seed_lot (lot_no INTEGER PRIMARY KEY, variety TEXT, crop TEXT, origin_country TEXT)",
        "INSERT INTO seed_lot VALUES (1, 'Inca Gold', 'maize', 'Chile'), (2, 'Zwarte Kraai', 'maize', 'Netherlands'), "
        "(3, 'Rocoto Red', 'pepper', 'Chile'), (4, 'Sweet Banana', 'pepper', 'Hungary'), (5, 'Desiree', 'potato', "
        "'Chile'), (6, 'Bintje', 'potato', 'Netherlands'), (7, 'Blauwe Bilt', 'pea', 'Netherlands')"},
       "Which crops have both a seed from Chile and a seed from the Netherlands?\ten\tSELECT crop FROM seed_lot WHERE "
       "origin_country = 'Chile' INTERSECT SELECT crop FROM seed_lot WHERE origin_country = 'Netherlands'\n"
       "Which crops have a seed from Chile and a seed from the Netherlands?\ten\tSELECT crop FROM seed_lot WHERE "
       "origin_country = 'Chile' INTERSECT SELECT crop FROM seed_lot WHERE origin_country = 'Netherlands'\n"}};
  return databases;
}

class SeedOrigins : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SeedOrigins, seed_origin_databases())

// Allotment plots with no name of their own (UPPER, a key declared): the
// town is what each plot is shown by, though many plots share one. "both"
// asks for the towns with a plot of each soil. Without "both" the words do
// not tell whether a town is one plot or several, and the plots of either
// soil would be claimed for the towns of both; a statement holding one row
// to the two soils at once keeps no row whatever the data.
const std::vector<const char*>& allotment_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE PLOT (PLOT_ID INTEGER PRIMARY KEY, TOWN TEXT, SOIL TEXT, AREA_M2 INTEGER)",
      "INSERT INTO PLOT VALUES (1, 'Ashby', 'clay', 120), (2, 'Ashby', 'sandy', 300), (3, 'Brill', 'clay', 80), "
      "(4, 'Brill', 'clay', 450), (5, 'Corfe', 'sandy', 200), (6, 'Corfe', 'loam', 90), (7, 'Dunton', 'loam', 610), "
      "(8, 'Dunton', 'clay', 75), (9, 'Dunton', 'sandy', 330)"};
  return statements;
}

const std::vector<OwnDatabase>& allotment_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"allotments", allotment_statements(),
       "Which towns have both clay plots and sandy plots?\ten\tSELECT TOWN FROM PLOT WHERE SOIL = 'clay' INTERSECT "
       "SELECT TOWN FROM PLOT WHERE SOIL = 'sandy'\n"
       "Show the towns with both clay and sandy plots.\ten\tSELECT TOWN FROM PLOT WHERE SOIL = 'clay' INTERSECT "
       "SELECT TOWN FROM PLOT WHERE SOIL = 'sandy'\n"
       // "or" asks for the plots of either soil
       "Show the plots with clay or sandy soil.\ten\tSELECT PLOT_ID FROM PLOT WHERE SOIL = 'clay' OR SOIL = "
       "'sandy'\n"}};
  return databases;
}

class TownsOfPlots : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TownsOfPlots, allotment_databases())

TEST_F(TownsOfPlots, AndForRowsShownByASharedValueIsDeclined) {
  const std::vector<OwnDatabase> databases = {{"allotments", allotment_statements(), ""}};
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Which towns have clay plots and sandy plots?", "en"},
      {0, "List the plots with clay and sandy soil.", "en", "sandy"},
      // the two values said of one soil, whatever the parse made of them
      {0, "Show the plots with sandy and clay soil.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// Pots, each of one glaze (a table of its own) and fired in one kiln town.
// No pot holds two glazes, so "both" asks for the kiln towns with a pot of
// each glaze, not for pots; the titles of pots of both glazes keep none.
const std::vector<const char*>& pottery_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE glaze (glaze_id INTEGER PRIMARY KEY, glaze_name TEXT)",
      "CREATE TABLE pot (pot_id INTEGER PRIMARY KEY, pot_title TEXT, kiln_town TEXT, glaze_id INTEGER REFERENCES "
      "glaze(glaze_id))",
      "INSERT INTO glaze VALUES (1, 'Celadon'), (2, 'Tenmoku'), (3, 'Shino')",
      "INSERT INTO pot VALUES (1, 'Moon Jar', 'Ashwell', 1), (2, 'Tea Bowl', 'Ashwell', 2), (3, 'Vase', 'Bexley', 1), "
      "(4, 'Plate', 'Bexley', 1), (5, 'Cup', 'Corby', 2), (6, 'Dish', 'Corby', 3), (7, 'Bowl', 'Dunmore', 1), (8, "
      "'Jug', 'Dunmore', 3), (9, 'Urn', 'Dunmore', 2)"};
  return statements;
}

const std::vector<OwnDatabase>& kiln_town_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pottery", pottery_statements(),
       "Which kiln towns have both celadon pots and tenmoku pots?\ten\tSELECT p.kiln_town FROM pot p JOIN glaze g ON "
       "g.glaze_id = p.glaze_id WHERE g.glaze_name = 'Celadon' INTERSECT SELECT p.kiln_town FROM pot p JOIN glaze g "
       "ON g.glaze_id = p.glaze_id WHERE g.glaze_name = 'Tenmoku'\n"
       "Show the kiln towns with both Shino and Tenmoku pots.\ten\tSELECT p.kiln_town FROM pot p JOIN glaze g ON "
       "g.glaze_id = p.glaze_id WHERE g.glaze_name = 'Shino' INTERSECT SELECT p.kiln_town FROM pot p JOIN glaze g "
       "ON g.glaze_id = p.glaze_id WHERE g.glaze_name = 'Tenmoku'\n"}};
  return databases;
}

// Gigs of bands at clubs, with no name of their own: the club they are
// shown by is shared by several gigs, so "both" asks for the clubs with a
// gig of each band.
const std::vector<OwnDatabase>& gig_club_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"gigs",
       {"CREATE TABLE band (band_id INTEGER PRIMARY KEY, band_name TEXT)",
        "CREATE TABLE gig (gig_id INTEGER PRIMARY KEY, club TEXT, gig_date TEXT, band_id INTEGER REFERENCES "
        "band(band_id))",
        "INSERT INTO band VALUES (1, 'Rust Owls'), (2, 'Tin Harbour'), (3, 'Low Comets')",
        "INSERT INTO gig VALUES (1, 'Vault', '2024-01-05', 1), (2, 'Vault', '2024-02-09', 2), (3, 'Cellar', "
        "'2024-01-12', 1), (4, 'Cellar', '2024-03-01', 3), (5, 'Attic', '2024-02-20', 2), (6, 'Attic', "
        "'2024-04-11', 1)"},
       "Which clubs had gigs of both Rust Owls and Low Comets?\ten\tSELECT g.club FROM gig g JOIN band b ON "
       "b.band_id = g.band_id WHERE b.band_name = 'Rust Owls' INTERSECT SELECT g.club FROM gig g JOIN band b ON "
       "b.band_id = g.band_id WHERE b.band_name = 'Low Comets'\n"}};
  return databases;
}

class ClubsWithGigsOfBoth : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ClubsWithGigsOfBoth, gig_club_databases())

class KilnTownsOfPots : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(KilnTownsOfPots, kiln_town_databases())

TEST_F(KilnTownsOfPots, PotsOfBothGlazesAreDeclined) {
  const std::vector<OwnDatabase> databases = {{"pottery", pottery_statements(), ""}};
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Show the titles of pots that are both Celadon and Tenmoku.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// The preposition of the first value said again before the second ("fixed
// by Ilse Brandt and by Tove Lin") puts both in one role: the gadgets a
// job of each fixer holds. Only a repeated preposition does: "from A to B"
// stays two roles.
const std::vector<OwnDatabase>& repeated_preposition_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"bench", bench_statements(),
       "Which gadgets were fixed by Ilse Brandt and by Tove Lin?\ten\tSELECT g.ModelName FROM Gadget g JOIN Job j ON "
       "j.GadgetId = g.GadgetId JOIN Fixer f ON f.FixerId = j.FixerId WHERE f.FixerName = 'Ilse Brandt' INTERSECT "
       "SELECT g.ModelName FROM Gadget g JOIN Job j ON j.GadgetId = g.GadgetId JOIN Fixer f ON f.FixerId = j.FixerId "
       "WHERE f.FixerName = 'Tove Lin'\n"}};
  return databases;
}

class RepeatedPreposition : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RepeatedPreposition, repeated_preposition_databases())

// Declined, never claimed: two values the ask names in other words than the
// stored ones (the Spanish words of stored English types), joined by "y"
// for makers that stand for several gadgets: the words do not show whether
// a maker must have a gadget of each type or of either, and the gadgets of
// either answer another question.
TEST_F(PluralValues, ValuesInOtherWordsJoinedByAndAreDeclined) {
  const std::vector<OwnDatabase> databases = {{"bench", bench_statements(), ""}};
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "¿Qué fabricantes hacen portátiles y también tabletas?", "es"},
      {0, "¿Qué fabricantes tienen portátiles y tabletas?", "es"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
