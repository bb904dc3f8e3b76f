// "no son ni tomates ni guisantes", "no son tomates ni guisantes": one
// negation covers every value listed for a column, so a record is kept only
// when it holds none of them. Each value negated on its own and OR-ed would
// keep every record. The values without a negation stay alternatives. The
// rows scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& negated_values_databases() {
  static const std::vector<OwnDatabase> databases = {
      // seed lots kept by a seed library, each of one plant family
      {"semillas",
       {"CREATE TABLE lote (id_lote INTEGER PRIMARY KEY, variedad VARCHAR(20), familia VARCHAR(12), peso_g REAL)",
        "INSERT INTO lote VALUES (1, 'Roja Temprana', 'tomate', 120.5), (2, 'Verde Larga', 'judia', 300.0), (3, "
        "'Pera Amarilla', 'tomate', 80.0), (4, 'Vaina Morada', 'judia', 210.0), (5, 'Dulce Redondo', 'guisante', "
        "150.0), (6, 'Cereza Negra', 'tomate', 95.5), (7, 'Nieve Plana', 'guisante', 175.0), (8, 'Haba Gorda', "
        "'haba', 260.0)"},
       "¿Qué lotes no son ni tomates ni guisantes?\tes\tSELECT variedad FROM lote WHERE familia NOT IN ('tomate', "
       "'guisante')\n"
       "¿Qué lotes no son tomates ni guisantes?\tes\tSELECT variedad FROM lote WHERE familia NOT IN ('tomate', "
       "'guisante')\n"
       "¿Qué lotes no son tomates?\tes\tSELECT variedad FROM lote WHERE familia <> 'tomate'\n"
       "¿Qué lotes son tomates o guisantes?\tes\tSELECT variedad FROM lote WHERE familia IN ('tomate', "
       "'guisante')\n"},
  };
  return databases;
}

class ValuesANegationCovers : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValuesANegationCovers, negated_values_databases())

}  // namespace
