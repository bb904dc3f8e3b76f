// "the ids of all kilns" where a link table keeps a kiln_id beside the
// kilns' own id: the words of the link's column around the term ("kiln")
// name the kilns, who keep a column named by the term alone, so the ids are
// theirs, each once, not the link's copy of them, once per link. The table
// may be named in the singular or the plural: the ask names it either way.
// Databases of the tests' own, scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

#define KILN_ROWS "(1, 'Big Anagama', 900), (2, 'Test Kiln', 40), (3, 'Raku Drum', 120), (4, 'Front Electric', 300)"
#define GLAZE_ROWS "(1, 'Celadon'), (2, 'Tenmoku'), (3, 'Shino'), (4, 'Ash Green'), (5, 'Copper Red')"
#define PAIR_ROWS "(1, 1, 2015), (2, 1, 2016), (3, 1, 2018), (1, 2, 2019), (4, 2, 2020), (5, 3, 2021), (2, 3, 2022)"

const std::vector<OwnDatabase>& pottery_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pottery_plural",
       {"CREATE TABLE kilns (id INTEGER PRIMARY KEY, name TEXT, capacity_l INTEGER)",
        "CREATE TABLE glazes (id INTEGER PRIMARY KEY, name TEXT)",
        "CREATE TABLE glaze_compatible_kilns (glaze_id INTEGER REFERENCES glazes(id), kiln_id INTEGER REFERENCES "
        "kilns(id), since_year INTEGER, PRIMARY KEY (glaze_id, kiln_id))",
        "INSERT INTO kilns VALUES " KILN_ROWS, "INSERT INTO glazes VALUES " GLAZE_ROWS,
        "INSERT INTO glaze_compatible_kilns VALUES " PAIR_ROWS},
       "List the ids and names of all kilns.\ten\tSELECT id, name FROM kilns\n"
       "List the ids, names and capacities of all kilns.\ten\tSELECT id, name, capacity_l FROM kilns\n"},
      {"pottery_singular",
       {"CREATE TABLE kiln (id INTEGER PRIMARY KEY, name TEXT, capacity_l INTEGER)",
        "CREATE TABLE glaze (id INTEGER PRIMARY KEY, name TEXT)",
        "CREATE TABLE glaze_compatible_kiln (glaze_id INTEGER REFERENCES glaze(id), kiln_id INTEGER REFERENCES "
        "kiln(id), since_year INTEGER, PRIMARY KEY (glaze_id, kiln_id))",
        "INSERT INTO kiln VALUES " KILN_ROWS, "INSERT INTO glaze VALUES " GLAZE_ROWS,
        "INSERT INTO glaze_compatible_kiln VALUES " PAIR_ROWS},
       "List the ids and names of all kilns.\ten\tSELECT id, name FROM kiln\n"
       "List the ids, names and capacities of all kilns.\ten\tSELECT id, name, capacity_l FROM kiln\n"},
  };
  return databases;
}

class OwnKeyOfTheNamedTableAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(OwnKeyOfTheNamedTableAsks, pottery_databases())

}  // namespace
