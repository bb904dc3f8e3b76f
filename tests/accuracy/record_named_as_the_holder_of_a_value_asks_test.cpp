// "Show the singers of the choir Let Us Sing Again": the choir, named by its
// table's word right before the title it holds in the "of" phrase of the
// singers listed, was shown beside them (its key and its title), as if asked
// for. Named only as the holder of the value, it is the singers' condition,
// as a choir joined for the value alone is; asked for ("the town of the
// choir ..."), its column stays shown. Scored against hand-written SQL on
// SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& record_named_choir_databases() {
  static const std::vector<OwnDatabase> dbs{
      {"choir_singers",
       {"CREATE TABLE choirs (choir_id INTEGER PRIMARY KEY, title TEXT, town TEXT)",
        "CREATE TABLE singers (singer_id INTEGER PRIMARY KEY, name TEXT, age INTEGER, "
        "choir_id INTEGER REFERENCES choirs(choir_id))",
        "INSERT INTO choirs VALUES (1, 'Let Us Sing Again', 'Hollow Bay'), (2, 'Morning Larks', 'Ferncombe')",
        "INSERT INTO singers VALUES (1, 'Ilse Marrow', 34, 1), (2, 'Tomas Quell', 30, 1), (3, 'Vera Dunmore', 27, 2), "
        "(4, 'Jory Penhale', 41, 2), (5, 'Anke Solberg', 30, 2)"},
       "Show the singers of the choir Let Us Sing Again\ten\tSELECT s.* FROM singers s JOIN choirs c ON "
       "s.choir_id = c.choir_id WHERE c.title = 'Let Us Sing Again'\n"
       "list the singers of the choir Let Us Sing Again\ten\tSELECT s.* FROM singers s JOIN choirs c ON "
       "s.choir_id = c.choir_id WHERE c.title = 'Let Us Sing Again'\n"
       "show the names of the singers and the town of the choir Let Us Sing Again\ten\tSELECT s.name, c.town FROM "
       "singers s JOIN choirs c ON s.choir_id = c.choir_id WHERE c.title = 'Let Us Sing Again'\n"},
  };
  return dbs;
}

class RecordNamedAsTheHolderOfAValue : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordNamedAsTheHolderOfAValue, record_named_choir_databases())

}  // namespace
