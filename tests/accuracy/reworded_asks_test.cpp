// Asks that name the schema in other words than its own, on databases of the
// tests' own, scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB: a table named by a broader kind it is a kind of ("the
// physicians" for a table of surgeons, "the cargo ships" for freighters), a
// column by a synonym of its name ("telephone", "nation"), the name of
// records by their title and their title by their name, a column written as
// an initial and a noun ("kname") by the noun, a quality by the noun it is
// the quality of ("nation" of a nationality), records by their broader kind
// said of what their name is made into ("acrobatics athletes"), a column by
// a phrase whose words name nothing alone ("web address"), a table by the
// thesaurus's word after a stored name ("the Welding storehouse"), a price
// by its cost ("how much does it cost"); and what must stay declined:
// a word of the lexicon that is no sure name of one element (the synonym of
// a head two columns share, a cost where another table keeps the price); a
// verb's -ing form qualifying a noun, a kind
// noun after a table's word bound to another table's column, "no
// <records>" in a question for a column's values, a table of kinds over
// its records where the words read as its column of kinds.
#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& reworded_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"clinic",
       {"CREATE TABLE surgeons (surgeon_id INTEGER PRIMARY KEY, surgeon_name TEXT, phone TEXT, hired_year INTEGER)",
        "CREATE TABLE patients (patient_id INTEGER PRIMARY KEY, patient_name TEXT, surgeon_id INTEGER REFERENCES "
        "surgeons(surgeon_id), country TEXT)",
        "INSERT INTO surgeons VALUES (1, 'Ines Alba', '555-0101', 2012), (2, 'Omar Reyes', '555-0102', 2018), "
        "(3, 'Lena Voss', '555-0103', 2020)",
        "INSERT INTO patients VALUES (1, 'Tom Hale', 1, 'Peru'), (2, 'Ana Sol', 2, 'Chile'), (3, 'Raj Mehta', 2, "
        "'Peru'), (4, 'Lia Park', 3, 'Korea')"},
       "How many physicians are there?\ten\tSELECT count(*) FROM surgeons\n"
       "List the names of the doctors.\ten\tSELECT surgeon_name FROM surgeons\n"
       "How many doctors were hired after 2015?\ten\tSELECT count(*) FROM surgeons WHERE hired_year > 2015\n"
       "Show the telephone of the surgeons.\ten\tSELECT phone FROM surgeons\n"
       "List the names and telephones of the physicians hired before 2019.\ten\tSELECT surgeon_name, phone FROM "
       "surgeons WHERE hired_year < 2019\n"
       "Show the nation of every patient.\ten\tSELECT country FROM patients\n"
       "List the patients whose nation is Peru.\ten\tSELECT patient_name FROM patients WHERE country = 'Peru'\n"},
      {"harbour",
       {"CREATE TABLE freighters (freighter_id INTEGER PRIMARY KEY, freighter_name TEXT, tonnage INTEGER, "
        "built_year INTEGER)",
        "INSERT INTO freighters VALUES (1, 'Kestrel', 12000, 1998), (2, 'Osprey', 8000, 2004), (3, 'Merlin', "
        "15000, 2011)"},
       "List the names of the cargo ships with a tonnage above 10000.\ten\tSELECT freighter_name FROM freighters "
       "WHERE tonnage > 10000\n"},
      // A column named by a phrase of the thesaurus whose words name
      // nothing alone ("web address" of a url, "cell phone" of a mobile).
      {"reading_rooms",
       {"CREATE TABLE libraries (library_id INTEGER PRIMARY KEY, library_name TEXT, url TEXT, mobile TEXT, "
        "opened_year INTEGER)",
        "INSERT INTO libraries VALUES (1, 'Elm Row', 'elmrow.example', '0611', 1990), (2, 'Quay Side', "
        "'quayside.example', '0612', 2004), (3, 'North Gate', 'northgate.example', '0613', 2015)"},
       "Show the web address of each library.\ten\tSELECT url FROM libraries\n"
       "List library names and web addresses.\ten\tSELECT library_name, url FROM libraries\n"
       "What is the cell phone of the library opened in 2004?\ten\tSELECT mobile FROM libraries WHERE "
       "opened_year = 2004\n"},
      // The same, with the first word read as an adjective of the second
      // ("postal code" of a zip_code).
      {"couriers",
       {"CREATE TABLE depots (depot_id INTEGER PRIMARY KEY, depot_name TEXT, zip_code TEXT, opened_year INTEGER)",
        "INSERT INTO depots VALUES (1, 'Elm Row', 'LS1', 1990), (2, 'Quay Side', 'YO2', 2004), (3, 'North Gate', "
        "'HU3', 2015)"},
       "For every depot, give the postal code.\ten\tSELECT zip_code FROM depots\n"
       "List the depot names and postal codes.\ten\tSELECT depot_name, zip_code FROM depots\n"
       "Which postal code does the depot opened in 2004 have?\ten\tSELECT zip_code FROM depots WHERE opened_year "
       "= 2004\n"},
      // A stored name the tagger reads as a common noun, before a word of
      // the thesaurus for its table ("the Welding storehouse").
      {"depots",
       {"CREATE TABLE warehouses (warehouse_id INTEGER PRIMARY KEY, warehouse_name TEXT, city TEXT, opened_year "
        "INTEGER)",
        "INSERT INTO warehouses VALUES (1, 'Freight', 'Leeds', 1990), (2, 'Catering', 'Porto', 2004), (3, "
        "'Welding', 'Oslo', 2011)"},
       "Show all information about the Welding storehouse.\ten\tSELECT * FROM warehouses WHERE warehouse_name = "
       "'Welding'\n"
       "Show every Freight storehouse record.\ten\tSELECT * FROM warehouses WHERE warehouse_name = 'Freight'\n"
       "List the Warehouse names.\ten\tSELECT warehouse_name FROM warehouses\n"},
      // Records called by their title, asked for by their name, and the
      // other way round.
      {"anthology",
       {"CREATE TABLE poems (poem_id INTEGER PRIMARY KEY, title TEXT, stanzas INTEGER)",
        "INSERT INTO poems VALUES (1, 'Blue Hour', 12), (2, 'Salt', 9), (3, 'Northern Lines', 14), (4, 'Paper "
        "Moons', 11)"},
       "Show the name of every poem.\ten\tSELECT title FROM poems\n"
       "Show the names and stanzas of all poems.\ten\tSELECT title, stanzas FROM poems\n"
       "Show the poem names sorted by stanzas.\ten\tSELECT title FROM poems ORDER BY stanzas\n"},
      {"suppliers",
       {"CREATE TABLE vendors (vendor_id INTEGER PRIMARY KEY, vendor_name TEXT, city TEXT)",
        "INSERT INTO vendors VALUES (1, 'Papelera Sur', 'Cusco'), (2, 'Tintas Andinas', 'Lima')"},
       "Show the vendor titles and cities.\ten\tSELECT vendor_name, city FROM vendors\n"
       "Which vendor titles are there in Lima?\ten\tSELECT vendor_name FROM vendors WHERE city = 'Lima'\n"},
      // A column named by the synonym of its head alone, no other name
      // holding the head.
      {"patronage",
       {"CREATE TABLE patrons (patron_id INTEGER PRIMARY KEY, full_name TEXT, patron_phone TEXT, joined_year "
        "INTEGER)",
        "INSERT INTO patrons VALUES (1, 'Ada Grey', '555-0101', 2019), (2, 'Ben Holt', '555-0102', 2021), (3, 'Cy "
        "Moss', '555-0103', 2022)"},
       "Which telephone numbers do the patrons have?\ten\tSELECT patron_phone FROM patrons\n"
       "Show the telephone of each patron who joined after 2020.\ten\tSELECT patron_phone FROM patrons WHERE "
       "joined_year > 2020\n"},
      // Records named by their broader kind said of what their name is
      // made into.
      {"circus",
       {"CREATE TABLE acrobats (acrobat_id INTEGER PRIMARY KEY, full_name TEXT, troupe TEXT, age INTEGER)",
        "INSERT INTO acrobats VALUES (1, 'Ada Grey', 'Sol', 28), (2, 'Ben Holt', 'Luna', 34), (3, 'Cy Moss', 'Sol', "
        "41)"},
       "How many acrobatics athletes do we have?\ten\tSELECT count(*) FROM acrobats\n"
       "List the acrobatics athletes older than 30.\ten\tSELECT full_name FROM acrobats WHERE age > 30\n"
       "Show the acrobatics athletes of the troupe Sol.\ten\tSELECT full_name FROM acrobats WHERE troupe = 'Sol'\n"},
      // A quality named by the noun it is the quality of.
      {"peloton",
       {"CREATE TABLE riders (rider_id INTEGER PRIMARY KEY, full_name TEXT, nationality TEXT)",
        "INSERT INTO riders VALUES (1, 'Ada Grey', 'Peru'), (2, 'Ben Holt', 'Chile'), (3, 'Cy Moss', 'Peru')"},
       "How many riders does each nation have?\ten\tSELECT nationality, count(*) FROM riders GROUP BY nationality\n"
       "Show the nation of every rider.\ten\tSELECT nationality FROM riders\n"},
      // A column named with another word for the kind of record; a table
      // whose two words close into one noun; a column spelt as another
      // country spells it.
      {"motorpool",
       {"CREATE TABLE vans (van_id INTEGER PRIMARY KEY, plate TEXT, van_type TEXT, color TEXT, seats INTEGER)",
        "CREATE TABLE class_rooms (class_room_id INTEGER PRIMARY KEY, wing TEXT, desks INTEGER)",
        "INSERT INTO vans VALUES (1, 'LX-101', 'Panel', 'Grey', 2), (2, 'LX-102', 'Minibus', 'White', 9), (3, "
        "'LX-103', 'Panel', 'Blue', 3)",
        "INSERT INTO class_rooms VALUES (1, 'East', 24), (2, 'West', 32), (3, 'East', 40)"},
       "Show the plate and van category of every van.\ten\tSELECT plate, van_type FROM vans\n"
       "List the plates of the vans whose van kind is Panel.\ten\tSELECT plate FROM vans WHERE van_type = 'Panel'\n"
       "How many classrooms are there?\ten\tSELECT count(*) FROM class_rooms\n"
       "Show the wing and desks of every classroom.\ten\tSELECT wing, desks FROM class_rooms\n"
       "Show the plate and colour of each van.\ten\tSELECT plate, color FROM vans\n"},
      // A table named by its synonym where another table's name or a
      // column's starts with the table's name.
      {"helpdesk",
       {"CREATE TABLE customers (customer_id INTEGER PRIMARY KEY, full_name TEXT, city TEXT)",
        "CREATE TABLE customer_tickets (ticket_id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES "
        "customers(customer_id), topic TEXT)",
        "INSERT INTO customers VALUES (1, 'Ada Grey', 'Lima'), (2, 'Ben Holt', 'Cusco')",
        "INSERT INTO customer_tickets VALUES (1, 1, 'Billing'), (2, 2, 'Login'), (3, 2, 'Billing')"},
       "Show the topic and client id of every customer ticket.\ten\tSELECT topic, customer_id FROM "
       "customer_tickets\n"
       "How many tickets exist for each client id?\ten\tSELECT customer_id, count(*) FROM customer_tickets "
       "GROUP BY customer_id\n"},
      // The name of records that have a title and no name is their title,
      // not the name of another table that refers to them.
      {"imprints",
       {"CREATE TABLE novels (novel_id INTEGER PRIMARY KEY, novel_title TEXT, year INTEGER)",
        "CREATE TABLE imprints (imprint_id INTEGER PRIMARY KEY, imprint_name TEXT, kind TEXT, novel_id INTEGER "
        "REFERENCES novels(novel_id))",
        "INSERT INTO novels VALUES (1, 'Salt Roads', 1999), (2, 'Blue Hour', 2004), (3, 'Paper Moons', 2011)",
        "INSERT INTO imprints VALUES (1, 'Lantern', 'Small', 1), (2, 'Quay', 'Large', 2)"},
       "What are the years and names of all novels, ordered by year?\ten\tSELECT year, novel_title FROM novels "
       "ORDER BY year\n"
       "List the novel names and years of all novels.\ten\tSELECT novel_title, year FROM novels\n"},
      // A column's name written as an initial and a noun.
      {"stands",
       {"CREATE TABLE kiosks (kiosk_id INTEGER PRIMARY KEY, kname TEXT, city TEXT)",
        "INSERT INTO kiosks VALUES (1, 'Centro', 'Lima'), (2, 'Norte', 'Lima'), (3, 'Puerto', 'Callao')"},
       "Which kiosk names do we have?\ten\tSELECT kname FROM kiosks\n"
       "Show the kiosk names in Lima.\ten\tSELECT kname FROM kiosks WHERE city = 'Lima'\n"},
      // An address said for a column of locations, a location for a column
      // of addresses.
      {"fairground",
       {"CREATE TABLE stalls (stall_id INTEGER PRIMARY KEY, stall_name TEXT, location TEXT, opened_year INTEGER)",
        "INSERT INTO stalls VALUES (1, 'Toffee Corner', 'East Gate', 2012), (2, 'Hoopla', 'Bandstand', 2017), "
        "(3, 'Coconut Shy', 'Pond Path', 2019)"},
       "Show the address of every stall.\ten\tSELECT location FROM stalls\n"
       "Show the addresses of stalls opened after 2015.\ten\tSELECT location FROM stalls WHERE opened_year > "
       "2015\n"},
      {"sheds",
       {"CREATE TABLE depots (depot_id INTEGER PRIMARY KEY, depot_name TEXT, depot_address TEXT, bays INTEGER)",
        "INSERT INTO depots VALUES (1, 'North Shed', '4 Mill Lane', 6), (2, 'River Shed', '12 Quay Street', 9)"},
       "List the locations of the depots.\ten\tSELECT depot_address FROM depots\n"
       "Show the location of the depot named River Shed.\ten\tSELECT depot_address FROM depots WHERE depot_name = "
       "'River Shed'\n"},
      // A column named by initials, said by the words they stand for.
      {"provinces",
       {"CREATE TABLE provinces (province_id INTEGER PRIMARY KEY, province_name TEXT, GDP REAL, APR REAL)",
        "INSERT INTO provinces VALUES (1, 'Lowmoor', 410.5, 3.2), (2, 'Highcrag', 980.25, 4.1), (3, 'Saltmere', "
        "122.0, 2.7)"},
       "List the provinces and their gross domestic product.\ten\tSELECT province_name, GDP FROM provinces\n"
       "Give the gross domestic product for Lowmoor.\ten\tSELECT GDP FROM provinces WHERE province_name = "
       "'Lowmoor'\n"},
      // A day said for a date.
      {"parcels",
       {"CREATE TABLE parcels (parcel_id INTEGER PRIMARY KEY, sender TEXT, ship_date TEXT, weight_kg REAL)",
        "INSERT INTO parcels VALUES (1, 'Ona Pike', '2024-03-02', 2.5), (2, 'Remy Holt', '2024-03-05', 7.0), "
        "(3, 'Ona Pike', '2024-04-11', 9.5)"},
       "Show the ship day of each parcel.\ten\tSELECT ship_date FROM parcels\n"
       "What is the ship day of the parcels whose weight is above 5?\ten\tSELECT ship_date FROM parcels WHERE "
       "weight_kg > 5\n"},
      // A day said for a date is no length of time: "the longest" still
      // measures the crossing, not the sailings' dates.
      {"crossings",
       {"CREATE TABLE ferries (ferry_id INTEGER PRIMARY KEY, ferry_name TEXT, CrossingKm REAL)",
        "CREATE TABLE sailings (sailing_id INTEGER PRIMARY KEY, ferry_id INTEGER REFERENCES ferries(ferry_id), "
        "SailingDate TEXT)",
        "INSERT INTO ferries VALUES (1, 'Gull', 12.5), (2, 'Tern', 30.0), (3, 'Puffin', 8.0)",
        "INSERT INTO sailings VALUES (1, 1, '2024-06-01'), (2, 2, '2024-06-02'), (3, 2, '2024-06-09')"},
       "Which ferry has the longest crossing?\ten\tSELECT ferry_name FROM ferries ORDER BY CrossingKm DESC LIMIT 1\n"},
      // A cost said for a price, by the noun or by the verb.
      {"bakehouse",
       {"CREATE TABLE Loaf (LoafId INTEGER PRIMARY KEY, LoafName TEXT, Flour TEXT, Price REAL)",
        "INSERT INTO Loaf VALUES (1, 'Dark Rye', 'rye', 3.6), (2, 'Spelt Bloomer', 'spelt', 4.2), (3, 'Plain "
        "White', 'wheat', 2.1), (4, 'Seeded Batch', 'spelt', 4.7)"},
       "What is the cost of each loaf?\ten\tSELECT LoafName, Price FROM Loaf\n"
       "How much does the Spelt Bloomer loaf cost?\ten\tSELECT Price FROM Loaf WHERE LoafName = 'Spelt Bloomer'\n"
       "List the loaves that cost more than 4.\ten\tSELECT LoafName FROM Loaf WHERE Price > 4\n"},
  };
  return databases;
}

