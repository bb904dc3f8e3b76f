// "number of X" where a column already holds how many X each record has:
// the column is the measure ("the total number of bunks" sums it, "the
// average number of" averages it, "the largest number of" ranks by it, "the
// number of bunks of Heron" is its value), named plainly (bunks), in a
// count style (crew_count, NumRooms, NumberOfBeds, NoOfGuides, num_mantas)
// or beside a column whose name holds the count phrase's own word
// (total_berths): the words after "of" name the column, never "total".
// Where the words name the table's records and no column counts them, the
// records are counted. A counted noun no table keeps, said with a verb whose
// noun names a number column ("pupils enrolled" of enrollment), is that
// column. Scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB. A column of words that shares a word with the
// counted noun ("the most pick-ups" beside a Pick_Code) holds no amount:
// ranking by its largest text is declined. A name that holds a counting
// word's letters only ("country") holds no count: its values are counted.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& counted_column_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"canal_boats",
       {"CREATE TABLE barges (barge_id INTEGER PRIMARY KEY, barge_name TEXT, home_canal TEXT, bunks INTEGER, "
        "total_berths INTEGER, deck_berths INTEGER, crew_count INTEGER, cabin_count INTEGER)",
        "INSERT INTO barges VALUES (1, 'Otter', 'Grand', 6, 20, 8, 3, 2), (2, 'Heron', 'Grand', 10, 30, 12, 5, 3), "
        "(3, 'Wren', 'Union', 4, 12, 5, 2, 4), (4, 'Pike', 'Union', 7, 16, 9, 4, 5)"},
       "give the total number of bunks on our barges\ten\tSELECT sum(bunks) FROM barges\n"
       "tell me the average number of crew on the barges\ten\tSELECT avg(crew_count) FROM barges\n"
       "which barge carries the largest number of bunks?\ten\tSELECT barge_name FROM barges ORDER BY bunks DESC "
       "LIMIT 1\n"
       "which barge needs the least number of crew?\ten\tSELECT barge_name FROM barges ORDER BY crew_count LIMIT 1\n"
       // the owners said after the counted noun ("of all the barges")
       "give the total number of cabins of all the barges\ten\tSELECT sum(cabin_count) FROM barges\n"
       "tell me the average number of cabins of all the barges\ten\tSELECT avg(cabin_count) FROM barges\n"
       // "total" is the sum asked for, not the column total_berths
       "give the total number of deck berths on our barges\ten\tSELECT sum(deck_berths) FROM barges\n"
       "tell me the average number of deck berths of all barges\ten\tSELECT avg(deck_berths) FROM barges\n"
       "which barge carries the smallest number of deck berths?\ten\tSELECT barge_name FROM barges ORDER BY "
       "deck_berths LIMIT 1\n"
       "show the number of bunks of the barge Heron\ten\tSELECT bunks FROM barges WHERE barge_name = 'Heron'\n"
       // the barges themselves are counted: no column holds how many
       "show the number of barges on the Union canal\ten\tSELECT count(*) FROM barges WHERE home_canal = "
       "'Union'\n"},
      {"mountain_lodges",
       {"CREATE TABLE Lodge (LodgeId INTEGER PRIMARY KEY, LodgeName TEXT, Valley TEXT, NumRooms INTEGER, "
        "NumberOfBeds INTEGER, NoOfGuides INTEGER)",
        "INSERT INTO Lodge VALUES (1, 'Pine Hollow', 'Aran', 12, 30, 2), (2, 'Stone Ridge', 'Aran', 8, 19, 1), "
        "(3, 'Moss Gate', 'Tena', 15, 41, 4)"},
       "give the total number of beds in all lodges\ten\tSELECT sum(NumberOfBeds) FROM Lodge\n"
       "I need the average number of guides across the lodges\ten\tSELECT avg(NoOfGuides) FROM Lodge\n"
       "which lodge offers the smallest number of rooms?\ten\tSELECT LodgeName FROM Lodge ORDER BY NumRooms "
       "LIMIT 1\n"
       "show the number of beds of Pine Hollow\ten\tSELECT NumberOfBeds FROM Lodge WHERE LodgeName = 'Pine "
       "Hollow'\n"},
      {"refugios",
       {"CREATE TABLE refugios (id_refugio INTEGER PRIMARY KEY, nombre TEXT, sierra TEXT, literas INTEGER, "
        "num_mantas INTEGER)",
        "INSERT INTO refugios VALUES (1, 'Alto Pino', 'Gredos', 14, 40), (2, 'Collado', 'Gredos', 9, 22), "
        "(3, 'Peña Negra', 'Guara', 20, 35)"},
       "dime el número total de literas de los refugios\tes\tSELECT sum(literas) FROM refugios\n"
       "dime la cantidad total de mantas de los refugios\tes\tSELECT sum(num_mantas) FROM refugios\n"
       "¿qué refugio tiene el mayor número de literas?\tes\tSELECT nombre FROM refugios ORDER BY literas DESC "
       "LIMIT 1\n"
       "muestra el número de mantas del refugio Collado\tes\tSELECT num_mantas FROM refugios WHERE nombre = "
       "'Collado'\n"},
      // a column named by the noun of the verb the counted noun is said with
      // ("pupils enrolled" of enrollment, "visitors attending" of attendance),
      // where no table keeps the counted noun
      {"academies",
       {"CREATE TABLE academy (academy_id INTEGER PRIMARY KEY, academy_name TEXT, town TEXT, founded INTEGER, "
        "enrollment INTEGER)",
        "INSERT INTO academy VALUES (1, 'North Hall', 'Leeds', 1890, 1200), (2, 'River School', 'York', 1921, 800), "
        "(3, 'Oak College', 'Leeds', 1875, 2300), (4, 'Hill Academy', 'Hull', 1960, 450)"},
       "give the total number of pupils enrolled in the academies\ten\tSELECT sum(enrollment) FROM academy\n"
       "the average number of pupils enrolled in academies in Leeds\ten\tSELECT avg(enrollment) FROM academy "
       "WHERE town = 'Leeds'\n"},
      // names that hold the letters of a counting word, not the word
      // ("country", "county"): their values are what is counted
      {"vineyards",
       {"CREATE TABLE vineyard (vineyard_id INTEGER PRIMARY KEY, estate TEXT, county TEXT, country TEXT, "
        "hectares REAL)",
        "INSERT INTO vineyard VALUES (1, 'Quinta Alta', 'Douro', 'Portugal', 40), (2, 'Mas Roig', 'Priorat', "
        "'Spain', 12.5), (3, 'Clos Bas', 'Priorat', 'Spain', 8), (4, 'Weingut Ost', 'Pfalz', 'Germany', 21)"},
       "How many countries are the vineyards in?\ten\tSELECT count(DISTINCT country) FROM vineyard\n"
       "How many counties have vineyards?\ten\tSELECT count(DISTINCT county) FROM vineyard\n"},
  };
  return databases;
}

