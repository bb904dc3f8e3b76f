// "Who is the trainer of Tuan Le?" over cooks whose trainer_id refers to no
// declared key: the noun asks for the trainer, and a statement that shows
// Tuan's record beside the number in trainer_id never reads the trainer's
// record. The noun is left unread, in English and Spanish ("id_maestro"
// opens with the key's word); an ask that says the key ("the trainer id",
// "el id del maestro") asks for that number and is answered, and so is a
// column counting things ("num_knives"), which points at no record.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& trainer_key_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kitchen_staff",
       {"CREATE TABLE cook (cook_id INTEGER PRIMARY KEY, cook_name TEXT, station TEXT, num_knives INTEGER, "
        "trainer_id INTEGER)",
        "INSERT INTO cook VALUES (1, 'Ilse Brandt', 'pastry', 4, NULL), (2, 'Omar Siddiq', 'grill', 6, 1), (3, "
        "'Rosa Pinto', 'pastry', 3, 1), (4, 'Tuan Le', 'sauce', 2, 2), (5, 'Greta Holm', 'grill', 5, NULL)"},
       "What is the trainer id of Tuan Le?\ten\tSELECT trainer_id FROM cook WHERE cook_name = 'Tuan Le'\n"
       // a number of things, not the key of another record
       "Show the cooks with more than 3 knives.\ten\tSELECT cook_name, num_knives FROM cook WHERE num_knives > 3\n"},
      {"personal_de_cocina",
       {"CREATE TABLE cocinero (id_cocinero INTEGER PRIMARY KEY, nombre TEXT, partida TEXT, id_maestro INTEGER)",
        "INSERT INTO cocinero VALUES (1, 'Ilse Brandt', 'reposteria', NULL), (2, 'Omar Siddiq', 'parrilla', 1), "
        "(3, 'Rosa Pinto', 'reposteria', 1), (4, 'Tuan Le', 'salsas', 2), (5, 'Greta Holm', 'parrilla', NULL)"},
       "¿Cuál es el id del maestro de Tuan Le?\tes\tSELECT id_maestro FROM cocinero WHERE nombre = 'Tuan Le'\n"},
  };
  return databases;
}

class RecordAskedShownByItsKey : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordAskedShownByItsKey, trainer_key_databases())

TEST_F(RecordAskedShownByItsKey, NounOfTheReferredRecordIsUnread) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Who is the trainer of Tuan Le?", "en", "trainer"},
      {0, "What is the trainer of Rosa Pinto?", "en", "trainer"},
      {1, "¿Quién es el maestro de Tuan Le?", "es", "maestro"},
  };
  EXPECT_EQ(own_database::claimed_among(trainer_key_databases(), asks, dir_), "");
}

}  // namespace
