// Asks about a table whose word also names another table's reference column
// (a venue's "Venue_ID" in its fixtures), on databases of the tests' own,
// scored against hand-written SQL on SQLite, PostgreSQL and MariaDB: the
// table's word leading a compound term ("the venue names") names the table
// whose attribute is asked for, not the other table that only refers to it,
// and the attribute's own word in the plural ("names") is the attribute, no
// value of it; a pro-form after a group request ("for each venue, how many
// fixtures are held there?") names no term to group by; a table named by a
// noun with a Latin plural is named by its regular plural too ("the
// auditoriums"); a plural naming the column a table's key is named for
// ("academies" of academy beside academy_id, "outlets" of outlet_id) stands
// for the table's records; a table's own name ("clients" of a table client)
// names it before a synonym of another table's name (customer) does.
#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& table_word_databases() {
  static const std::vector<OwnDatabase> databases = {
      // CamelCase keys with an underscore; the fixtures refer to the venues
      {"fixtures",
       {"CREATE TABLE venue (Venue_ID INTEGER PRIMARY KEY, Name TEXT, Town TEXT, Seats INTEGER)",
        "CREATE TABLE fixture (Fixture_ID INTEGER PRIMARY KEY, Fixture_Name TEXT, Venue_ID INTEGER REFERENCES "
        "venue(Venue_ID), Season INTEGER, Tier TEXT)",
        "INSERT INTO venue VALUES (1, 'Oak Park', 'Ashby', 4000), (2, 'Mill Lane', 'Brill', 2500), "
        "(3, 'The Dell', 'Corfe', 8000), (4, 'Kiln Field', 'Ashby', 1200)",
        "INSERT INTO fixture VALUES (1, 'Opening Cup', 1, 2020, 'first'), (2, 'Spring Derby', 1, 2021, 'second'), "
        "(3, 'Harvest Shield', 3, 2021, 'first')"},
       "List the venue names.\ten\tSELECT Name FROM venue\n"
       "Show the venue names without any fixture.\ten\tSELECT Name FROM venue WHERE Venue_ID NOT IN "
       "(SELECT Venue_ID FROM fixture)\n"
       "What are the names of the venues without any fixtures?\ten\tSELECT Name FROM venue WHERE Venue_ID NOT IN "
       "(SELECT Venue_ID FROM fixture)\n"
       // "there" after the group request stands for the venue: no term to
       // group by (nor the near "Tier")
       "For each venue, how many fixtures are held there?\ten\tSELECT v.Venue_ID, count(*) FROM venue v JOIN "
       "fixture f ON f.Venue_ID = v.Venue_ID GROUP BY v.Venue_ID\n"},
      // plural snake_case; a Latin plural written in the regular one
      {"recitals",
       {"CREATE TABLE auditorium (auditorium_id INTEGER PRIMARY KEY, title TEXT, seats INTEGER)",
        "CREATE TABLE recital (recital_id INTEGER PRIMARY KEY, recital_title TEXT, auditorium_id INTEGER "
        "REFERENCES auditorium(auditorium_id), held_year INTEGER)",
        "INSERT INTO auditorium VALUES (1, 'North Hall', 300), (2, 'River Room', 120), (3, 'Glass House', 450)",
        "INSERT INTO recital VALUES (1, 'Winter Strings', 1, 2022), (2, 'Late Brass', 1, 2023)"},
       "What are the titles of the auditoriums?\ten\tSELECT title FROM auditorium\n"
       "Show the titles of the auditoriums without any recital.\ten\tSELECT title FROM auditorium WHERE "
       "auditorium_id NOT IN (SELECT auditorium_id FROM recital)\n"},
      // the records named by the word their key is named for: a column
      // academy that names the key academy_id of a table of another name,
      // and a key outlet_id of the bakeries
      {"campuses",
       {"CREATE TABLE campus_list (academy_id INTEGER PRIMARY KEY, academy TEXT, town TEXT, intake INTEGER)",
        "INSERT INTO campus_list VALUES (1, 'Hillcrest', 'Dover', 5200), (2, 'Marsh End', 'Ely', 3100), "
        "(3, 'Northgate', 'Dover', 8400)",
        "CREATE TABLE bakery (outlet_id INTEGER PRIMARY KEY, town TEXT, staff INTEGER)",
        "INSERT INTO bakery VALUES (1, 'Ely', 4), (2, 'Dover', 9), (3, 'Ripon', 3), (4, 'Ely', 6)"},
       "What is the largest intake across all academies?\ten\tSELECT max(intake) FROM campus_list\n"
       "How many bakery outlets are there?\ten\tSELECT count(*) FROM bakery\n"},
      // a table named by a word that is also a synonym of another table's name
      {"agency",
       {"CREATE TABLE customer (customer_id INTEGER PRIMARY KEY, customer_name TEXT, credit REAL)",
        "INSERT INTO customer VALUES (1, 'Rowe', 10), (2, 'Sand', 20), (3, 'Tull', 30)",
        "CREATE TABLE client (client_id INTEGER PRIMARY KEY, client_name TEXT, fee REAL)",
        "INSERT INTO client VALUES (1, 'Urbane Ltd', 400), (2, 'Vale plc', 250)"},
       "How many clients exist?\ten\tSELECT count(*) FROM client\n"
       "How many customers exist?\ten\tSELECT count(*) FROM customer\n"
       "Show the average fee of the clients.\ten\tSELECT avg(fee) FROM client\n"},
  };
  return databases;
}

class TableWordAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TableWordAsks, table_word_databases())

}  // namespace