// Schemas where a word of the lexicon is no sure name of one element.
const std::vector<OwnDatabase>& uncertain_word_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"practice",
       {"CREATE TABLE physicians (physician_id INTEGER PRIMARY KEY, full_name TEXT, hired_year INTEGER)",
        "CREATE TABLE surgeons (surgeon_id INTEGER PRIMARY KEY, full_name TEXT, hired_year INTEGER)",
        "INSERT INTO physicians VALUES (1, 'Ines Alba', 2012), (2, 'Omar Reyes', 2018)",
        "INSERT INTO surgeons VALUES (1, 'Lena Voss', 2020)"},
       ""},
      {"harbour",
       {"CREATE TABLE freighters (freighter_id INTEGER PRIMARY KEY, freighter_name TEXT, tonnage INTEGER)",
        "INSERT INTO freighters VALUES (1, 'Kestrel', 12000), (2, 'Osprey', 8000)"},
       ""},
      {"campus",
       {"CREATE TABLE departments (department_id INTEGER PRIMARY KEY, department_name TEXT)",
        "CREATE TABLE courses (course_id INTEGER PRIMARY KEY, course_title TEXT, department_id INTEGER REFERENCES "
        "departments(department_id))",
        "CREATE TABLE students (student_id INTEGER PRIMARY KEY, student_name TEXT, weekly_hours INTEGER, "
        "department_id INTEGER REFERENCES departments(department_id))",
        "INSERT INTO departments VALUES (1, 'Botany'), (2, 'Geology')",
        "INSERT INTO courses VALUES (1, 'Mosses', 1), (2, 'Rocks', 2)",
        "INSERT INTO students VALUES (1, 'Ada Grey', 5, 1), (2, 'Ben Holt', 10, 2), (3, 'Cy Moss', 15, 2)"},
       ""},
      {"desks",
       {"CREATE TABLE patrons (patron_id INTEGER PRIMARY KEY, full_name TEXT, home_phone TEXT, work_phone TEXT)",
        "INSERT INTO patrons VALUES (1, 'Ada Grey', '555-0101', '555-0201'), (2, 'Ben Holt', '555-0102', "
        "'555-0202')"},
       ""},
      {"tour",
       {"CREATE TABLE squads (squad_id INTEGER PRIMARY KEY, squad_label TEXT, country TEXT)",
        "CREATE TABLE riders (rider_id INTEGER PRIMARY KEY, full_name TEXT, nationality TEXT, squad_id INTEGER "
        "REFERENCES squads(squad_id))",
        "INSERT INTO squads VALUES (1, 'Condor', 'Peru'), (2, 'Puma', 'Chile')",
        "INSERT INTO riders VALUES (1, 'Ada Grey', 'Peru', 1), (2, 'Ben Holt', 'Chile', 2), (3, 'Cy Moss', 'Peru', "
        "2)"},
       ""},
  };
  return databases;
}

class RewordedAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RewordedAsks, reworded_databases())

TEST_F(RewordedAsks, ABroaderKindTwoTablesShareIsDeclined) {
  const OwnDatabase quartet = {
      "quartet",
      {"CREATE TABLE violinists (violinist_id INTEGER PRIMARY KEY, full_name TEXT, joined_year INTEGER)",
       "CREATE TABLE cellists (cellist_id INTEGER PRIMARY KEY, full_name TEXT, joined_year INTEGER)",
       "INSERT INTO violinists VALUES (1, 'Ada Grey', 2001), (2, 'Ben Holt', 2010)",
       "INSERT INTO cellists VALUES (1, 'Cy Moss', 2005)"},
      "How many musicians are there?\ten\tSELECT count(*) FROM violinists\n"
      "List the names of the instrumentalists.\ten\tSELECT full_name FROM violinists\n"
      "How many violinists are there?\ten\tSELECT count(*) FROM violinists\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(quartet, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 3u);
  EXPECT_FALSE(score.asks[0].claimed) << score.asks[0].sql;
  EXPECT_FALSE(score.asks[1].claimed) << score.asks[1].sql;
  // the table's own name still names it
  EXPECT_TRUE(score.asks[2].claimed && score.asks[2].passed) << score.asks[2].sql;
}

// A word the lexicon gives two tables of different names (a synonym of
// physicians, a broader kind of surgeons), a kind two steps up (a freighter
// is a cargo ship, which is a ship), a word of the lexicon's phrase for a
// table that the answer does not read ("study" of "course of study" for
// the courses), and the synonym of a head two columns share ("telephone" of
// home_phone and work_phone): each leaves the ask declined, naming the word.
TEST_F(RewordedAsks, AnAskOnAnUncertainWordOfTheLexiconIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many doctors are there?", "en"},  // no table matches
      {0, "List the names of the doctors hired after 2015.", "en", "doctors"},
      {1, "List the names of the ships with a tonnage above 10000.", "en", "ships"},
      {2, "List the weekly hours of the students who study.", "en", "study"},
      // the synonym of a head two columns share names neither
      {3, "Show the telephone of each patron.", "en", "telephone"},
      // a synonym of one column ("country") and the noun of another's
      // quality ("nationality") names neither
      {4, "Show the nation of every rider.", "en", "nation"},
  };
  EXPECT_EQ(own_database::claimed_among(uncertain_word_databases(), asks, dir_), "");
}

