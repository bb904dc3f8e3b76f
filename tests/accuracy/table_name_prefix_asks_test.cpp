// A word every table's name starts with ("tbl_rider", "tbl_stable") says the
// tables are tables, not what their records are: the riders are titled by
// rider_name as a table "riders" would be, not by the name of another thing
// written before it (their sponsor's). Scored against hand-written SQL on
// SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& table_name_prefix_databases() {
  static const std::vector<OwnDatabase> databases = {
      // snake_case under a shared "tbl" word; another thing's name first
      {"stables",
       {"CREATE TABLE tbl_stable (stable_id INTEGER PRIMARY KEY, stable_town TEXT)",
        "CREATE TABLE tbl_rider (rider_id INTEGER PRIMARY KEY, stable_id INTEGER REFERENCES tbl_stable(stable_id), "
        "sponsor_name TEXT, rider_name TEXT, wins INTEGER)",
        "INSERT INTO tbl_stable VALUES (1, 'Ascot'), (2, 'Newmarket')",
        "INSERT INTO tbl_rider VALUES (10, 1, 'Oakley Feeds', 'Ana Reis', 14), (11, 2, 'Marsh Saddlery', "
        "'Tom Hale', 3), (12, 1, 'Oakley Feeds', 'Ivo Brandt', 9)"},
       "List all riders and their wins.\ten\tSELECT rider_name, wins FROM tbl_rider\n"},
      // CamelCase under a shared "tbl" word
      {"kennels",
       {"CREATE TABLE tblKennel (KennelId INTEGER PRIMARY KEY, KennelTown TEXT)",
        "CREATE TABLE tblHound (HoundId INTEGER PRIMARY KEY, KennelId INTEGER REFERENCES tblKennel(KennelId), "
        "BreederName TEXT, HoundName TEXT, Races INTEGER)",
        "INSERT INTO tblKennel VALUES (1, 'Derby'), (2, 'York')",
        "INSERT INTO tblHound VALUES (5, 1, 'Hill Farm', 'Flint', 22), (6, 2, 'Moor End', 'Misty', 8), "
        "(7, 2, 'Hill Farm', 'Rook', 15)"},
       "List all hounds and their races.\ten\tSELECT HoundName, Races FROM tblHound\n"},
  };
  return databases;
}

class TableNamePrefixAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TableNamePrefixAsks, table_name_prefix_databases())

}  // namespace
