// Asks that name people by their first and last names, on schemas that
// write those columns in full ("first_name") or by an initial ("Fname",
// "LName", "rider_first_name"): "first" and "last" of a name are the
// column's words, not a top row with no order to pick it by; a name quoted whole is the one value
// its first and last name columns hold together; a name asked for in full is both columns.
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
      // a name asked for in full is its first and its last name shown
      // together; "full" compares no column, though one stores it as a value
      {"kennel",
       {"CREATE TABLE owners (owner_id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT, town TEXT, membership TEXT)",
        "CREATE TABLE dogs (dog_id INTEGER PRIMARY KEY, owner_id INTEGER REFERENCES owners(owner_id), dog_name TEXT, "
        "breed TEXT)",
        "INSERT INTO owners VALUES (1, 'Ines', 'Marlow', 'Leeds', 'full'), (2, 'Tobin', 'Quay', 'York', 'trial'), "
        "(3, 'Wren', 'Holt', 'Leeds', 'trial'), (4, 'Ada', 'Pike', 'Bath', 'full')",
        "INSERT INTO dogs VALUES (1, 1, 'Rex', 'Collie'), (2, 1, 'Bo', 'Pug'), (3, 2, 'Tess', 'Collie'), "
        "(4, 4, 'Fig', 'Beagle')"},
       "give me full names for every owner living in Leeds\ten\tSELECT first_name, last_name FROM owners WHERE "
       "town = 'Leeds'\n"
       "list the complete name of every owner\ten\tSELECT first_name, last_name FROM owners\n"
       // two words joined before the noun both of their columns end in
       "for owners from York, give first and last names\ten\tSELECT first_name, last_name FROM owners WHERE "
       "town = 'York'\n"
       // the other words said for a part of a name
       "list the surnames of the owners\ten\tSELECT last_name FROM owners\n"
       "how many owners have a full membership?\ten\tSELECT count(*) FROM owners WHERE membership = 'full'\n"},
      // the parts kept as given_name and family_name, asked in both languages
      {"salon",
       {"CREATE TABLE customers (customer_id INTEGER PRIMARY KEY, given_name TEXT, family_name TEXT, city TEXT)",
        "CREATE TABLE visits (visit_id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers(customer_id), "
        "price REAL)",
        "INSERT INTO customers VALUES (1, 'Ines', 'Marlow', 'Leeds'), (2, 'Tobin', 'Quay', 'York'), "
        "(3, 'Wren', 'Holt', 'Leeds'), (4, 'Ada', 'Pike', 'Bath')",
        "INSERT INTO visits VALUES (1, 1, 20.5), (2, 1, 7), (3, 2, 12), (4, 4, 30)"},
       "show the full name of every customer from Bath\ten\tSELECT given_name, family_name FROM customers WHERE city "
       "= 'Bath'\n"
       "for customers in York, give first names and surnames\ten\tSELECT given_name, family_name FROM "
       "customers WHERE city = 'York'\n"
       "list the forenames of the customers\ten\tSELECT given_name FROM customers\n"
       "muestra el nombre completo de cada cliente\tes\tSELECT given_name, family_name FROM customers\n"
       "muestra los apellidos de los clientes que viven en Leeds\tes\tSELECT family_name FROM customers WHERE city = "
       "'Leeds'\n"},
      // a key read as its last word alone ("Id" of EmpID), asked in the plural
      // with its table's word
      {"payroll",
       {"CREATE TABLE Employee (EmpID INTEGER PRIMARY KEY, Fname TEXT, Lname TEXT, Salary INTEGER)",
        "INSERT INTO Employee VALUES (1, 'Ines', 'Marlow', 3400), (2, 'Tobin', 'Quay', 5100), (3, 'Wren', 'Holt', 2300)"},
       "show the employee ids of staff whose salary is over 3000\ten\tSELECT EmpID FROM Employee WHERE Salary > "
       "3000\n"
       "list the employee ids of all employees\ten\tSELECT EmpID FROM Employee\n"
       // a part said in one word beside the other part and its noun
       "for each employee give forename and family name\ten\tSELECT Fname, Lname FROM Employee\n"
       "list the surname and given name for each employee\ten\tSELECT Lname, Fname FROM Employee\n"},
      // two tables keep the parts of a name: the other words for a part name
      // the column of the table the ask names
      {"faculty",
       {"CREATE TABLE PUPIL (PUP_NUM INTEGER PRIMARY KEY, PUP_FNAME TEXT, PUP_LNAME TEXT, PUP_GRADE INTEGER)",
        "CREATE TABLE TUTOR (TUT_NUM INTEGER PRIMARY KEY, TUT_FNAME TEXT, TUT_LNAME TEXT)",
        "INSERT INTO PUPIL VALUES (1, 'Ines', 'Marlow', 7), (2, 'Tobin', 'Quay', 9), (3, 'Wren', 'Holt', 8)",
        "INSERT INTO TUTOR VALUES (1, 'Ada', 'Pike'), (2, 'Noor', 'Vance')"},
       "which forenames do the pupils have?\ten\tSELECT PUP_FNAME FROM PUPIL\n"
       "give the surnames of every tutor\ten\tSELECT TUT_LNAME FROM TUTOR\n"
       "the family names of pupils in grade 9\ten\tSELECT PUP_LNAME FROM PUPIL WHERE PUP_GRADE = 9\n"},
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
