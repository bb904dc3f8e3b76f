// "list members name and their join date sorted by join date": "join"
// begins the field "join date" of the members, but it was taken for the
// command to join answers, and the ask was claimed with no rows at all.
// A verb that starts the name of a field of several words is that field's
// word, no command. Scored against hand-written SQL on SQLite, PostgreSQL
// and MariaDB.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& chess_club_databases() {
  static const std::vector<OwnDatabase> dbs{
      {"chess_members",
       {"CREATE TABLE members (member_id INTEGER PRIMARY KEY, member_name TEXT, join_date TEXT)",
        "CREATE TABLE visits (visit_id INTEGER PRIMARY KEY, member_id INTEGER REFERENCES members(member_id), "
        "visit_date TEXT)",
        "INSERT INTO members VALUES (1, 'Ola Brisk', '2019-02-01'), (2, 'Per Lund', '2020-07-15'), (3, 'Rut Vang', "
        "'2018-11-30')",
        "INSERT INTO visits VALUES (1, 1, '2024-01-05'), (2, 1, '2024-02-09'), (3, 2, '2024-02-10'), (4, 3, "
        "'2024-03-01'), (5, 1, '2024-03-08')"},
       "list members name and their join date sorted by join date\ten\tSELECT member_name, join_date FROM members "
       "ORDER BY join_date\n"},
  };
  return dbs;
}

class FieldWordReadAsACommand : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(FieldWordReadAsACommand, chess_club_databases())

}  // namespace
