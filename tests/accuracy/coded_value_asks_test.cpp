// A word a column keeps as a letter ("female" of a column that keeps F and
// M, "mujeres" of one that keeps M and H) is read by the statement that holds
// the column equal to that letter, whether the ask writes the letter too
// ("sex F") or not: the ask is answered, on SQLite, PostgreSQL and MariaDB.
// Where the column keeps no letter of the word's counterpart, the letter is
// something else (a grade F, a size M) and the word stays unexplained.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& coded_databases() {
  static const std::vector<OwnDatabase> databases = {
      // snake_case, the letters F and M
      {"clinic",
       {"CREATE TABLE patients (patient_id INTEGER PRIMARY KEY, full_name TEXT, sex TEXT, age INTEGER)",
        "INSERT INTO patients VALUES (1, 'Ada Holm', 'F', 34), (2, 'Bo Sund', 'M', 51), (3, 'Cleo Rask', 'F', 27), "
        "(4, 'Dan Vik', 'M', 45), (5, 'Eli Strand', 'F', 62)"},
       "Give the average age among male (sex M) patients.\ten\tSELECT avg(age) FROM patients WHERE sex = 'M'\n"
       "Which female patients with sex F are older than 30?\ten\tSELECT full_name FROM patients WHERE sex = 'F' AND "
       "age > 30\n"
       // the word alone: the one column that keeps its letter and the counterpart's
       "how many female patients are there?\ten\tSELECT count(*) FROM patients WHERE sex = 'F'\n"
       "list the full names of male patients by age\ten\tSELECT full_name FROM patients WHERE sex = 'M' "
       "ORDER BY age\n"},
      // CamelCase with a prefix, a column named Gender
      {"running_club",
       {"CREATE TABLE tblRunner (RunnerId INTEGER PRIMARY KEY, RunnerName TEXT, Gender TEXT, BestMinutes INTEGER)",
        "INSERT INTO tblRunner VALUES (1, 'Ines Mora', 'F', 41), (2, 'Tom Bell', 'M', 39), (3, 'Rita Gale', 'F', "
        "44), (4, 'Ugo Fenn', 'M', 47)"},
       "Which male runners with gender M are there?\ten\tSELECT RunnerName FROM tblRunner WHERE Gender = 'M'\n"},
      // Spanish names, the letters H and M
      {"consultorio",
       {"CREATE TABLE pacientes (id_paciente INTEGER PRIMARY KEY, nombre TEXT, sexo TEXT, edad INTEGER)",
        "INSERT INTO pacientes VALUES (1, 'Lucia Paz', 'M', 30), (2, 'Ramon Gil', 'H', 48), (3, 'Marta Sanz', 'M', "
        "57), (4, 'Pablo Rey', 'H', 22)"},
       "¿qué edad media tienen las pacientes mujeres con sexo M?\tes\tSELECT avg(edad) FROM pacientes WHERE sexo "
       "= 'M'\n"
       "muestra los nombres de los pacientes hombres\tes\tSELECT nombre FROM pacientes WHERE sexo = 'H'\n"},
  };
  return databases;
}

class CodedValueAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CodedValueAsks, coded_databases())

// Letters that are no pair of the word and its counterpart: a grade F
// beside A and B, and, on a column of M and F, an M said of "mujeres"
// (there M is the men).
const std::vector<OwnDatabase>& other_letter_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"marks",
       {"CREATE TABLE pupils (pupil_id INTEGER PRIMARY KEY, pupil_name TEXT, grade TEXT)",
        "INSERT INTO pupils VALUES (1, 'Ada', 'A'), (2, 'Bea', 'F'), (3, 'Cy', 'B'), (4, 'Dot', 'F')"},
       ""},
      {"socios",
       {"CREATE TABLE socios (id_socio INTEGER PRIMARY KEY, nombre TEXT, sexo TEXT, cuota REAL)",
        "INSERT INTO socios VALUES (1, 'Ana', 'F', 20), (2, 'Luis', 'M', 25), (3, 'Eva', 'F', 30), (4, 'Juan', "
        "'M', 15)"},
       ""},
  };
  return databases;
}

TEST_F(CodedValueAsks, ALetterOfNoCounterpartIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Show the female pupils with grade F.", "en", "female"},
      {0, "how many female pupils are there?", "en", "female"},
      {1, "¿cuál es la cuota media de las socias mujeres con sexo M?", "es", "mujeres"},
  };
  EXPECT_EQ(own_database::claimed_among(other_letter_databases(), asks, dir_), "");
}

}  // namespace
