// A table named for the state of being something ("internship") keeps one
// record per one who is it: "interns" names it. The word went unread, and
// asks whose statement reads the table rightly were declined for it. A noun
// that names a table of its own beside it names that one alone.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& holders_of_a_state_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"placements",
       {"CREATE TABLE student (stu_id INTEGER PRIMARY KEY, stu_name TEXT, course TEXT)",
        "CREATE TABLE firm (firm_id INTEGER PRIMARY KEY, firm_name TEXT, city TEXT)",
        "CREATE TABLE internship (stu_id INTEGER REFERENCES student(stu_id), firm_id INTEGER REFERENCES "
        "firm(firm_id), weeks INTEGER, PRIMARY KEY (stu_id, firm_id))",
        "INSERT INTO student VALUES (1, 'Lena Vos', 'Optics'), (2, 'Rafe Iqbal', 'Chemistry'), (3, 'Odile "
        "Brandt', 'Optics'), (4, 'Cato Ferris', 'Geology'), (5, 'Mira Quell', 'Chemistry')",
        "INSERT INTO firm VALUES (1, 'Halden Optics', 'Graz'), (2, 'Brume Labs', 'Turku'), (3, 'Senna Mining', "
        "'Graz')",
        "INSERT INTO internship VALUES (1, 1, 12), (1, 2, 8), (2, 2, 10), (3, 1, 6), (4, 3, 14)"},
       "list the students who were interns at both Halden Optics and Brume Labs\ten\tSELECT s.stu_name FROM "
       "student s JOIN internship i ON i.stu_id = s.stu_id JOIN firm f ON f.firm_id = i.firm_id WHERE f.firm_name "
       "= 'Halden Optics' INTERSECT SELECT s.stu_name FROM student s JOIN internship i ON i.stu_id = s.stu_id "
       "JOIN firm f ON f.firm_id = i.firm_id WHERE f.firm_name = 'Brume Labs'\n"
       "show the names of students that were never interns\ten\tSELECT stu_name FROM student WHERE stu_id NOT IN "
       "(SELECT stu_id FROM internship)\n"},
  };
  return databases;
}

class HoldersOfAState : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(HoldersOfAState, holders_of_a_state_databases())

}  // namespace
