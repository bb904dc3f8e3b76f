// "How many cooks does Ilse Brandt train?" over a kitchen's cooks, whose
// trainer column refers to no declared key: read over the cooks alone and
// kept to the one called Ilse Brandt, the statement counts Ilse herself. The
// verb relates the records asked for to another record of their own table,
// which a statement reading that table once cannot answer, so the ask is
// declined, in English and Spanish. A verb said of a column of the named
// record ("which station does Rosa Pinto cook at") is still answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& brigade_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kitchen_brigade",
       {"CREATE TABLE cook (cook_id INTEGER PRIMARY KEY, cook_name TEXT, station TEXT, home_city TEXT, trainer_id "
        "INTEGER)",
        "INSERT INTO cook VALUES (1, 'Ilse Brandt', 'pastry', 'Ghent', NULL), (2, 'Omar Siddiq', 'grill', 'Leuven', "
        "1), (3, 'Rosa Pinto', 'pastry', 'Ghent', 1), (4, 'Tuan Le', 'sauce', 'Bruges', 2), (5, 'Greta Holm', "
        "'grill', 'Leuven', NULL)"},
       "Which station does Rosa Pinto cook at?\ten\tSELECT cook_name, station FROM cook WHERE cook_name = 'Rosa "
       "Pinto'\n"
       "What is the home city of Tuan Le?\ten\tSELECT home_city FROM cook WHERE cook_name = 'Tuan Le'\n"},
      {"brigada_de_cocina",
       {"CREATE TABLE cocinero (id_cocinero INTEGER PRIMARY KEY, nombre TEXT, partida TEXT, ciudad TEXT, "
        "id_maestro INTEGER)",
        "INSERT INTO cocinero VALUES (1, 'Ilse Brandt', 'reposteria', 'Gante', NULL), (2, 'Omar Siddiq', "
        "'parrilla', 'Lovaina', 1), (3, 'Rosa Pinto', 'reposteria', 'Gante', 1), (4, 'Tuan Le', 'salsas', "
        "'Brujas', 2), (5, 'Greta Holm', 'parrilla', 'Lovaina', NULL)"},
       "¿En qué ciudad vive Tuan Le?\tes\tSELECT ciudad FROM cocinero WHERE nombre = 'Tuan Le'\n"},
  };
  return databases;
}

class RecordRelatedToItsOwnTable : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordRelatedToItsOwnTable, brigade_databases())

TEST_F(RecordRelatedToItsOwnTable, VerbRelatingTheNamedRecordToOthersIsUnread) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many cooks does Ilse Brandt train?", "en", "train"},
      {0, "How many cooks does Omar Siddiq supervise?", "en", "supervise"},
      {0, "Which cooks are trained by Ilse Brandt?", "en", "trained"},
      {1, "¿Cuántos cocineros entrena Ilse Brandt?", "es", "entrena"},
  };
  EXPECT_EQ(own_database::claimed_among(brigade_databases(), asks, dir_), "");
}

}  // namespace
