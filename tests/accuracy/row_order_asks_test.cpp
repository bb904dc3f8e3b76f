// The order of the rows as an ask says it, on small databases of the tests'
// own in three naming styles (plural snake_case with abbreviations,
// CamelCase with a prefix on every table and column, Spanish names): an
// order that names its key ("in descending order of berths"), one that
// names none and orders what is shown ("in alphabetical order", "in
// descending order"), one whose key a "by" phrase before it names ("by
// weight in descending order"), a count of the groups named as the key, and
// directions written in words ("from heaviest to lightest", "de mayor a
// menor", "largest first"), the two ends alone ordering by what their adjectives measure.
// Each ask is scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB, row order compared: it must be answered rightly
// and claimed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& row_order_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"moorings",
       {"CREATE TABLE harbours (hbr_id INTEGER PRIMARY KEY, hbr_name TEXT, country TEXT, berths INTEGER)",
        "CREATE TABLE keepers (keeper_id INTEGER PRIMARY KEY, keeper_name TEXT, hbr_id INTEGER REFERENCES "
        "harbours(hbr_id), keeper_age INTEGER)",
        "CREATE TABLE boats (boat_id INTEGER PRIMARY KEY, boat_name TEXT, weight_t REAL, hbr_id INTEGER "
        "REFERENCES harbours(hbr_id))",
        "INSERT INTO harbours VALUES (1, 'Kelp Bay', 'Norway', 40), (2, 'Amber Quay', 'Chile', 12), "
        "(3, 'Stone Haven', 'Norway', 75), (4, 'Gull Point', 'Peru', 28)",
        "INSERT INTO keepers VALUES (1, 'Tove Lund', 1, 9), (2, 'Ana Ruiz', 2, 3), (3, 'Mats Berg', 3, 14), "
        "(4, 'Iris Vale', 4, 6)",
        "INSERT INTO boats VALUES (1, 'Petrel', 3.5, 1), (2, 'Auk', 1.2, 1), (3, 'Skua', 7.8, 3), "
        "(4, 'Tern', 2.4, 2), (5, 'Gannet', 5.1, 3), (6, 'Eider', 0.9, 3)"},
       // no key named: what is shown is ordered
       "what are the names of the keepers in alphabetical order?\ten\tSELECT keeper_name FROM keepers ORDER BY "
       "keeper_name\n"
       "Return the names of the keepers, ordered alphabetically.\ten\tSELECT keeper_name FROM keepers ORDER BY "
       "keeper_name\n"
       "What are the names of the boats in descending order?\ten\tSELECT boat_name FROM boats ORDER BY boat_name "
       "DESC\n"
       "list the countries of the harbours ordered alphabetically\ten\tSELECT country FROM harbours ORDER BY "
       "country\n"
       // the key named after the order, the names shown
       "list the names of the harbours in descending order of berths\ten\tSELECT hbr_name FROM harbours ORDER BY "
       "berths DESC\n"
       "List the names of the boats in descending order of weight.\ten\tSELECT boat_name FROM boats ORDER BY "
       "weight_t DESC\n"
       "Show the names of the keepers in ascending order of age.\ten\tSELECT keeper_name FROM keepers "
       "ORDER BY keeper_age\n"
       // a direction written before "by"
       "What are the names of the boats, ordered descending by weight?\ten\tSELECT boat_name FROM boats ORDER BY "
       "weight_t DESC\n"
       // the key said in a "by" phrase right before the order words
       "List the boat names by weight in descending order.\ten\tSELECT boat_name FROM boats ORDER BY weight_t DESC\n"
       "Show the keeper names by age in ascending order.\ten\tSELECT keeper_name FROM keepers ORDER BY "
       "keeper_age\n"
       // the direction written as the two ends the rows run between
       "show the names of the boats sorted by weight from heaviest to lightest\ten\tSELECT boat_name FROM boats "
       "ORDER BY weight_t DESC\n"
       // groups ordered by the summary shown of each
       "Show each country and the maximum berths of its harbours, sorted in descending order of maximum "
       "berths.\ten\tSELECT country, max(berths) FROM harbours GROUP BY country ORDER BY max(berths) DESC\n"
       // the count of the groups shown, ordered from the most
       "How many boats are there in each harbour, sorted from most to least?\ten\tSELECT h.hbr_name, count(*) "
       "FROM boats b JOIN harbours h ON h.hbr_id = b.hbr_id GROUP BY h.hbr_id ORDER BY count(*) DESC\n"
       // a second sentence orders the rows of the first, on the same database
       "List the names of the boats. Order the results by weight.\ten\tSELECT boat_name FROM boats ORDER BY "
       "weight_t\n"
       // the order of the letters said in other words
       "Give the keeper names in lexicographic order.\ten\tSELECT keeper_name FROM keepers ORDER BY keeper_name\n"
       "Show the boat names sorted lexicographically.\ten\tSELECT boat_name FROM boats ORDER BY boat_name\n"
       "List the boat names in reverse lexicographical order.\ten\tSELECT boat_name FROM boats ORDER BY boat_name "
       "DESC\n"
       // the two ends said with "greatest" and "least"
       "Show the harbour names ordered by berths from greatest to least.\ten\tSELECT hbr_name FROM harbours "
       "ORDER BY berths DESC\n"
       "Show the harbour names ordered by berths from least to greatest.\ten\tSELECT hbr_name FROM harbours "
       "ORDER BY berths\n"
       "List the harbour names sorted by berths from the highest to the lowest.\ten\tSELECT hbr_name FROM "
       "harbours ORDER BY berths DESC\n"
       // the end that comes first, said after the key
       "List the harbour names ordered by berths, largest first.\ten\tSELECT hbr_name FROM harbours ORDER BY "
       "berths DESC\n"
       "Show the boat names sorted by weight with the smallest first.\ten\tSELECT boat_name FROM boats ORDER BY "
       "weight_t\n"
       // the two ends alone, their adjectives measuring the key
       "List the boats from heaviest to lightest.\ten\tSELECT boat_name FROM boats ORDER BY weight_t DESC\n"
       "List the boats from the lightest to the heaviest.\ten\tSELECT boat_name FROM boats ORDER BY weight_t\n"
       "List the keepers from the youngest to the oldest.\ten\tSELECT keeper_name FROM keepers ORDER BY "
       "keeper_age\n"},
      {"couriers",
       {"CREATE TABLE tblCourier (CourierID INTEGER PRIMARY KEY, CourierName TEXT, CourierCity TEXT, "
        "CourierAge INTEGER)",
        "CREATE TABLE tblParcel (ParcelID INTEGER PRIMARY KEY, ParcelCourierID INTEGER REFERENCES "
        "tblCourier(CourierID), ParcelWeight REAL)",
        "INSERT INTO tblCourier VALUES (1, 'Noor Haddad', 'Ghent', 34), (2, 'Emil Frost', 'Bruges', 51), "
        "(3, 'Lia Moreau', 'Ghent', 27)",
        "INSERT INTO tblParcel VALUES (1, 1, 2.5), (2, 1, 0.4), (3, 2, 9.0), (4, 3, 1.1), (5, 1, 3.3), "
        "(6, 3, 6.2)"},
       "What are the names of the couriers in alphabetical order?\ten\tSELECT CourierName FROM tblCourier ORDER BY "
       "CourierName\n"
       "List the names of the couriers in descending order of age.\ten\tSELECT CourierName FROM tblCourier ORDER BY "
       "CourierAge DESC\n"
       "Show the names of the couriers sorted by age from old to young.\ten\tSELECT CourierName FROM tblCourier "
       "ORDER BY CourierAge DESC\n"},
      {"astilleros",
       {"CREATE TABLE talleres (id INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT, empleados INTEGER)",
        "CREATE TABLE barcos (id INTEGER PRIMARY KEY, nombre TEXT, peso REAL, id_taller INTEGER REFERENCES "
        "talleres(id))",
        "INSERT INTO talleres VALUES (1, 'Ría Norte', 'Vigo', 30), (2, 'Cantábrico', 'Gijón', 12), "
        "(3, 'Bahía Azul', 'Cádiz', 45)",
        "INSERT INTO barcos VALUES (1, 'Gaviota', 4.5, 1), (2, 'Alcatraz', 9.1, 3), (3, 'Cormorán', 2.2, 2), "
        "(4, 'Charrán', 6.7, 3), (5, 'Fragata', 3.0, 1), (6, 'Pelícano', 5.5, 3)"},
       "¿Cuáles son los nombres de los talleres en orden alfabético?\tes\tSELECT nombre FROM talleres ORDER BY "
       "nombre\n"
       "¿Cuáles son los nombres de los barcos en orden descendente?\tes\tSELECT nombre FROM barcos ORDER BY "
       "nombre DESC\n"
       "¿Cuántos barcos hay en cada taller, ordenados de mayor a menor?\tes\tSELECT t.nombre, count(*) FROM "
       "barcos b JOIN talleres t ON t.id = b.id_taller GROUP BY t.id ORDER BY count(*) DESC\n"
       "Muestra los nombres de los talleres en orden lexicográfico.\tes\tSELECT nombre FROM talleres ORDER BY "
       "nombre\n"
       "muestra los nombres de los barcos ordenados por peso de forma descendente\tes\tSELECT nombre FROM barcos "
       "ORDER BY peso DESC\n"
       "Lista los nombres de los talleres en orden descendente de empleados.\tes\tSELECT nombre FROM talleres "
       "ORDER BY empleados DESC\n"
       "Muestra los nombres de los barcos ordenados por peso de mayor a menor.\tes\tSELECT nombre FROM barcos "
       "ORDER BY peso DESC\n"
       "Muestra los nombres de los barcos. Ordena los resultados por peso.\tes\tSELECT nombre FROM barcos "
       "ORDER BY peso\n"
       "Lista los barcos del más ligero al más pesado.\tes\tSELECT nombre FROM barcos ORDER BY peso\n"
       "Ordena los barcos del más pesado al más ligero.\tes\tSELECT nombre FROM barcos ORDER BY peso DESC\n"},
      // the order said of a table whose records another table refers to
      // (an edition's novel_id): what is shown is ordered, not the key
      {"library",
       {"CREATE TABLE novels (novel_id INTEGER PRIMARY KEY, title TEXT, author TEXT)",
        "CREATE TABLE editions (edition_id INTEGER PRIMARY KEY, novel_id INTEGER REFERENCES novels(novel_id), "
        "imprint TEXT)",
        "INSERT INTO novels VALUES (1, 'Grey Harbour', 'Olga Ruiz'), (2, 'Salt Road', 'Ben Achter'), "
        "(3, 'Winter Key', 'Mia Lund')",
        "INSERT INTO editions VALUES (1, 1, 'Penfold'), (2, 1, 'Ashby'), (3, 2, 'Penfold'), (4, 3, 'Ashby')"},
       "Give the titles of all novels in ascending alphabetical order.\ten\tSELECT title FROM novels ORDER BY "
       "title\n"
       "List the novel titles in descending manner.\ten\tSELECT title FROM novels ORDER BY title DESC\n"},
      // dates ordered from the latest or from the earliest, said in words
      {"regattas",
       {"CREATE TABLE races (race_id INTEGER PRIMARY KEY, race_name TEXT, race_date TEXT, entrants INTEGER)",
        "INSERT INTO races VALUES (1, 'Fastnet Dash', '2019-08-03', 41), (2, 'Solent Sprint', '2021-05-16', 18), "
        "(3, 'Harbour Cup', '2017-09-30', 27), (4, 'North Sea Run', '2022-06-11', 33)"},
       "Show the race names sorted by date from latest to earliest.\ten\tSELECT race_name FROM races "
       "ORDER BY race_date DESC\n"
       "Show the race names by date, starting with the latest one.\ten\tSELECT race_name FROM races ORDER BY "
       "race_date DESC\n"
       "Show the race names sorted by date from oldest to most recent.\ten\tSELECT race_name FROM races "
       "ORDER BY race_date\n"
       "Show the race names sorted by date from most recent to oldest.\ten\tSELECT race_name FROM races "
       "ORDER BY race_date DESC\n"
       "Show the races from newest to oldest.\ten\tSELECT race_name FROM races ORDER BY race_date DESC\n"
       "Sort the races from oldest to newest.\ten\tSELECT race_name FROM races ORDER BY race_date\n"
       // the same ends said with their articles
       "List the races from the latest to the earliest.\ten\tSELECT race_name FROM races ORDER BY race_date "
       "DESC\n"},
  };
  return databases;
}

