// A statement whose every column shown is held equal to a value of the ask
// ("the guides whose name is Ana Ruiz", showing the name) only says the value
// back. Where a word names those records or the column, or the ask says
// nothing beyond the value ("who is Ana Ruiz?"), the records are the answer;
// where the ask wants something else of them ("what does Ana Ruiz
// present?") the statement is declined, naming the value, on SQLite,
// PostgreSQL and MariaDB. A pronoun asking for a person beside the person
// named ("against whom did Ana play?") asks for someone else: a statement
// showing the named one's records, among others, is declined too.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& echoed_value_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"walking_tours",
       {"CREATE TABLE guide (guide_id INTEGER PRIMARY KEY, full_name TEXT, phone TEXT)",
        "INSERT INTO guide VALUES (1, 'Ana Ruiz', '555-0101'), (2, 'Bo Lind', '555-0102')",
        "CREATE TABLE excursion (excursion_id INTEGER PRIMARY KEY, title TEXT, guide_id INTEGER REFERENCES "
        "guide(guide_id))",
        "INSERT INTO excursion VALUES (1, 'Old Town', 1), (2, 'Harbour', 1), (3, 'Cliffs', 2)"},
       "Show the guide named Ana Ruiz\ten\tSELECT full_name FROM guide WHERE full_name = 'Ana Ruiz'\n"
       "Who is Ana Ruiz?\ten\tSELECT full_name FROM guide WHERE full_name = 'Ana Ruiz'\n"},
      // players meet at home or away (Spanish names): who lives somewhere
      // is shown with the town held
      {"partidas",
       {"CREATE TABLE jugador (id INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT)",
        "CREATE TABLE partida (id INTEGER PRIMARY KEY, fecha TEXT, local_id INTEGER REFERENCES jugador(id), "
        "visitante_id INTEGER REFERENCES jugador(id))",
        "INSERT INTO jugador VALUES (1, 'Ana Sol', 'Lugo'), (2, 'Bea Rial', 'Vigo'), (3, 'Ciro Paz', 'Lugo')",
        "INSERT INTO partida VALUES (1, '2024-01-05', 1, 2), (2, '2024-01-12', 3, 1), (3, '2024-01-19', 1, 3), "
        "(4, '2024-01-26', 2, 3)"},
       "¿Quién vive en Lugo?\tes\tSELECT nombre FROM jugador WHERE ciudad = 'Lugo'\n"},
  };
  return databases;
}

class EchoedValueAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(EchoedValueAsks, echoed_value_databases())

TEST_F(EchoedValueAsks, AStatementSayingBackTheValueIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "What does Ana Ruiz present?", "en", "Ana Ruiz"},
      // the person asked for is not the one named, whose rows are shown
      {1, "¿A quién se enfrentó Ana Sol como local?", "es", "quién"},
  };
  EXPECT_EQ(own_database::claimed_among(echoed_value_databases(), asks, dir_), "");
}

}  // namespace
