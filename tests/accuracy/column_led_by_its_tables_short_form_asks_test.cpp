// Columns led by a short form of their table's name, as company schemas
// write them (vackin_ of Vaccine_Kind, PETOWN_ of PET_OWNER, carpar_ of
// car_park): the short form is one written part whatever words its letters
// make ("vac kin", "car par"), set aside as a prefix the table's columns
// share, so that a column is named by the rest of its name, and a column
// named as its table ("vackin_VaccineKind") is the table's kinds.
// Scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& column_led_by_its_tables_short_form_databases() {
  static const std::vector<OwnDatabase> databases = {
      // CamelCase after a snake_case short form; a lookup table named as its kinds
      {"vaccine_kinds",
       {"CREATE TABLE Vaccine_Kind (vackin_Vaccine VARCHAR(20) PRIMARY KEY, vackin_VaccineKind VARCHAR(20))",
        "CREATE TABLE Patient (patid INTEGER PRIMARY KEY, pat_name VARCHAR(20))",
        "CREATE TABLE Patient_Dose (patdos_PatID INTEGER REFERENCES Patient(patid), patdos_Vaccine VARCHAR(20) "
        "REFERENCES Vaccine_Kind(vackin_Vaccine))",
        "INSERT INTO Vaccine_Kind VALUES ('Rabies', 'viral'), ('Distemper', 'viral'), ('Leptospirosis', "
        "'bacterial'), ('Bordetella', 'bacterial'), ('Parvovirus', 'viral'), ('Ringworm', 'fungal')",
        "INSERT INTO Patient VALUES (1, 'Fudge'), (2, 'Pickle'), (3, 'Sable')",
        "INSERT INTO Patient_Dose VALUES (1, 'Rabies'), (1, 'Distemper'), (2, 'Rabies'), (3, 'Ringworm'), (3, "
        "'Bordetella')"},
       // the column named as its table, not every record of the table
       "Show all vaccine kinds.\ten\tSELECT DISTINCT vackin_VaccineKind FROM Vaccine_Kind\n"
       "Show all vaccines and their kinds.\ten\tSELECT vackin_Vaccine, vackin_VaccineKind FROM Vaccine_Kind\n"
       "Which vaccines are of kind viral?\ten\tSELECT vackin_Vaccine FROM Vaccine_Kind WHERE vackin_VaccineKind = "
       "'viral'\n"
       "How many vaccines are there?\ten\tSELECT count(DISTINCT vackin_Vaccine) FROM Vaccine_Kind\n"},
      // snake_case: the short form's letters make words of their own ("car", "par")
      {"car_parks",
       {"CREATE TABLE car_park (carpar_id INTEGER PRIMARY KEY, carpar_name TEXT, carpar_city TEXT, carpar_spaces "
        "INTEGER)",
        "CREATE TABLE fee_band (feeban_cd VARCHAR(4) PRIMARY KEY, feeban_desc TEXT, feeban_rate REAL)",
        "INSERT INTO car_park VALUES (1, 'Quayside', 'Hull', 240), (2, 'Minster Yard', 'York', 90), (3, "
        "'Station Deck', 'Hull', 410), (4, 'Castle Mews', 'Durham', 60)",
        "INSERT INTO fee_band VALUES ('S', 'short stay', 2.5), ('L', 'long stay', 1.2), ('N', 'overnight', 0.8)"},
       "Every car park with its city and name, please.\ten\tSELECT carpar_name, carpar_city FROM car_park\n"
       "Which car park has the most spaces?\ten\tSELECT carpar_name FROM car_park ORDER BY carpar_spaces DESC "
       "LIMIT 1\n"
       "What is the average rate of the fee bands?\ten\tSELECT avg(feeban_rate) FROM fee_band\n"
       "How many car parks are in Hull?\ten\tSELECT count(*) FROM car_park WHERE carpar_city = 'Hull'\n"},
      // UPPER: the key of the owners copied under its whole name into the animals
      {"pet_owners",
       {"CREATE TABLE PET_OWNER (PETOWN_ID INTEGER PRIMARY KEY, PETOWN_NAME TEXT, PETOWN_TOWN TEXT)",
        "CREATE TABLE ANIMAL (ANI_ID INTEGER PRIMARY KEY, ANI_NAME TEXT, PETOWN_ID INTEGER REFERENCES "
        "PET_OWNER(PETOWN_ID), ANI_KIND TEXT)",
        "INSERT INTO PET_OWNER VALUES (1, 'Mara Quill', 'Ripon'), (2, 'Owen Tate', 'Selby'), (3, 'Lena Cho', "
        "'Ripon')",
        "INSERT INTO ANIMAL VALUES (1, 'Fudge', 1, 'dog'), (2, 'Pickle', 1, 'cat'), (3, 'Sable', 2, 'ferret'), (4, "
        "'Moss', 1, 'dog'), (5, 'Juno', 3, 'cat')"},
       "List the towns of the pet owners.\ten\tSELECT PETOWN_TOWN FROM PET_OWNER\n"
       "Which pet owners live in Ripon?\ten\tSELECT PETOWN_NAME FROM PET_OWNER WHERE PETOWN_TOWN = 'Ripon'\n"
       "What kind of animal is Sable?\ten\tSELECT ANI_KIND FROM ANIMAL WHERE ANI_NAME = 'Sable'\n"},
  };
  return databases;
}

class ColumnLedByItsTablesShortFormAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnLedByItsTablesShortFormAsks, column_led_by_its_tables_short_form_databases())

}  // namespace
