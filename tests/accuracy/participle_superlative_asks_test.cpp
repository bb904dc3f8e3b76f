// A superlative said of a participle whose verb names the measure ("the
// highest paid riggers", "the most recently hired rigger"), or said after
// the verb ("which rigger earns the most?", "was hired first"): the verb
// names the column the records are ranked by, the superlative the end; "who"
// ("quién") names no table, the records are those of the table whose column
// the verb measures. On small databases of the tests' own in three naming
// styles (plural snake_case, CamelCase with a prefix on every table and
// column, and Spanish names), each ask scored
// against hand-written SQL on SQLite, PostgreSQL and MariaDB, row order
// compared: it must be answered rightly and claimed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& participle_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"dockyard",
       {"CREATE TABLE crews (crew_id INTEGER PRIMARY KEY, crew_name TEXT)",
        "CREATE TABLE riggers (rigger_id INTEGER PRIMARY KEY, full_name TEXT, wage REAL, hired_on DATE, "
        "crew_id INTEGER REFERENCES crews(crew_id), grade INTEGER)",
        "INSERT INTO crews VALUES (1, 'Mast'), (2, 'Hull')",
        "INSERT INTO riggers VALUES (1, 'Oona Fell', 3100, '2011-04-02', 1, 2), (2, 'Pim Roos', 2650, "
        "'2019-09-15', 1, 5), (3, 'Edda Sorn', 3480, '2015-01-20', 2, 1), (4, 'Yves Calt', 2890, '2022-06-01', 2, "
        "4), (5, 'Runa Voss', 2400, '2008-11-30', 1, 3)"},
       "show the 2 highest paid riggers\ten\tSELECT full_name FROM riggers ORDER BY wage DESC LIMIT 2\n"
       "list the lowest paid rigger\ten\tSELECT full_name FROM riggers ORDER BY wage LIMIT 1\n"
       "the most recently hired rigger\ten\tSELECT full_name FROM riggers ORDER BY hired_on DESC LIMIT 1\n"
       "show the 3 most recently hired riggers\ten\tSELECT full_name FROM riggers ORDER BY hired_on DESC LIMIT 3\n"
       // the end said after the verb
       "which rigger earns the most?\ten\tSELECT full_name FROM riggers ORDER BY wage DESC LIMIT 1\n"
       "which rigger is paid the least?\ten\tSELECT full_name FROM riggers ORDER BY wage LIMIT 1\n"
       "which rigger was hired first?\ten\tSELECT full_name FROM riggers ORDER BY hired_on LIMIT 1\n"
       "which rigger was hired last?\ten\tSELECT full_name FROM riggers ORDER BY hired_on DESC LIMIT 1\n"
       // "who" names no table: the one whose column the verb measures
       "who earns the most?\ten\tSELECT full_name FROM riggers ORDER BY wage DESC LIMIT 1\n"
       "who earns the least?\ten\tSELECT full_name FROM riggers ORDER BY wage LIMIT 1\n"
       "who was hired last?\ten\tSELECT full_name FROM riggers ORDER BY hired_on DESC LIMIT 1\n"
       "¿quién gana más?\tes\tSELECT full_name FROM riggers ORDER BY wage DESC LIMIT 1\n"},
      {"allotments",
       {"CREATE TABLE tblGardener (GardenerID INTEGER PRIMARY KEY, GardenerName TEXT, GardenerMonthlyPay REAL, "
        "GardenerHireDate DATE)",
        "INSERT INTO tblGardener VALUES (1, 'Lotte Brenn', 2200, '2016-02-01'), (2, 'Sami Okoro', 2750, "
        "'2020-03-09'), (3, 'Greta Nyl', 1980, '2012-07-23'), (4, 'Theo Marsh', 2410, '2023-01-16')"},
       "show the 2 highest paid gardeners\ten\tSELECT GardenerName FROM tblGardener ORDER BY GardenerMonthlyPay DESC "
       "LIMIT 2\n"
       "show the lowest paid gardener\ten\tSELECT GardenerName FROM tblGardener ORDER BY GardenerMonthlyPay LIMIT 1\n"
       "the most recently hired gardener\ten\tSELECT GardenerName FROM tblGardener ORDER BY GardenerHireDate DESC "
       "LIMIT 1\n"
       "which gardener earns the least?\ten\tSELECT GardenerName FROM tblGardener ORDER BY GardenerMonthlyPay LIMIT "
       "1\n"},
      {"taller",
       {"CREATE TABLE operario (id INTEGER PRIMARY KEY, nombre TEXT, sueldo REAL, fecha_alta DATE)",
        "INSERT INTO operario VALUES (1, 'Rosa Gil', 2300, '2014-05-06'), (2, 'Iván Mora', 2750, '2019-02-11'), "
        "(3, 'Pilar Sanz', 1990, '2021-09-27')"},
       "¿quién gana más?\tes\tSELECT nombre FROM operario ORDER BY sueldo DESC LIMIT 1\n"
       "¿quién cobra menos?\tes\tSELECT nombre FROM operario ORDER BY sueldo LIMIT 1\n"
       "¿quién fue contratado el último?\tes\tSELECT nombre FROM operario ORDER BY fecha_alta DESC LIMIT 1\n"
       "¿quién fue contratado primero?\tes\tSELECT nombre FROM operario ORDER BY fecha_alta LIMIT 1\n"},
      {"rowing",
       {"CREATE TABLE rowers (rower_id INTEGER PRIMARY KEY, rower_name TEXT, joined_on DATE, seat INTEGER)",
        "CREATE TABLE tblCoach (CoachID INTEGER PRIMARY KEY, CoachName TEXT, CoachStartDate DATE)",
        "INSERT INTO rowers VALUES (1, 'Nell Ash', '2018-04-12', 3), (2, 'Kit Dane', '2015-09-01', 1), "
        "(3, 'Bea Lowe', '2021-01-20', 2)",
        "INSERT INTO tblCoach VALUES (1, 'Hugh Penn', '2012-03-05'), (2, 'Rosa Tey', '2009-10-19')"},
       "which rower joined first?\ten\tSELECT rower_name FROM rowers ORDER BY joined_on LIMIT 1\n"
       "which coach started first?\ten\tSELECT CoachName FROM tblCoach ORDER BY CoachStartDate LIMIT 1\n"
       // of two tables, the verb picks the one with the column it measures
       "who joined first?\ten\tSELECT rower_name FROM rowers ORDER BY joined_on LIMIT 1\n"
       "who started most recently?\ten\tSELECT CoachName FROM tblCoach ORDER BY CoachStartDate DESC LIMIT 1\n"},
      // a year the verb names ("founded", "opened"), the end said as a time
      // ("earliest", "latest") too
      {"lodges",
       {"CREATE TABLE lodges (lodge_id INTEGER PRIMARY KEY, lodge_name TEXT, founded_year INTEGER, members INTEGER)",
        "CREATE TABLE tblMill (MillID INTEGER PRIMARY KEY, MillName TEXT, MillOpenedYear INTEGER)",
        "INSERT INTO lodges VALUES (1, 'Oak Hall', 1921, 40), (2, 'Pine Rest', 1898, 25), (3, 'Birch Gate', 1975, 60), "
        "(4, 'Elm Court', 2003, 18)",
        "INSERT INTO tblMill VALUES (1, 'Redwater', 1850), (2, 'Stonebridge', 1902), (3, 'Ashford', 1799)"},
       "which lodge was founded first?\ten\tSELECT lodge_name FROM lodges ORDER BY founded_year LIMIT 1\n"
       "which lodge was founded most recently?\ten\tSELECT lodge_name FROM lodges ORDER BY founded_year DESC LIMIT 1\n"
       "which lodge was founded earliest?\ten\tSELECT lodge_name FROM lodges ORDER BY founded_year LIMIT 1\n"
       "which mill opened last?\ten\tSELECT MillName FROM tblMill ORDER BY MillOpenedYear DESC LIMIT 1\n"},
  };
  return databases;
}

