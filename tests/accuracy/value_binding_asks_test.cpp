// Which column a value of the ask is compared on: a stored name followed by
// its table's word ("the Sales unit") is compared through the join on the
// column that stores it, not on a code column the reader left the words on;
// the words of a column's own name ("for each source port") are no value of
// it; a number beside the word of a family of columns ("the 800 yard" over
// Yard100 ... Yard800) is that column. What stays declined, with its word
// named: a person related to the records by a verb ("report to", "managed
// by", "que reporta a") compared on the records' own name (also where the
// verb was read into one noun with the records' word), and a column's
// own words compared as its value where its stored values are too many to
// know, or compared on a code that no row of the table of codes holds. A
// stored value beside the word of records the sentence reads ("the
// history teachers") joins its table to those records. Databases of the
// tests' own (upper-case snake_case with a text code referring to a table of
// codes, lower-case snake_case with a code beside its key, CamelCase with
// digits in the names, Spanish names), scored against hand-written SQL on
// SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

OwnDatabase offices() {
  return {"offices",
          {"CREATE TABLE grades (GRADE_CODE VARCHAR(10) PRIMARY KEY, GRADE_TITLE VARCHAR(30))",
           "CREATE TABLE units (UNIT_ID INTEGER PRIMARY KEY, UNIT_NAME VARCHAR(30) NOT NULL)",
           "CREATE TABLE staff (STAFF_ID INTEGER PRIMARY KEY, FIRST_NAME VARCHAR(20), LAST_NAME VARCHAR(25), "
           "GRADE_CODE VARCHAR(10) REFERENCES grades(GRADE_CODE), PAY DECIMAL(8,2), BOSS_ID INTEGER, "
           "UNIT_ID INTEGER REFERENCES units(UNIT_ID))",
           "INSERT INTO grades VALUES ('G_ONE', 'Junior'), ('G_TWO', 'Senior'), ('G_TRE', 'Lead')",
           "INSERT INTO units VALUES (10, 'Sales'), (20, 'Research'), (30, 'Support')",
           "INSERT INTO staff VALUES (1, 'Ann', 'Lee', 'G_TRE', 9000, NULL, 10), (2, 'Bob', 'Ray', 'G_TWO', 5000, 1, 10), "
           "(3, 'Cid', 'Moe', 'G_TRE', 7000, 1, 20), (4, 'Dee', 'Kay', 'G_ONE', 3000, 3, 30), "
           "(5, 'Eve', 'Fox', 'G_TWO', 4000, 3, 20), (6, 'Ann', 'Orr', 'G_ONE', 2000, 4, 30)"},
          "print the first name and grade code of all staff in the Sales unit\ten\tSELECT s.FIRST_NAME, s.GRADE_CODE "
          "FROM staff s JOIN units u ON u.UNIT_ID = s.UNIT_ID WHERE u.UNIT_NAME = 'Sales'\n"};
}

