// A value written right after its column's word ("the grade Supervisor")
// that is also the name of another table (a table of supervisors) is the
// column's value: the rows are kept to it, and the word is read as the value
// compared, not as the other table's records. Scored against hand-written
// SQL on SQLite, PostgreSQL and MariaDB. A word read both as the records
// the statement counts and as a value of another table's column (the role
// "nurse" of the shifts, for the nurses counted) is declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& value_naming_a_table_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"works",
       {"CREATE TABLE supervisor (supervisor_id INTEGER PRIMARY KEY, full_name TEXT, phone TEXT)",
        "CREATE TABLE worker (worker_id INTEGER PRIMARY KEY, full_name TEXT, grade TEXT, "
        "supervisor_id INTEGER REFERENCES supervisor(supervisor_id))",
        "INSERT INTO supervisor VALUES (1, 'Rhea Stone', '555-0101'), (2, 'Ivo Marsh', '555-0102')",
        "INSERT INTO worker VALUES (1, 'Ada Finch', 'Supervisor', 1), (2, 'Bo Lind', 'Operator', 1), "
        "(3, 'Cy Marr', 'Supervisor', 2), (4, 'Di Nunn', 'Trainee', 2)"},
       "Which workers have the grade Supervisor?\ten\tSELECT full_name FROM worker WHERE grade = 'Supervisor'\n"
       "Which workers have the grade Operator?\ten\tSELECT full_name FROM worker WHERE grade = 'Operator'\n"
       "How many supervisors are there?\ten\tSELECT count(*) FROM supervisor\n"},
  };
  return databases;
}

class ValueNamingATableAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueNamingATableAsks, value_naming_a_table_databases())

// The Spanish noun, read in English, names the nurses and is a stored role
// of the shifts: counted as the nurses who worked a shift in that role.
TEST_F(ValueNamingATableAsks, AWordReadAsTheRecordsAndAsAnotherTablesValueIsDeclined) {
  static const std::vector<OwnDatabase> databases = {
      {"ward_shifts",
       {"CREATE TABLE nurse (nurse_id INTEGER PRIMARY KEY, name TEXT, city TEXT)",
        "CREATE TABLE shift (shift_id INTEGER PRIMARY KEY, nurse_id INTEGER REFERENCES nurse(nurse_id), ward "
        "TEXT, role TEXT)",
        "INSERT INTO nurse VALUES (1, 'Ana Rius', 'Vigo'), (2, 'Pau Sol', 'Vigo'), (3, 'Eva Lago', 'Lugo'), "
        "(4, 'Iker Mar', 'Lugo'), (5, 'Luz Paz', 'Vigo')",
        "INSERT INTO shift VALUES (1, 1, 'north', 'nurse'), (2, 2, 'north', 'supervisor'), (3, 3, 'south', "
        "'nurse'), (4, 1, 'south', 'supervisor'), (5, 4, 'east', 'supervisor')"},
       ""},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "Número de enfermeros por ciudad", "es", "nurse"},
      {0, "¿Cuántos enfermeros hay en cada ciudad?", "es", "nurse"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
