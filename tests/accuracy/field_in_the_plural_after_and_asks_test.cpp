// "list the full names and sign dates of the wardens in Pellow": the field
// "sign date" said in the plural after "and", its first word a verb to the
// tagger. Read as a second request ("sign dates of the wardens in Pellow"),
// the ask was cut in two at "and": the answer lost the town said before the
// cut, or the ask was declined. Scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& warden_databases() {
  static const std::vector<OwnDatabase> dbs{
      {"river_wardens",
       {"CREATE TABLE wardens (warden_id INTEGER PRIMARY KEY, full_name TEXT, sign_date TEXT, town TEXT)",
        "CREATE TABLE anglers (angler_id INTEGER PRIMARY KEY, full_name TEXT, join_date TEXT, town TEXT, "
        "warden_id INTEGER REFERENCES wardens(warden_id))",
        "INSERT INTO wardens VALUES (1, 'Ada Brisk', '2019-03-02', 'Dunmere'), (2, 'Ben Coyle', '2021-06-15', "
        "'Pellow'), (3, 'Cass Dorn', '2020-11-30', 'Dunmere'), (4, 'Dev Ormsby', '2022-01-09', 'Tarrow')",
        "INSERT INTO anglers VALUES (1, 'Eli Fenn', '2018-08-21', 'Pellow', 2), (2, 'Fay Gorse', '2023-04-11', "
        "'Dunmere', 1), (3, 'Gil Hart', NULL, 'Tarrow', 4), (4, 'Hal Iver', '2020-02-29', 'Dunmere', 3), "
        "(5, 'Ivy Jory', '2024-07-07', 'Pellow', 2)"},
       "list the full names and sign dates of the wardens in Pellow\ten\tSELECT full_name, sign_date FROM wardens "
       "WHERE town = 'Pellow'\n"
       "Give the full names and sign dates of wardens from Dunmere.\ten\tSELECT full_name, sign_date FROM wardens "
       "WHERE town = 'Dunmere'\n"
       "Show the full names and join dates of anglers from Dunmere.\ten\tSELECT full_name, join_date FROM anglers "
       "WHERE town = 'Dunmere'\n"},
  };
  return dbs;
}

class FieldInThePluralAfterAnd : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(FieldInThePluralAfterAnd, warden_databases())

}  // namespace
