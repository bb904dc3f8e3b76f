// "the locker number of Ada", "the phone number of Bo": after a word of the
// column's name, "number of" ends that name (locker_no, phone) and counts
// nothing; "the number of members" still counts them. Scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& number_ending_a_name_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"lockers",
       {"CREATE TABLE members (member_id INTEGER PRIMARY KEY, member_name TEXT, locker_no INTEGER, phone TEXT)",
        "INSERT INTO members VALUES (1, 'Ada Finch', 14, '555-0111'), (2, 'Bo Lind', 7, '555-0122'), "
        "(3, 'Cy Marr', 22, NULL)"},
       "What is the locker number of Ada Finch?\ten\tSELECT locker_no FROM members WHERE member_name = 'Ada Finch'\n"
       "Tell me the phone number of Bo Lind.\ten\tSELECT phone FROM members WHERE member_name = 'Bo Lind'\n"
       "Tell me the number of members.\ten\tSELECT count(*) FROM members\n"},
  };
  return databases;
}

class NumberEndingAColumnNameAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NumberEndingAColumnNameAsks, number_ending_a_name_databases())

}  // namespace
