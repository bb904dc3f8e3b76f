// "Which ports are not in country 'Denmark'?", "each port that does not
// have the country 'Norway'", "¿Qué puertos no están en el país 'Suecia'?":
// a quoted value written right after its column's name is compared with
// that column, and a negation said of the verb before the name negates the
// comparison, where the records asked for are one table's rows. Said of a
// column of other records joined to them (several to a record), a row not
// holding the value is no record without it: those stay declined.
#include <gtest/gtest.h>

#include <vector>

#include "ferry_ports.h"
#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& negated_quoted_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"harbour_board",
       own_database::ferry_ports(),
       "Which ports are not in country 'Denmark'?\ten\tSELECT port_name FROM port WHERE country != 'Denmark'\n"
       "Show each port that does not have the country 'Norway'.\ten\tSELECT port_name FROM port WHERE country != "
       "'Norway'\n"
       "how many ports aren't in country 'Sweden'\ten\tSELECT count(*) FROM port WHERE country != 'Sweden'\n"
       // the value right after its column's name, kept as written
       "Which ports have the country 'Denmark'?\ten\tSELECT port_name FROM port WHERE country = 'Denmark'\n"},
      {"autoridad_portuaria",
       {"CREATE TABLE puerto (id_puerto INTEGER PRIMARY KEY, nombre VARCHAR(20), pais VARCHAR(20), muelles "
        "INTEGER)",
        "INSERT INTO puerto VALUES (1, 'Bergen', 'Noruega', 12), (2, 'Aarhus', 'Dinamarca', 8), (3, 'Malmo', "
        "'Suecia', 6), (4, 'Stavanger', 'Noruega', 9), (5, 'Esbjerg', 'Dinamarca', 5), (6, 'Visby', 'Suecia', 3)"},
       "¿Cuántos puertos no están en el país 'Noruega'?\tes\tSELECT count(*) FROM puerto WHERE pais != 'Noruega'\n"
       "¿Qué puertos no están en el país 'Suecia'?\tes\tSELECT nombre FROM puerto WHERE pais != 'Suecia'\n"},
  };
  return databases;
}

class NegatedQuotedValue : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NegatedQuotedValue, negated_quoted_databases())

TEST_F(NegatedQuotedValue, ANegatedValueOfOtherRecordsStaysDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which ports do not have the ferry name 'Skarv'?", "en", "not"},
  };
  EXPECT_EQ(own_database::claimed_among(negated_quoted_databases(), asks, dir_), "");
}

}  // namespace
