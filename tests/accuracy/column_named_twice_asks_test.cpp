// "the elevation (or altitude) of the peaks": the words on either side of
// "or" name one column, the same one, which the statement shows; the ask
// gives it two names and asks for no values to take either of. English and
// Spanish, on SQLite, PostgreSQL and MariaDB. Where the two words name two
// columns, "or" asks for one of them and the statement showing both leaves
// it unread.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& peak_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"summits",
       {"CREATE TABLE peak (peak_id INTEGER PRIMARY KEY, peak_name TEXT, elevation INTEGER, mountain_range TEXT, "
        "first_climbed INTEGER)",
        "INSERT INTO peak VALUES (1, 'Eiger', 3967, 'Alps', 1858), (2, 'Aconcagua', 6961, 'Andes', 1897), (3, "
        "'Matterhorn', 4478, 'Alps', 1865), (4, 'Denali', 6190, 'Alaska', 1913)"},
       "Show the peak names and their elevation (or altitude).\ten\tSELECT peak_name, elevation FROM peak\n"},
      // Spanish names and words; each word of the column's name names it
      {"cumbres",
       {"CREATE TABLE cumbres (id_cumbre INTEGER PRIMARY KEY, nombre TEXT, cota_altitud INTEGER, cordillera TEXT)",
        "INSERT INTO cumbres VALUES (1, 'Eiger', 3967, 'Alpes'), (2, 'Aconcagua', 6961, 'Andes'), (3, 'Cervino', "
        "4478, 'Alpes'), (4, 'Denali', 6190, 'Alaska')"},
       "muestra los nombres y la altitud (o cota) de las cumbres\tes\tSELECT nombre, cota_altitud FROM cumbres\n"
       "muestra el nombre y la altitud (o cota) de las cumbres de los Alpes\tes\tSELECT nombre, cota_altitud FROM "
       "cumbres WHERE cordillera = 'Alpes'\n"},
  };
  return databases;
}

class ColumnNamedTwiceAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnNamedTwiceAsks, peak_databases())

TEST_F(ColumnNamedTwiceAsks, TwoColumnsEitherSideOfOrAreDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Show the peak names with their elevation (or mountain range).", "en", "or"},
      {1, "muestra los nombres y la altitud (o cordillera) de las cumbres", "es", "o"},
  };
  EXPECT_EQ(own_database::claimed_among(peak_databases(), asks, dir_), "");
}

}  // namespace
