// "which glaze do the most pots have?" where more pots have no glaze than any
// one glaze: the rows without a value of the grouped column are no group of
// a value, so the most (or least) common value is among the values held,
// and the values kept by a count of theirs are values held, on SQLite,
// PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& missing_value_group_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pottery",
       {"CREATE TABLE pot (pot_id INTEGER PRIMARY KEY, pot_name TEXT, glaze TEXT, height_cm INTEGER)",
        "INSERT INTO pot VALUES (1, 'Tall Jug', 'celadon', 30), (2, 'Low Bowl', NULL, 8), (3, 'Cup', 'tenmoku', 9), "
        "(4, 'Vase', NULL, 25), (5, 'Plate', 'celadon', 3), (6, 'Pitcher', NULL, 22), (7, 'Mug', 'shino', 10), "
        "(8, 'Dish', NULL, 4), (9, 'Urn', 'tenmoku', 40), (10, 'Beaker', 'celadon', 14)"},
       "What is the most common glaze?\ten\tSELECT glaze FROM pot WHERE glaze IS NOT NULL GROUP BY glaze ORDER BY "
       "COUNT(*) DESC LIMIT 1\n"
       "Which glaze has the fewest pots?\ten\tSELECT glaze FROM pot WHERE glaze IS NOT NULL GROUP BY glaze ORDER BY "
       "COUNT(*) ASC LIMIT 1\n"
       // the four pots without a glaze make no glaze kept by its count
       "Which glazes are on more than one pot?\ten\tSELECT glaze FROM pot WHERE glaze IS NOT NULL GROUP BY glaze "
       "HAVING COUNT(*) > 1\n"
       "Which glazes have at least 3 pots?\ten\tSELECT glaze FROM pot WHERE glaze IS NOT NULL GROUP BY glaze HAVING "
       "COUNT(*) >= 3\n"},
  };
  return databases;
}

class MissingValueGroupAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MissingValueGroupAsks, missing_value_group_databases())

}  // namespace
