// A word said with a column's noun ("tool" of "the tool types") that is no
// word of the column nor of its table, and names the records of a table the
// statement does not read, asks for a value of those records: a statement
// showing the column of another table (the workshops' type) is declined,
// naming the word. The word of the column's own table keeps answering, on
// SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& other_records_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"joinery",
       {"CREATE TABLE tools (tool_id INTEGER PRIMARY KEY, tool_name TEXT, category TEXT)",
        "INSERT INTO tools VALUES (1, 'mallet', 'striking'), (2, 'chisel', 'cutting'), (3, 'rasp', 'cutting'), "
        "(4, 'awl', 'boring')",
        "CREATE TABLE workshops (workshop_id INTEGER PRIMARY KEY, workshop_name TEXT, type TEXT, tool_id INTEGER "
        "REFERENCES tools(tool_id))",
        "INSERT INTO workshops VALUES (1, 'North Bench', 'joinery', 2), (2, 'Yard', 'forge', 1), "
        "(3, 'Loft', 'joinery', 3)"},
       "show the workshop types\ten\tSELECT DISTINCT type FROM workshops\n"},
      {"carpinteria",
       {"CREATE TABLE herramientas (id_herramienta INTEGER PRIMARY KEY, nombre TEXT, categoria TEXT)",
        "INSERT INTO herramientas VALUES (1, 'mazo', 'golpe'), (2, 'formon', 'corte'), (3, 'escofina', 'corte')",
        "CREATE TABLE talleres (id_taller INTEGER PRIMARY KEY, nombre_taller TEXT, tipo TEXT, id_herramienta "
        "INTEGER REFERENCES herramientas(id_herramienta))",
        "INSERT INTO talleres VALUES (1, 'Banco Norte', 'carpinteria', 2), (2, 'Patio', 'forja', 1), "
        "(3, 'Altillo', 'carpinteria', 3)"},
       "muestra los tipos de taller\tes\tSELECT DISTINCT tipo FROM talleres\n"},
  };
  return databases;
}

class OtherRecordsWordAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(OtherRecordsWordAsks, other_records_databases())

TEST_F(OtherRecordsWordAsks, AWordNamingRecordsNotReadIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "list the tool types and how many workshops have each type", "en", "tool"},
  };
  EXPECT_EQ(own_database::claimed_among(other_records_databases(), asks, dir_), "");
}

}  // namespace
