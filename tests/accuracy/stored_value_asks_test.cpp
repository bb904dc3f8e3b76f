// Asks whose words name a value stored in a column ("the dogs", "los
// camiones") where no word names the records themselves: a term names only
// an attribute ("the average weight of the dogs"), and the value's column,
// found among the stored values, filters the rows. Whatever the form of the
// ask (a question, a command, "give me"), in the singular or the plural, as
// written or in the other language, and whole where the value itself starts
// with a function word ("in transit"). Databases of the tests' own in several
// naming styles; scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& stored_value_databases() {
  static const std::vector<OwnDatabase> databases = {
      // CamelCase, English values
      {"kennel",
       {"CREATE TABLE Pet (PetID INTEGER PRIMARY KEY, PetName TEXT, Species TEXT, WeightKg REAL)",
        "INSERT INTO Pet VALUES (1, 'Rex', 'dog', 12.5), (2, 'Tom', 'cat', 4.0), (3, 'Fido', 'dog', 20.0), "
        "(4, 'Kit', 'cat', 5.0), (5, 'Tweety', 'bird', 0.3)"},
       "what is the average weight of the dogs?\ten\tSELECT AVG(WeightKg) FROM Pet WHERE Species = 'dog'\n"
       "show the average weight of the dogs\ten\tSELECT AVG(WeightKg) FROM Pet WHERE Species = 'dog'\n"
       "give me the average weight of dogs\ten\tSELECT AVG(WeightKg) FROM Pet WHERE Species = 'dog'\n"
       "what is the total weight of the cats?\ten\tSELECT SUM(WeightKg) FROM Pet WHERE Species = 'cat'\n"
       "list the names of the cats\ten\tSELECT PetName FROM Pet WHERE Species = 'cat'\n"
       "Muestra el peso medio que tienen los perros.\tes\tSELECT AVG(WeightKg) FROM Pet WHERE Species = 'dog'\n"
       "dame el peso medio de todos los perros\tes\tSELECT AVG(WeightKg) FROM Pet WHERE Species = 'dog'\n"},
      // plural snake_case, English values
      {"fleet",
       {"CREATE TABLE vehicles (vehicle_id INTEGER PRIMARY KEY, plate TEXT, body_type TEXT, price REAL)",
        "INSERT INTO vehicles VALUES (1, 'AB-1', 'truck', 40000), (2, 'AB-2', 'van', 25000), "
        "(3, 'AB-3', 'truck', 52000), (4, 'AB-4', 'sedan', 18000), (5, 'AB-5', 'van', 27000)"},
       "show the average price of the trucks\ten\tSELECT AVG(price) FROM vehicles WHERE body_type = 'truck'\n"
       "what is the highest price of the vans?\ten\tSELECT MAX(price) FROM vehicles WHERE body_type = 'van'\n"
       "list the plates of the trucks\ten\tSELECT plate FROM vehicles WHERE body_type = 'truck'\n"
       "dame el precio medio de los camiones\tes\tSELECT AVG(price) FROM vehicles WHERE body_type = 'truck'\n"},
      // Spanish names and values
      {"refugio",
       {"CREATE TABLE animales (id_animal INTEGER PRIMARY KEY, nombre TEXT, especie TEXT, peso REAL)",
        "INSERT INTO animales VALUES (1, 'Rex', 'perro', 12.5), (2, 'Tom', 'gato', 4), (3, 'Fido', 'perro', 20), "
        "(4, 'Kit', 'gato', 5)"},
       "muestra el peso medio de todos los perros\tes\tSELECT AVG(peso) FROM animales WHERE especie = 'perro'\n"
       "dame los nombres de los gatos\tes\tSELECT nombre FROM animales WHERE especie = 'gato'\n"
       // asked in English: the Spanish word of the value is stored
       "how many dogs are there?\ten\tSELECT COUNT(*) FROM animales WHERE especie = 'perro'\n"
       "list the names of the cats\ten\tSELECT nombre FROM animales WHERE especie = 'gato'\n"},
      // a value two columns store, the column named beside it
      {"studbook",
       {"CREATE TABLE Pet (PetID INTEGER PRIMARY KEY, Species TEXT, Breed TEXT, WeightKg REAL)",
        "INSERT INTO Pet VALUES (1, 'dog', 'boxer', 12), (2, 'cat', 'siamese', 4), (3, 'boxer', 'dog', 30), "
        "(4, 'dog', 'collie', 20)"},
       "show the average weight of the species dog\ten\tSELECT AVG(WeightKg) FROM Pet WHERE Species = 'dog'\n"
       "what is the total weight of the pets of breed boxer?\ten\tSELECT SUM(WeightKg) FROM Pet WHERE Breed = 'boxer'\n"},
      {"criadero",
       {"CREATE TABLE mascotas (id_mascota INTEGER PRIMARY KEY, especie TEXT, raza TEXT, peso REAL)",
        "INSERT INTO mascotas VALUES (1, 'perro', 'boxer', 12), (2, 'gato', 'siamés', 4), (3, 'boxer', 'perro', 30)"},
       "muestra el peso medio de la especie perro\tes\tSELECT AVG(peso) FROM mascotas WHERE especie = 'perro'\n"
       "dame el peso total de la raza boxer\tes\tSELECT SUM(peso) FROM mascotas WHERE raza = 'boxer'\n"},
      // Stored values that start with a function word ("in transit", "The
      // Lantern Inn") are compared whole, the function word kept.
      {"haulage_states",
       {"CREATE TABLE consignments (consignment_id INTEGER PRIMARY KEY, stage TEXT, depot TEXT)",
        "INSERT INTO consignments VALUES (1, 'in transit', 'The Lantern Inn'), (2, 'delivered', 'Quayside'), "
        "(3, 'in transit', 'Quayside'), (4, 'returned', 'The Lantern Inn'), (5, 'delivered', 'Millbrook')"},
       "How many consignments are in transit?\ten\tSELECT count(*) FROM consignments WHERE stage = 'in transit'\n"
       "How many consignments went to the depot The Lantern Inn?\ten\tSELECT count(*) FROM consignments WHERE depot = "
       "'The Lantern Inn'\n"},
      // A state stored as the participle "done" is a value, no auxiliary.
      {"print_room",
       {"CREATE TABLE task (task_id INTEGER PRIMARY KEY, title TEXT, state TEXT, pages INTEGER)",
        "INSERT INTO task VALUES (1, 'Menu', 'done', 4), (2, 'Flyer', 'queued', 2), (3, 'Poster', 'done', 1), "
        "(4, 'Invoice', 'failed', 3)"},
       "How many tasks are done?\ten\tSELECT count(*) FROM task WHERE state = 'done'\n"
       "Give the total number of pages of the tasks that are done.\ten\tSELECT sum(pages) FROM task "
       "WHERE state = 'done'\n"},
  };
  return databases;
}

class StoredValueAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(StoredValueAsks, stored_value_databases())

// Values two columns of the records store alike: which one the ask means is
// a guess.
const std::vector<OwnDatabase>& values_of_two_columns() {
  static const std::vector<OwnDatabase> databases = {
      {"breeder",
       {"CREATE TABLE Pet (PetID INTEGER PRIMARY KEY, Species TEXT, Breed TEXT, WeightKg REAL)",
        "INSERT INTO Pet VALUES (1, 'dog', 'boxer', 12), (2, 'cat', 'siamese', 4), (3, 'boxer', 'dog', 30), "
        "(4, 'dog', 'collie', 20)"},
       ""},
      {"criadero",
       {"CREATE TABLE mascotas (id_mascota INTEGER PRIMARY KEY, especie TEXT, raza TEXT, peso REAL)",
        "INSERT INTO mascotas VALUES (1, 'perro', 'boxer', 12), (2, 'gato', 'siamés', 4), (3, 'boxer', 'perro', 30)"},
       ""},
  };
  return databases;
}

// The word is named as not understood, and no column is compared with it.
TEST_F(StoredValueAsks, AValueOfTwoColumnsIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "show the average weight of the dogs", "en", "dogs"},
      {0, "what is the total weight of the boxers?", "en", "boxers"},
      {1, "muestra el peso medio de todos los perros", "es", "perros"},
  };
  EXPECT_EQ(own_database::claimed_among(values_of_two_columns(), asks, dir_), "");
}

// "done" where no column stores it says a state nothing reads: the records
// are not all of them.
TEST_F(StoredValueAsks, AStateNoColumnStoresIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {5, "How many consignments are done?", "en", "done"},
  };
  EXPECT_EQ(own_database::claimed_among(stored_value_databases(), asks, dir_), "");
}

}  // namespace
