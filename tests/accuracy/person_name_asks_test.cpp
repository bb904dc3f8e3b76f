// Asks that name people by their first and last names, on schemas that
// write those columns in full ("first_name") or by an initial ("Fname",
// "LName", "rider_first_name"): "first" and "last" of a name are the
// column's words, not a top row with no order to pick it by; a name quoted whole is the one value
// its first and last name columns hold together.
#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& person_name_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"lodge",
       {"CREATE TABLE Guest (GuestNo INTEGER PRIMARY KEY, LName TEXT, Fname TEXT, Age INTEGER)",
        "CREATE TABLE Stay (StayNo INTEGER PRIMARY KEY, GuestNo INTEGER REFERENCES Guest(GuestNo), Nights INTEGER)",
        "INSERT INTO Guest VALUES (1, 'Marlow', 'Ines', 34), (2, 'Quay', 'Tobin', 51), (3, 'Crane', 'Ines', 47)",
        "INSERT INTO Stay VALUES (1, 1, 2), (2, 1, 5), (3, 2, 1), (4, 3, 3)"},
       "I need the first name and also the last name of each guest\ten\tSELECT Fname, LName FROM Guest\n"
       "show me just the last name of our oldest guest\ten\tSELECT LName FROM Guest WHERE Age = (SELECT max(Age) FROM "
       "Guest)\n"
       "I need the first name and also the last name of each guest older than 40\ten\tSELECT Fname, LName FROM Guest WHERE Age > 40\n"},
      // the columns' names lead with their table's word: "first" and "last"
      // written before the term are the words of the name they continue
      {"stable",
       {"CREATE TABLE riders (rider_id INTEGER PRIMARY KEY, rider_first_name TEXT, rider_last_name TEXT, age INTEGER)",
        "INSERT INTO riders VALUES (1, 'Ines', 'Marlow', 34), (2, 'Tobin', 'Quay', 51), (3, 'Wren', 'Holt', 23), "
        "(4, 'Ada', 'Pike', 29)"},
       "Which first names do the riders have?\ten\tSELECT rider_first_name FROM riders\n"
       "For every rider, give the first name.\ten\tSELECT rider_first_name FROM riders\n"
       "Give the last names for riders older than 30.\ten\tSELECT rider_last_name FROM riders WHERE age > 30\n"},
      {"clinic",
       {"CREATE TABLE patients (patient_id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT)",
        "CREATE TABLE visits (visit_id INTEGER PRIMARY KEY, patient_id INTEGER REFERENCES patients(patient_id), "
        "visit_year INTEGER)",
        "INSERT INTO patients VALUES (1, 'Aldo', 'Ferris'), (2, 'Mira', 'Ostrow'), (3, 'Aldo', 'Penn')",
        "INSERT INTO visits VALUES (1, 1, 2021), (2, 1, 2022), (3, 2, 2022), (4, 3, 2020), (5, 3, 2022)"},
       "how many visits did the patient with the first name Mira make?\ten\tSELECT count(*) FROM visits JOIN "
       "patients ON visits.patient_id = patients.patient_id WHERE first_name = 'Mira'\n"
       "how many visits does the patient with first name Aldo and last name Penn have?\ten\tSELECT count(*) FROM "
       "visits JOIN patients ON visits.patient_id = patients.patient_id WHERE first_name = 'Aldo' AND last_name = "
       "'Penn'\n"
       // a name quoted whole, held as its first and its last name
       "how many visits does the patient called \"Mira Ostrow\" have?\ten\tSELECT count(*) FROM visits JOIN "
       "patients ON visits.patient_id = patients.patient_id WHERE first_name = 'Mira' AND last_name = 'Ostrow'\n"},
  };
  return databases;
}

class PersonNameAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(PersonNameAsks, person_name_databases())

// "last" of a name is no extreme: rows picked as the ones with the lowest
// last name do not answer who is the oldest, whatever orders them after.
TEST_F(PersonNameAsks, AnExtremeOfTheNamedColumnIsNoAge) {
  const OwnDatabase lodge = person_name_databases().front();
  const OwnDatabase asks{lodge.name, lodge.statements,
                         "which last name does the oldest guest have?\ten\tSELECT LName FROM Guest WHERE Age = "
                         "(SELECT max(Age) FROM Guest)\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
