// "Show our trades in alphabetical order" (or "alphabetic"): records put in the order of
// their letters are in the order of what they are called, so a statement
// showing their names ordered by them answers the order, though no word
// names the column. English and Spanish, on SQLite, PostgreSQL and MariaDB.
// (The accounting's own tests hold the orders that answer none: by the name
// of other records than those listed, or by a measure.)
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& listed_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"workshop",
       {"CREATE TABLE trade (trade_id INTEGER PRIMARY KEY, trade_name TEXT, hourly_rate REAL)",
        "INSERT INTO trade VALUES (1, 'Tiling', 30), (2, 'Glazing', 45), (3, 'Plumbing', 60), (4, 'Carpentry', 40)"},
       "Show our trades in alphabetical order.\ten\tSELECT trade_name FROM trade ORDER BY trade_name\n"
       "Give every trade, sorted in alphabetical order.\ten\tSELECT trade_name FROM trade ORDER BY trade_name\n"},
      // "alphabetic" for "alphabetical", after a value the records hold
      {"tool_shed",
       {"CREATE TABLE tool (tool_id INTEGER PRIMARY KEY, tool_name TEXT, kind TEXT)",
        "INSERT INTO tool VALUES (1, 'Auger', 'garden'), (2, 'Planer', 'wood'), (3, 'Trowel', 'garden'), "
        "(4, 'Dibber', 'garden')"},
       "Find the names of the garden tools in alphabetic order.\ten\tSELECT tool_name FROM tool WHERE kind = "
       "'garden' ORDER BY tool_name\n"},
      // Spanish names and words
      {"taller",
       {"CREATE TABLE oficios (id_oficio INTEGER PRIMARY KEY, nombre_oficio TEXT, tarifa REAL)",
        "INSERT INTO oficios VALUES (1, 'Alicatado', 30), (2, 'Cristaleria', 45), (3, 'Fontaneria', 60), (4, "
        "'Carpinteria', 40)"},
       "muestra los oficios por orden alfabético\tes\tSELECT nombre_oficio FROM oficios ORDER BY nombre_oficio\n"},
  };
  return databases;
}

class AlphabeticalOrderAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(AlphabeticalOrderAsks, listed_databases())

}  // namespace
