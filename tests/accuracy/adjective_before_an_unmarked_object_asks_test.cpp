// A column asked for by its adjective and noun with no article before them
// ("Show monthly pay of every instructor", and "What is the monthly pay of
// Hugo Maes?" as it is read, "Explain monthly pay of Hugo Maes."): the
// parser may hang the adjective on the opening command as its complement,
// and the noun on the adjective, so that no column answers the words and
// nothing of the schema was found. The adjective is said of the noun, the
// noun is the command's object. On databases of the tests' own in two
// naming styles, scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& unmarked_object_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"dance_studio",
       {"CREATE TABLE Instructor (InstructorId INTEGER PRIMARY KEY, FullName TEXT, MonthlyPay INTEGER, Style TEXT)",
        "INSERT INTO Instructor VALUES (1, 'Ines Duval', 2400, 'Tango'), (2, 'Hugo Maes', 3100, 'Ballet'), (3, "
        "'Lotte Smet', 2750, 'Salsa')"},
       "What is the monthly pay of Hugo Maes?\ten\tSELECT MonthlyPay FROM Instructor WHERE FullName = 'Hugo Maes'\n"
       "What is the monthly pay of the instructor Lotte Smet?\ten\tSELECT MonthlyPay FROM Instructor WHERE FullName "
       "= 'Lotte Smet'\n"
       "Show monthly pay of every instructor.\ten\tSELECT FullName, MonthlyPay FROM Instructor\n"},
      {"bakery_stalls",
       {"CREATE TABLE stalls (stall_id INTEGER PRIMARY KEY, stall_name TEXT, yearly_rent INTEGER, market TEXT)",
        "INSERT INTO stalls VALUES (1, 'Crumb Corner', 5200, 'Leeds'), (2, 'Rye and Shine', 4800, 'York'), (3, "
        "'Oven Door', 6100, 'York')"},
       "Give yearly rent of each stall.\ten\tSELECT stall_name, yearly_rent FROM stalls\n"
       "What is the yearly rent of Oven Door?\ten\tSELECT yearly_rent FROM stalls WHERE stall_name = 'Oven Door'\n"},
  };
  return databases;
}

class AdjectiveBeforeAnUnmarkedObject : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(AdjectiveBeforeAnUnmarkedObject, unmarked_object_databases())

}  // namespace