class RowOrder : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RowOrder, row_order_databases())

// Where the key cannot be told, the ask is not claimed: two columns shown
// and no key named.
TEST_F(RowOrder, AnOrderWhoseKeyCannotBeToldIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "List the names and weights of the boats in ascending order.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(row_order_databases(), asks, dir_), "");
}

// Two ends whose adjectives measure two columns of the rows (a gross and a
// net weight) tell no key: declined.
TEST_F(RowOrder, EndsMeasuringTwoColumnsAreDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"freight",
       {"CREATE TABLE crates (crate_id INTEGER PRIMARY KEY, crate_label TEXT, gross_weight REAL, net_weight REAL)",
        "INSERT INTO crates VALUES (1, 'Figs', 40.5, 31.0), (2, 'Nails', 22.0, 20.5), (3, 'Wool', 12.5, 9.0)"},
       ""}};
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "List the crates from heaviest to lightest.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// The ends of an order said in time ("from latest to earliest", "from
// oldest to newest") are no extreme of the rows (the oldest season alone),
// and order only moments or numbers: never the names shown when no key is
// named. Claimed in the right order, or declined.
TEST_F(RowOrder, EndsInTimeOrderMomentsAndPickNoRow) {
  const OwnDatabase seasons{
      "sailing_seasons",
      {"CREATE TABLE races (race_id INTEGER PRIMARY KEY, race_name TEXT, race_date TEXT, season INTEGER)",
       "INSERT INTO races VALUES (1, 'Fastnet Dash', '2019-08-03', 2019), (2, 'Solent Sprint', '2021-05-16', 2021), "
       "(3, 'Harbour Cup', '2017-09-30', 2017), (4, 'North Sea Run', '2022-06-11', 2022)"},
      "List the race names ordered by season from oldest to newest.\ten\tSELECT race_name FROM races ORDER BY "
      "season\n"
      "List the race names from latest to earliest.\ten\tSELECT race_name FROM races ORDER BY race_date DESC\n"
      "List the race names in order from the most recent.\ten\tSELECT race_name FROM races ORDER BY race_date "
      "DESC\n"
      "List the race names starting with the latest.\ten\tSELECT race_name FROM races ORDER BY race_date DESC\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(seasons, dir_), "");
}

}  // namespace
