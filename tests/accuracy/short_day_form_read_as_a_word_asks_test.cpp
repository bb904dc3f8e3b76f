// "How many singers sat in each rehearsal?": the short form of a weekday
// ("sat", "sun", "wed") standing alone is the common word it spells, not a
// day to keep the dated records to. Read as Saturday it kept the rehearsals
// to one day and answered with no rows. On a small database of the tests'
// own, each ask scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& short_day_choir_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"choir",
       {"CREATE TABLE singer (singer_id INTEGER PRIMARY KEY, full_name TEXT, voice TEXT)",
        "CREATE TABLE rehearsal (rehearsal_id INTEGER PRIMARY KEY, rehearsal_date TEXT, minutes INTEGER)",
        "CREATE TABLE placing (rehearsal_id INTEGER REFERENCES rehearsal(rehearsal_id), row_no INTEGER, singer_id "
        "INTEGER REFERENCES singer(singer_id), PRIMARY KEY (rehearsal_id, row_no))",
        "INSERT INTO singer VALUES (1, 'Wren Abbot', 'Alto'), (2, 'Jules Marsh', 'Bass'), (3, 'Tamsin Oake', "
        "'Soprano'), (4, 'Rory Vale', 'Tenor')",
        "INSERT INTO rehearsal VALUES (10, '2023-09-04', 60), (11, '2023-09-11', 90), (12, '2023-09-18', "
        "75)",
        "INSERT INTO placing VALUES (10, 1, 1), (10, 2, 2), (10, 3, 3), (11, 1, 4), (11, 2, 1), (12, 1, 2), (12, 2, "
        "3), (12, 3, 4), (12, 4, 1)"},
       "How many singers sat in each rehearsal? List the rehearsal id and the count.\ten\t"
       "SELECT rehearsal_id, count(*) FROM placing GROUP BY "
       "rehearsal_id\n"},
  };
  return databases;
}

class ShortDayFormReadAsAWord : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ShortDayFormReadAsAWord, short_day_choir_databases())

}  // namespace
