// A bound written with a fraction or with marks of thousands is one number
// however the ask's language writes it: "between 9.5 and 14.75",
// "entre 9,5 y 14,75", "above 1,050", "más de 1.050". The range keeps both
// of its bounds and is claimed; a number whose marks make no number in the
// ask's language ("12,5" in English) compares nothing and is declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& written_number_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"orchard_cooperative",
       {"CREATE TABLE grower (grower_id INTEGER PRIMARY KEY, grower_name VARCHAR(20), acreage REAL, yearly_income "
        "INTEGER)",
        "INSERT INTO grower VALUES (1, 'Marta', 8.25, 980), (2, 'Ilse', 9.5, 1050), (3, 'Tobias', 12.0, 2100), (4, "
        "'Renata', 14.75, 1400), (5, 'Gideon', 21.5, 760)"},
       "Which growers have an acreage between 9.5 and 14.75?\ten\tSELECT grower_name, acreage FROM grower WHERE "
       "acreage >= 9.5 AND acreage <= 14.75\n"
       "List the growers whose acreage is lower than 12.5.\ten\tSELECT grower_name, acreage FROM grower WHERE "
       "acreage < 12.5\n"
       "Show the growers with a yearly income above 1,050.\ten\tSELECT grower_name, yearly_income FROM grower WHERE "
       "yearly_income > 1050\n"},
      {"cooperativa_frutal",
       {"CREATE TABLE productor (id_productor INTEGER PRIMARY KEY, nombre VARCHAR(20), hectareas REAL, ingresos "
        "INTEGER)",
        "INSERT INTO productor VALUES (1, 'Marta', 8.25, 980), (2, 'Ilse', 9.5, 1050), (3, 'Tobías', 12.0, 2100), "
        "(4, 'Renata', 14.75, 1400), (5, 'Gedeón', 21.5, 760)"},
       "¿Qué productores tienen menos de 12,5 hectáreas?\tes\tSELECT nombre, hectareas FROM productor WHERE "
       "hectareas < 12.5\n"
       "nombres de los productores con ingresos mayores de 1.050\tes\tSELECT nombre, ingresos FROM productor WHERE "
       "ingresos > 1050\n"},
  };
  return databases;
}

class WrittenNumberBound : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(WrittenNumberBound, written_number_databases())

TEST_F(WrittenNumberBound, AMarkNoNumberOfTheLanguageTakesIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "List the growers whose acreage is lower than 12,5.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(written_number_databases(), asks, dir_), "");
}

}  // namespace