// Helpers with no column of pay: the participle names nothing to rank by;
// and a pay kept by two tables, of which "who" names neither.
const std::vector<OwnDatabase>& unpaid_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"volunteers",
       {"CREATE TABLE helpers (helper_id INTEGER PRIMARY KEY, full_name TEXT, level INTEGER, price_band REAL)",
        "INSERT INTO helpers VALUES (1, 'Ada Wren', 3, 1.5), (2, 'Bo Lind', 1, 2.5), (3, 'Cy Moss', 2, 0.5)"},
       ""},
      // Two tables keep a pay: "who" names neither.
      {"payrolls",
       {"CREATE TABLE clerks (clerk_id INTEGER PRIMARY KEY, clerk_name TEXT, salary REAL)",
        "CREATE TABLE drivers (driver_id INTEGER PRIMARY KEY, driver_name TEXT, wage REAL)",
        "INSERT INTO clerks VALUES (1, 'Ida Holm', 2100), (2, 'Per Lund', 2600)",
        "INSERT INTO drivers VALUES (1, 'Aki Saar', 2300), (2, 'Mo Reyes', 1900)"},
       ""},
  };
  return databases;
}

class ParticipleSuperlative : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ParticipleSuperlative, participle_databases())

// Said of a verb, the superlative ranks by what the verb names or by
// nothing: not by the level or the price its adjective would measure alone,
// and "who" stands for the records of one table only.
TEST_F(ParticipleSuperlative, AVerbNamingNoColumnIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "show the highest paid helper", "en"},
      {0, "list the 2 lowest paid helpers", "en"},
      {0, "which helper earns the most?", "en"},
      {0, "who earns the most?", "en"},
      {1, "who earns the most?", "en"},
      {1, "who earns the least?", "en"},
      {1, "¿quién gana más?", "es"},
  };
  EXPECT_EQ(own_database::claimed_among(unpaid_databases(), asks, dir_), "");
}

}  // namespace