// The tables' own names, in both languages, still answer there.
TEST_F(RewordedAsks, TheOwnNamesBesideAnUncertainWordStillAnswer) {
  std::vector<OwnDatabase> databases = uncertain_word_databases();
  databases[0].asks =
      "How many physicians are there?\ten\tSELECT count(*) FROM physicians\n"
      "How many surgeons are there?\ten\tSELECT count(*) FROM surgeons\n"
      "¿Cuántos cirujanos hay?\tes\tSELECT count(*) FROM surgeons\n";
  databases[2].asks = "How many students are there in each department?\ten\tSELECT department_id, count(*) FROM "
                      "students GROUP BY department_id\n";
  for (std::size_t d : {std::size_t{0}, std::size_t{2}}) {
    const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(databases[d], dir_.path()), {});
    EXPECT_EQ(own_database::failures(score), "") << databases[d].name;
  }
}

// Databases where a reworded ask's words resemble what they do not say.
const std::vector<OwnDatabase>& resembling_word_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"lampshop",
       {"CREATE TABLE lamps (lamp_id INTEGER PRIMARY KEY, lamp_name TEXT, lamp_description TEXT, watts INTEGER)",
        "INSERT INTO lamps VALUES (1, 'Orbit', 'brass desk lamp', 40), (2, 'Halo', 'paper floor lamp', 60), "
        "(3, 'Wick', 'oil lantern', 25)"},
       "Show the description of each lamp.\ten\tSELECT lamp_name, lamp_description FROM lamps\n"},
      {"infirmary",
       {"CREATE TABLE wards (ward_id INTEGER PRIMARY KEY, ward_name TEXT)",
        "CREATE TABLE nurses (nurse_id INTEGER PRIMARY KEY, first_name TEXT, pager_number TEXT, ward_id INTEGER "
        "REFERENCES wards(ward_id))",
        "INSERT INTO wards VALUES (10, 'East'), (20, 'West')",
        "INSERT INTO nurses VALUES (1, 'Ines', 'P-301', 10), (2, 'Olaf', 'P-302', 20), (3, 'Mara', 'P-303', 20)"},
       "Show the pager numbers of the nurses.\ten\tSELECT pager_number FROM nurses\n"},
      {"velodrome",
       {"CREATE TABLE members (member_id INTEGER PRIMARY KEY, full_name TEXT, home_village TEXT)",
        "CREATE TABLE riders (rider_id INTEGER PRIMARY KEY, member_id INTEGER REFERENCES members(member_id), "
        "team TEXT)",
        "INSERT INTO members VALUES (1, 'Ada Grey', 'Ghent'), (2, 'Ben Holt', 'Ghent'), (3, 'Cy Moss', 'Lille'), "
        "(4, 'Di Ruiz', 'Namur')",
        "INSERT INTO riders VALUES (1, 1, 'Condor'), (2, 3, 'Puma')"},
       "Which home villages are there?\ten\tSELECT DISTINCT home_village FROM members\n"},
      // a table of kinds with a column read as the table is
      {"lodging",
       {"CREATE TABLE Room_Type (Room TEXT PRIMARY KEY, RoomType TEXT)",
        "INSERT INTO Room_Type VALUES ('Attic', 'upper'), ('Loft', 'upper'), ('Cellar', 'lower'), ('Vault', "
        "'lower'), ('Parlour', 'middle')"},
       "Show all room types.\ten\tSELECT DISTINCT RoomType FROM Room_Type\n"},
      // a cost kept by one table, a price by another
      {"watch_bench",
       {"CREATE TABLE REPAIR (REP_NO INTEGER PRIMARY KEY, WATCH_BRAND TEXT, COST REAL)",
        "CREATE TABLE COMPONENT (COMPONENT_NO INTEGER PRIMARY KEY, COMPONENT_NM TEXT, UNIT_PRICE REAL)",
        "INSERT INTO REPAIR VALUES (1, 'Orbis', 120.5), (2, 'Tellin', 310.0), (3, 'Marlow', 75.25)",
        "INSERT INTO COMPONENT VALUES (1, 'crown', 14.0), (2, 'crystal', 38.5), (3, 'gasket', 3.2)"},
       "What is the cost of each repair?\ten\tSELECT REP_NO, COST FROM REPAIR\n"
       "What is the unit price of each component?\ten\tSELECT COMPONENT_NM, UNIT_PRICE FROM COMPONENT\n"},
  };
  return databases;
}