class CountedColumns : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CountedColumns, counted_column_databases())

TEST_F(CountedColumns, AWordSharedWithAColumnOfWordsMeasuresNothing) {
  static const std::vector<OwnDatabase> databases = {
      {"van_rounds",
       {"CREATE TABLE van (Van_ID INTEGER PRIMARY KEY, Pick_Code TEXT, Depot TEXT)",
        "CREATE TABLE pickup (Pickup_ID INTEGER PRIMARY KEY, Van_ID INTEGER REFERENCES van(Van_ID), Pickup_Date "
        "TEXT)",
        "INSERT INTO van VALUES (1, 'Zulu 4', 'North'), (2, 'Alpha 2', 'South'), (3, 'Kilo 7', 'North')",
        "INSERT INTO pickup VALUES (1, 2, '2024-01-02'), (2, 2, '2024-01-03'), (3, 1, '2024-01-04'), (4, 2, "
        "'2024-01-05')"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Which van was sent on the most pick-ups?", "en"},
      {0, "Which van made the most pick-ups?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// A record's number ("van_no", the key) counts nothing: "the number of
// vans of each make" is a count per make, and a list of the vans by their
// numbers is no answer to it.
TEST_F(CountedColumns, ARecordsOwnNumberIsNoCountOfRecords) {
  const OwnDatabase fleet = {
      "van_fleet",
      {"CREATE TABLE depot (depot_cd TEXT PRIMARY KEY, depot_nm TEXT)",
       "CREATE TABLE van (van_no INTEGER PRIMARY KEY, depot_cd TEXT REFERENCES depot(depot_cd), make TEXT, "
       "cap_kg INTEGER)",
       "INSERT INTO depot VALUES ('N', 'Northgate'), ('S', 'Southmere')",
       "INSERT INTO van VALUES (1, 'N', 'Ford', 900), (2, 'N', 'Iveco', 1200), (3, 'S', 'Ford', 900), "
       "(4, 'S', 'Renault', 700), (5, 'N', 'Ford', 1500)"},
      "List the van makes and the number of vans of each make.\ten\tSELECT make, count(*) FROM van GROUP BY make\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(fleet, dir_), "");
}

}  // namespace
