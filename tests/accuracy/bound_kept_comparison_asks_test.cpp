// "Higher than or equal to", "mayor o igual que": the bound itself is kept
// (>=, <=), as "at least" keeps it; each value said is stored in a row, so
// an answer that leaves it out ("higher than") gives other rows. Said
// without "or equal", the comparison still leaves the bound out.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& bound_kept_databases() {
  static const std::vector<OwnDatabase> databases = {
      // a kiosk's goods; two of them cost exactly 20, one keeps 3
      {"kiosk_goods",
       {"CREATE TABLE products (product_id INTEGER PRIMARY KEY, product_name TEXT, price REAL, stock INTEGER)",
        "INSERT INTO products VALUES (1, 'Lamp', 20, 4), (2, 'Kettle', 35, 0), (3, 'Mug', 8, 12), (4, 'Rug', 20, 1), "
        "(5, 'Vase', 14, 3)"},
       "Which products have a stock higher than or equal to 3?\ten\tSELECT product_name FROM products WHERE stock >= "
       "3\n"
       "Count the products with a price less than or equal to 14.\ten\tSELECT count(*) FROM products WHERE price <= "
       "14\n"
       "Which products have a stock higher than 3?\ten\tSELECT product_name FROM products WHERE stock > 3\n"
       "¿Qué productos tienen un precio mayor o igual a 20?\tes\tSELECT product_name FROM products WHERE price >= 20\n"
       "Lista los productos cuyo precio es menor o igual que 14.\tes\tSELECT product_name FROM products WHERE price "
       "<= 14\n"},
  };
  return databases;
}

class BoundKeptComparisonAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(BoundKeptComparisonAsks, bound_kept_databases())

}  // namespace