const std::vector<OwnDatabase>& value_binding_databases() {
  static const std::vector<OwnDatabase> databases = {
      offices(),
      {"harbours",
       {"CREATE TABLE ports (port_id INTEGER PRIMARY KEY, port_name TEXT, country TEXT)",
        "CREATE TABLE trips (trip_id INTEGER PRIMARY KEY, src_port TEXT, src_port_id INTEGER REFERENCES "
        "ports(port_id), dst_port TEXT, dst_port_id INTEGER REFERENCES ports(port_id), cargo TEXT)",
        "INSERT INTO ports VALUES (1, 'Harwick', 'UK'), (2, 'Velden', 'NL'), (3, 'Ostra', 'SE')",
        "INSERT INTO trips VALUES (1, 'HRW', 1, 'VLD', 2, 'coal'), (2, 'HRW', 1, 'OST', 3, 'grain'), "
        "(3, 'VLD', 2, 'HRW', 1, 'wood'), (4, 'OST', 3, 'HRW', 1, 'coal'), (5, 'HRW', 1, 'VLD', 2, 'salt')"},
       "the number of trips for each source port and the port name\ten\tSELECT count(*), p.port_name FROM trips t "
       "JOIN ports p ON p.port_id = t.src_port_id GROUP BY t.src_port, p.port_name\n"},
      {"track",
       {"CREATE TABLE Runner (RunnerId INTEGER PRIMARY KEY, RunnerName TEXT, Nation TEXT, Yard100 REAL, "
        "Yard200 REAL, Yard400 REAL, Yard800 REAL)",
        "INSERT INTO Runner VALUES (1, 'Kip', 'Kenya', 10.1, 24.1, 55.2, 130.5), (2, 'Lou', 'Peru', 10.5, 25.3, 57.0, "
        "128.9), (3, 'Mia', 'Kenya', 10.2, 23.9, 54.8, 131.0), (4, 'Ned', 'Chile', 11.0, 26.0, 60.1, 140.2)"},
       "list the 200 yard and 800 yard of runners from Kenya\ten\tSELECT Yard200, Yard800 FROM Runner "
       "WHERE Nation = 'Kenya'\n"
       "show the 800 yard of each runner\ten\tSELECT RunnerName, Yard800 FROM Runner\n"},
      // a department reached through its teachers, not through its head
      {"school",
       {"CREATE TABLE people (person_id INTEGER PRIMARY KEY, last_name TEXT, first_name TEXT)",
        "CREATE TABLE depts (dept_code VARCHAR(8) PRIMARY KEY, dept_name TEXT, head_id INTEGER REFERENCES "
        "people(person_id))",
        "CREATE TABLE teachers (person_id INTEGER REFERENCES people(person_id), dept_code VARCHAR(8) REFERENCES "
        "depts(dept_code), office TEXT)",
        "INSERT INTO people VALUES (1, 'Abel', 'Ana'), (2, 'Baird', 'Ben'), (3, 'Crane', 'Cy'), (4, 'Dunn', 'Di'), "
        "(5, 'Egan', 'Ed')",
        "INSERT INTO depts VALUES ('HIST', 'History', 1), ('MATH', 'Mathematics', 3)",
        "INSERT INTO teachers VALUES (1, 'MATH', 'R1'), (2, 'HIST', 'R2'), (3, 'MATH', 'R3'), (4, 'HIST', 'R4'), "
        "(5, 'MATH', 'R5')"},
       "list the last name and the office of the history teachers\ten\tSELECT p.last_name, t.office FROM people p "
       "JOIN teachers t ON t.person_id = p.person_id JOIN depts d ON d.dept_code = t.dept_code "
       "WHERE d.dept_name = 'History'\n"},
      // Spanish names: the same, the records named before "de"
      {"escuela",
       {"CREATE TABLE personas (id_persona INTEGER PRIMARY KEY, apellido TEXT)",
        "CREATE TABLE departamentos (codigo VARCHAR(8) PRIMARY KEY, nombre_departamento TEXT, id_jefe INTEGER "
        "REFERENCES personas(id_persona))",
        "CREATE TABLE profesores (id_persona INTEGER REFERENCES personas(id_persona), codigo VARCHAR(8) REFERENCES "
        "departamentos(codigo), despacho TEXT)",
        "INSERT INTO personas VALUES (1, 'Abel'), (2, 'Baird'), (3, 'Crane'), (4, 'Dunn'), (5, 'Egan')",
        "INSERT INTO departamentos VALUES ('HIS', 'Historia', 1), ('MAT', 'Matemáticas', 3)",
        "INSERT INTO profesores VALUES (1, 'MAT', 'R1'), (2, 'HIS', 'R2'), (3, 'MAT', 'R3'), (4, 'HIS', 'R4'), "
        "(5, 'MAT', 'R5')"},
       "muestra el apellido y el despacho de los profesores de Historia\tes\tSELECT p.apellido, f.despacho FROM "
       "personas p JOIN profesores f ON f.id_persona = p.id_persona JOIN departamentos d ON d.codigo = f.codigo "
       "WHERE d.nombre_departamento = 'Historia'\n"},
  };
  return databases;
}

class ValueBindingAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueBindingAsks, value_binding_databases())

