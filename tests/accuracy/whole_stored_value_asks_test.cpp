// A name the database stores whole with "and" ("y") inside, quoted or not,
// is one value of its column: the ask's "and" joins no two values there.
// Guilds with such names are listed, counted through their members, and
// asked about in Spanish. A quoted name with "and" that no row stores stays
// declined: its words are no value the database knows.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& whole_value_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"guild_hall",
       {"CREATE TABLE guilds (guild_id INTEGER PRIMARY KEY, guild_name VARCHAR(30), motto VARCHAR(30), "
        "meeting_room VARCHAR(20))",
        "CREATE TABLE members (member_id INTEGER PRIMARY KEY, full_name VARCHAR(20), guild_id INTEGER REFERENCES "
        "guilds(guild_id))",
        "INSERT INTO guilds VALUES (1, 'Salt and Pepper Cooks', 'Taste before you serve', 'Kitchen 2'), (2, 'Chess "
        "Friends', 'Think twice', 'Room 4'), (3, 'Rock and Roll Circle', 'Louder please', 'Hall B'), (4, 'Quiet "
        "Readers', 'Pages over noise', 'Library')",
        "INSERT INTO members VALUES (1, 'Ida Marsh', 1), (2, 'Tom Reed', 1), (3, 'Una Keel', 2), (4, 'Vic Lowe', "
        "3), (5, 'Wes Pike', 3), (6, 'Yara Stone', 4)"},
       "Show the motto of the guild 'Salt and Pepper Cooks'.\ten\tSELECT motto FROM guilds WHERE guild_name = 'Salt "
       "and Pepper Cooks'\n"
       // unquoted, the stored name read whole all the same
       "Give the motto of Salt and Pepper Cooks.\ten\tSELECT motto FROM guilds WHERE guild_name = 'Salt and Pepper "
       "Cooks'\n"
       "What number of members belong to the guild \"Salt and Pepper Cooks\"?\ten\tSELECT count(*) FROM members m JOIN "
       "guilds g ON g.guild_id = m.guild_id WHERE g.guild_name = 'Salt and Pepper Cooks'\n"},
      {"sala_de_gremios",
       {"CREATE TABLE gremios (id INTEGER PRIMARY KEY, nombre VARCHAR(30), lema VARCHAR(30), sala VARCHAR(20))",
        "INSERT INTO gremios VALUES (1, 'Sal y Pimienta', 'Probar antes de servir', 'Cocina 2'), (2, 'Amigos del "
        "Ajedrez', 'Pensar dos veces', 'Sala 4'), (3, 'Lectores Tranquilos', 'Páginas sin ruido', 'Biblioteca')"},
       "¿Cuál es el lema del gremio 'Sal y Pimienta'?\tes\tSELECT lema FROM gremios WHERE nombre = 'Sal y "
       "Pimienta'\n"},
  };
  return databases;
}

class WholeStoredValue : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(WholeStoredValue, whole_value_databases())

TEST_F(WholeStoredValue, AQuotedNameNoRowStoresStaysDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Show the motto of the guild 'Salt and Vinegar Cooks'.", "en", "Salt and Vinegar Cooks"},
  };
  EXPECT_EQ(own_database::claimed_among(whole_value_databases(), asks, dir_), "");
}

}  // namespace
