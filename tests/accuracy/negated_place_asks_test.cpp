// "How many ports are not in Norway?", "¿Cuántos puertos no están en
// Noruega?": a negation said of the verb of being that places its subject
// negates the place, counted or listed, as "not" beside the value does.
// Each port is one row of its table, so the rows without the value are the
// records the ask keeps; scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "ferry_ports.h"
#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& negated_place_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"ferry_line",
       own_database::ferry_ports(),
       "How many ports are not in Norway?\ten\tSELECT count(*) FROM port WHERE country != 'Norway'\n"
       "Tell me how many ports are not in Denmark\ten\tSELECT count(*) FROM port WHERE country != 'Denmark'\n"
       "how many ports aren't in Sweden\ten\tSELECT count(*) FROM port WHERE country != 'Sweden'\n"
       // without the negation the place is kept as before
       "How many ports are in Norway?\ten\tSELECT count(*) FROM port WHERE country = 'Norway'\n"},
      {"naviera",
       {"CREATE TABLE puerto (id_puerto INTEGER PRIMARY KEY, nombre VARCHAR(20), pais VARCHAR(20), muelles "
        "INTEGER)",
        "INSERT INTO puerto VALUES (1, 'Bergen', 'Noruega', 12), (2, 'Aarhus', 'Dinamarca', 8), (3, 'Malmo', "
        "'Suecia', 6), (4, 'Stavanger', 'Noruega', 9), (5, 'Esbjerg', 'Dinamarca', 5), (6, 'Visby', 'Suecia', 3)"},
       "¿Cuántos puertos no están en Noruega?\tes\tSELECT count(*) FROM puerto WHERE pais != 'Noruega'\n"},
  };
  return databases;
}

class NegatedPlace : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NegatedPlace, negated_place_databases())

}  // namespace
