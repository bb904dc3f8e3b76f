// "names of the top 2 orchards with the largest area": the number of rows
// is read with the column shown (the name), while the rows are ranked by
// another column of the same records, or by how many related records each
// has. The rows at the ranked end are kept, as many as the number says, not
// only those equal to the extreme. No two orchards tie on the area or on
// their count of trees, so the kept rows are the gold's.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& ranked_row_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"orchards",
       {"CREATE TABLE orchard (orchard_id INTEGER PRIMARY KEY, orchard_name VARCHAR(20), area_ha REAL)",
        "CREATE TABLE tree (tree_id INTEGER PRIMARY KEY, orchard_id INTEGER REFERENCES orchard(orchard_id), "
        "species VARCHAR(20), height_m REAL)",
        "INSERT INTO orchard VALUES (1, 'Almendral', 12.5), (2, 'Los Pinos', 30.0), (3, 'Vallejo', 8.2), (4, "
        "'Rivera', 21.7), (5, 'Cerro Alto', 15.1)",
        "INSERT INTO tree VALUES (1, 1, 'apple', 4.1), (2, 1, 'pear', 3.2), (3, 2, 'apple', 5.0), (4, 2, 'plum', "
        "2.8), (5, 2, 'apple', 6.3), (6, 3, 'pear', 3.9), (7, 4, 'plum', 4.4), (8, 4, 'apple', 5.6), (9, 4, "
        "'pear', 2.1), (10, 4, 'plum', 3.0), (11, 5, 'apple', 4.8)"},
       "List names of the top 3 orchards with the largest area.\ten\tSELECT orchard_name FROM orchard ORDER BY "
       "area_ha DESC LIMIT 3\n"
       "Show the names of those top 2 orchards with the greatest area.\ten\tSELECT orchard_name FROM orchard "
       "ORDER BY area_ha DESC LIMIT 2\n"
       "Give names of the top 2 orchards with the most trees.\ten\tSELECT o.orchard_name FROM orchard o JOIN "
       "tree t ON t.orchard_id = o.orchard_id GROUP BY o.orchard_id ORDER BY count(*) DESC LIMIT 2\n"
       "Print the names of those 2 orchards with the most trees.\ten\tSELECT o.orchard_name FROM orchard o JOIN "
       "tree t ON t.orchard_id = o.orchard_id GROUP BY o.orchard_id ORDER BY count(*) DESC LIMIT 2\n"},
  };
  return databases;
}

class RankedRowsBehindAName : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RankedRowsBehindAName, ranked_row_databases())

}  // namespace
