// "the guild named 'X'", "called", "llamado": the participle points at the
// value after it, compared with the records' name column; it is no value of
// the column the ask shows (no description is "named"), and neither is the
// unquoted name after it. A name no row stores stays declined, with or
// without the participle read.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& naming_participle_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"guild_rooms",
       {"CREATE TABLE Guild (GuildId INTEGER PRIMARY KEY, GuildName VARCHAR(30), GuildDesc VARCHAR(30), GuildRoom "
        "VARCHAR(20))",
        "INSERT INTO Guild VALUES (1, 'Salt and Pepper Cooks', 'Cooking for the street', 'Kitchen 2'), (2, 'Chess "
        "Friends', 'Board games at night', 'Room 4'), (3, 'Quiet Readers', 'Books on Sundays', 'Library')"},
       "Give the description of the guild named 'Chess Friends'.\ten\tSELECT GuildDesc FROM Guild WHERE GuildName = "
       "'Chess Friends'\n"
       "the room of the guild called 'Salt and Pepper Cooks'\ten\tSELECT GuildRoom FROM Guild WHERE GuildName = "
       "'Salt and Pepper Cooks'\n"
       // unquoted: the name is the stored value after the participle, and
       // no room or description is compared with it
       "Show the room of the guild called Quiet Readers.\ten\tSELECT GuildRoom FROM Guild WHERE GuildName = 'Quiet "
       "Readers'\n"
       "Give the description of the guild named Chess Friends.\ten\tSELECT GuildDesc FROM Guild WHERE GuildName = "
       "'Chess Friends'\n"
       "which room belongs to the guild called Salt and Pepper Cooks\ten\tSELECT GuildRoom FROM Guild WHERE "
       "GuildName = 'Salt and Pepper Cooks'\n"},
      {"gremios_con_lema",
       {"CREATE TABLE gremios (id INTEGER PRIMARY KEY, nombre VARCHAR(30), lema VARCHAR(30), sala VARCHAR(20))",
        "INSERT INTO gremios VALUES (1, 'Sal y Pimienta', 'Probar antes de servir', 'Cocina 2'), (2, 'Amigos del "
        "Ajedrez', 'Pensar dos veces', 'Sala 4'), (3, 'Lectores Tranquilos', 'Páginas sin ruido', 'Biblioteca')"},
       "dame el lema del gremio llamado 'Lectores Tranquilos'\tes\tSELECT lema FROM gremios WHERE nombre = "
       "'Lectores Tranquilos'\n"},
  };
  return databases;
}

class NamingParticiple : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NamingParticiple, naming_participle_databases())

TEST_F(NamingParticiple, ANameNoRowStoresStaysDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Give the description of the guild named 'Knitting Club'.", "en", "Knitting Club"},
      {1, "¿qué lema tiene el gremio llamado 'Club de Punto'?", "es", "Punto"},
  };
  EXPECT_EQ(own_database::claimed_among(naming_participle_databases(), asks, dir_), "");
}

}  // namespace