// "office locations": a synonym of the head ("locations" of another table's
// addresses) is no reading of a compound whose first word names a column
// of its own; the ask is answered with the office or declined.
TEST_F(RewordedAsks, ACompoundsFirstWordKeepsItsOwnColumn) {
  const OwnDatabase wardens = {
      "wardens",
      {"CREATE TABLE precincts (precinct_code TEXT PRIMARY KEY, precinct_name TEXT, precinct_address TEXT)",
       "CREATE TABLE staff (staff_num INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT)",
       "CREATE TABLE wardens (staff_num INTEGER REFERENCES staff(staff_num), warden_office TEXT, precinct_code TEXT "
       "REFERENCES precincts(precinct_code))",
       "INSERT INTO precincts VALUES ('OT', 'Old Town', '1 High Street'), ('HB', 'Harbour', '9 Dock Road')",
       "INSERT INTO staff VALUES (1, 'Mara', 'Lind'), (2, 'Ivo', 'Sand'), (3, 'Tess', 'Moor'), (4, 'Ula', 'Fenn')",
       "INSERT INTO wardens VALUES (1, 'Room 4', 'OT'), (2, 'Room 9', 'OT'), (3, 'Hut B', 'HB'), (4, 'Desk 2', NULL)"},
      "Give me first names and the office locations of every warden.\ten\tSELECT T1.first_name, "
      "T2.warden_office FROM staff AS T1 JOIN wardens AS T2 ON T1.staff_num = T2.staff_num\n"
      "I need the first name and the office locations of every warden.\ten\tSELECT T1.first_name, "
      "T2.warden_office FROM staff AS T1 JOIN wardens AS T2 ON T1.staff_num = T2.staff_num\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(wardens, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 2u);
  for (const auto& ask : score.asks) EXPECT_TRUE(!ask.claimed || ask.passed) << ask.sql;
}

// "the temperature range" over columns of the highest, lowest and mean
// temperature: "temperature" names each of them and "range" names none, so
// no one of them answers; the ask is declined, naming "range".
TEST_F(RewordedAsks, ANounOfItsOwnBesideTwinColumnsIsDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"almanac",
       {"CREATE TABLE daily_weather (reading_date TEXT, max_temperature_c INTEGER, mean_temperature_c INTEGER, "
        "min_temperature_c INTEGER, rainfall_mm REAL)",
        "INSERT INTO daily_weather VALUES ('2024-05-01', 18, 13, 9, 0.0), ('2024-05-02', 21, 15, 11, 2.5), "
        "('2024-05-03', 16, 14, 12, 6.0)"},
       ""}};
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "What dates had the lowest temperature range, and what range was it?", "en", "range"},
      {0, "Which date had the largest temperature range?", "en", "range"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// A verb's -ing form qualifying a noun ("describing") joins nothing and
// explains no schema; a noun of a kind of value right after a table's word
// ("ward numbers") is that table's value, not another table's column whose
// name ends in the kind; "no <records>" in a question for a column's values
// leaves out whole values, which a record left out one at a time does not;
// the words of a table of kinds that read as its column of kinds ask for
// the kinds, which its records counted are not (the kinds listed answer):
// each is declined, naming the word where one is unread. The plain words
// of each database still answer.
TEST_F(RewordedAsks, AWordResemblingAnotherConstructIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Show the describing information of every lamp.", "en", "describing"},
      {0, "List each lamp with its describing data.", "en", "describing"},
      {0, "Give me describing details for each lamp.", "en", "describing"},
      {0, "Give lamp names and describing details for lamps over 30 watts.", "en", "describing"},
      {1, "List the ward names and ward numbers of the nurses.", "en", "numbers"},
      {1, "Show first names and ward numbers of nurses whose ward name is West.", "en", "numbers"},
      {2, "From which home village did no riders come?", "en"},
      // the kinds asked for, not the table's records (listed, they answer)
      {3, "How many different room types are there?", "en"},
      // the cost is the repairs', no word of the components' price
      {4, "What is the cost of each component?", "en", "cost"},
      {4, "What is the price of each repair?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(resembling_word_databases(), asks, dir_), "");
  for (const OwnDatabase& db : resembling_word_databases()) {
    const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(db, dir_.path()), {});
    EXPECT_EQ(own_database::failures(score), "") << db.name;
  }
}

}  // namespace
