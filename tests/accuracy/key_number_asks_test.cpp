// A number written right after the name of a key ("the courier with ID
// 2004") picks the record of that key, whatever its digits look like: keys
// of four digits read as years otherwise, and the ask would be declined
// with the number named. The statement comparing the key with it answers,
// on SQLite, PostgreSQL and MariaDB. A number compared with the key of
// another table than the one the ask names stays declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& key_number_databases() {
  static const std::vector<OwnDatabase> databases = {
      // couriers keyed by numbers that look like years, and the parcels
      // they carry (one of them keyed by a courier's number too)
      {"couriers",
       {"CREATE TABLE courier (courier_id INTEGER PRIMARY KEY, full_name TEXT, surname TEXT, home_town TEXT, vans "
        "INTEGER, hired_year INTEGER)",
        "INSERT INTO courier VALUES (1998, 'Ana Ruiz', 'Ruiz', 'Toledo', 3, 2015), (2004, 'Bo Lind', 'Lind', 'Malmo', "
        "1, 2019), (2010, 'Cy Oduya', 'Oduya', 'Lagos', 5, 2012), (2016, 'Di Park', 'Park', 'Busan', 2, 2021)",
        "CREATE TABLE parcel (parcel_id INTEGER PRIMARY KEY, courier_id INTEGER REFERENCES courier(courier_id), "
        "weight_kg REAL, destination TEXT)",
        "INSERT INTO parcel VALUES (1, 1998, 2.5, 'Madrid'), (2, 1998, 1.0, 'Lyon'), (3, 2010, 7.2, 'Accra'), (4, "
        "2016, 0.4, 'Seoul'), (5, 2004, 3.3, 'Oslo'), (2010, 2016, 1.1, 'Pusan')"},
       "What is the home town of the courier with ID 2004?\ten\tSELECT home_town FROM courier WHERE courier_id = "
       "2004\n"
       "For the courier with ID 1998, show the full name.\ten\tSELECT full_name FROM courier WHERE courier_id = 1998\n"
       "Tell me the surname of courier with id 2016.\ten\tSELECT surname FROM courier WHERE courier_id = 2016\n"
       "How many parcels does the courier with ID 2016 carry?\ten\tSELECT count(*) FROM parcel WHERE courier_id = "
       "2016\n"},
  };
  return databases;
}

class KeyNumberAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(KeyNumberAsks, key_number_databases())

// "the parcels of 2010" names no key before the number: over parcels that
// keep no date, a year compared with their key picks no year's parcels.
// "the parcels of the courier with ID 2010" composed as the parcel keyed
// 2010: the number is a key's, but not the courier's the ask names.
TEST_F(KeyNumberAsks, ANumberNotAfterItsKeysNameIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Show the parcels of 2010.", "en", "2010"},
      {0, "List the parcels of the courier with ID 2010.", "en", "courier"},
  };
  EXPECT_EQ(own_database::claimed_among(key_number_databases(), asks, dir_), "");
}

// "the date of rental 17" over rentals titled by their date: the number
// after the table's word numbers one rental; read as a day of this month it
// picks the rentals of that day, and is named as not understood.
TEST_F(KeyNumberAsks, ARecordsNumberIsNotReadAsADay) {
  static const std::vector<OwnDatabase> databases = {
      {"canoe_hire",
       {"CREATE TABLE Paddler (PaddlerNo INTEGER PRIMARY KEY, Name TEXT)",
        "CREATE TABLE Rental (RentalNo INTEGER PRIMARY KEY, PaddlerNo INTEGER REFERENCES Paddler(PaddlerNo), "
        "Date TEXT, Status TEXT, Value REAL)",
        "INSERT INTO Paddler VALUES (1, 'Ola'), (2, 'Per')",
        "INSERT INTO Rental VALUES (5, 1, '2024-03-17', 'paid', 80), (17, 2, '2024-05-02', 'open', 120), "
        "(23, 1, '2025-01-17', 'paid', 95), (31, 2, '2025-02-09', 'paid', 60)"},
       ""},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "Show the date of rental 17.", "en", "17"},
      {0, "Show the date of rental 5", "en", "5"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// "the firings that the kiln with id 2 did": the key word and its number
// are the kiln's. The firing keyed 2 is another record than the one the
// ask numbers, and its count is not claimed; the kiln's own key, or the
// firings' reference to it, answers.
TEST_F(KeyNumberAsks, TheKeyOfOtherRecordsThanTheNamedOnesIsDeclined) {
  static const std::vector<OwnDatabase> databases = {
      {"pottery_kilns",
       {"CREATE TABLE kiln (kiln_id INTEGER PRIMARY KEY, site TEXT, max_temp INTEGER)",
        "INSERT INTO kiln VALUES (1, 'Barn', 1280), (2, 'Yard', 1300), (3, 'Shed', 1220)",
        "CREATE TABLE firing (firing_id INTEGER PRIMARY KEY, kiln_id INTEGER REFERENCES kiln(kiln_id), fired_on "
        "TEXT, pieces INTEGER)",
        "INSERT INTO firing VALUES (1, 1, '2024-01-04', 30), (2, 3, '2024-01-11', 12), (3, 3, '2024-02-02', 25), "
        "(4, 2, '2024-02-20', 40), (5, 3, '2024-03-09', 18), (6, 1, '2024-03-30', 22)"},
       "Which site has the kiln with id 2?\ten\tSELECT site FROM kiln WHERE kiln_id = 2\n"},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "Count the firings that the kiln with id 2 did.", "en", "the number of a record"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  EXPECT_EQ(own_database::claimed_wrong_among(databases.front(), dir_), "");
}

}  // namespace