const std::vector<OwnDatabase>& declined_databases() {
  static const std::vector<OwnDatabase> databases = {
      offices(),
      // more codes than the value index reads: whether a word is one of them
      // is not known
      {"legs",
       {"CREATE TABLE ports (port_id INTEGER PRIMARY KEY, port_name TEXT)",
        "CREATE TABLE legs (leg_id INTEGER PRIMARY KEY, src_port TEXT, src_port_id INTEGER REFERENCES "
        "ports(port_id), cargo TEXT)",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
        "INSERT INTO ports SELECT i, 'Port ' || i FROM n",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1100) "
        "INSERT INTO legs SELECT i, 'P' || i, i, 'coal' FROM n"},
       ""},
      // a code column of a table of codes: the codes it may hold are the key's
      {"trials",
       {"CREATE TABLE Club (clubName VARCHAR(20) PRIMARY KEY, city TEXT, members INTEGER)",
        "CREATE TABLE Athlete (aID INTEGER PRIMARY KEY, aName TEXT)",
        "CREATE TABLE Trial (aID INTEGER REFERENCES Athlete(aID), clubName VARCHAR(20) REFERENCES Club(clubName), "
        "aPos VARCHAR(8), PRIMARY KEY (aID, clubName))",
        "INSERT INTO Club VALUES ('Rovers', 'Leeds', 300), ('Harriers', 'York', 120), ('Wanderers', 'Hull', 80)",
        "INSERT INTO Athlete VALUES (1, 'Ada'), (2, 'Bo'), (3, 'Cy')",
        "INSERT INTO Trial VALUES (1, 'Rovers', 'mid'), (2, 'Rovers', 'goal'), (3, 'Harriers', 'mid'), "
        "(1, 'Harriers', 'wing')"},
       ""},
      // a reference of the table to its own rows
      {"garage",
       {"CREATE TABLE mechanic (mechanic_id INTEGER PRIMARY KEY, full_name TEXT, rate REAL, boss_id INTEGER "
        "REFERENCES mechanic(mechanic_id))",
        "INSERT INTO mechanic VALUES (1, 'Ola Brandt', 30, NULL), (2, 'Piers Neve', 25, 1), (3, 'Quin Aldo', 22, "
        "1), (4, 'Rita Spence', 20, 2)"},
       ""},
      // a reference to its own rows named as the verb's noun ("tutored",
      // tutor_id), beside a name column the ask asks for
      {"tutoring",
       {"CREATE TABLE pupil (pupil_id INTEGER PRIMARY KEY, name TEXT, form TEXT, tutor_id INTEGER REFERENCES "
        "pupil(pupil_id))",
        "INSERT INTO pupil VALUES (1, 'Ana Vale', '6A', NULL), (2, 'Bruno Lima', '5B', 1), (3, 'Cora Diaz', '4C', 1), "
        "(4, 'Dario Melo', '3A', 2)"},
       ""},
  };
  return databases;
}

TEST_F(ValueBindingAsks, AValueOnAColumnThatDoesNotHoldItIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      // the relation of two records of one table is not composed
      {0, "show the ids and pay of the staff who report to Ann", "en", "report"},
      {0, "list the pay of staff managed by Ann", "en", "managed"},
      {0, "muestra el sueldo del personal que reporta a Ann", "es", "reporta"},
      {0, "muestra el sueldo de los empleados supervisados por Ann", "es", "supervisados"},
      // read as one noun with the records' word, the verb is no word of the
      // key the noun was bound to
      {3, "Which mechanics report to Ola Brandt?", "en"},
      {4, "Give the names of all pupils tutored by Ana Vale.", "en", "tutored"},
      {4, "list the pupils tutored by Ana Vale", "en", "tutored"},
      // the column's own word compared as its value
      {1, "the number of legs for each source port and the port name", "en", "source"},
      // a common word compared as a code no club has
      {2, "give names of distinct teams involved in a trial by name", "en", "teams"},
  };
  EXPECT_EQ(own_database::claimed_among(declined_databases(), asks, dir_), "");
}

}  // namespace
