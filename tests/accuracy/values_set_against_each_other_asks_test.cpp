// "Which growers have trees in the Quarry field but not in the Brook
// field?": two values of one column, the second negated across "but". A row
// holds one field, so the negation never reaches the first value, and a
// grower stands for several trees: the ask wants those with a tree of the
// one field and none of the other. Each value negated (what the conditions
// of one list with a negation word said) keeps the trees of neither field;
// the ask is declined, naming the values. Trees listed themselves with one
// value kept and the other negated are answered; a negation before both
// values ("not in the Quarry or Brook field") still negates both.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& values_set_orchard_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"orchard",
       {"CREATE TABLE grower (grower_id INTEGER PRIMARY KEY, grower_name VARCHAR(20), village VARCHAR(20))",
        "CREATE TABLE tree (tree_id INTEGER PRIMARY KEY, variety VARCHAR(20), field VARCHAR(10), planted INTEGER, "
        "grower_id INTEGER REFERENCES grower(grower_id))",
        "INSERT INTO grower VALUES (1, 'Oda', 'Hamm'), (2, 'Bert', 'Lenz'), (3, 'Cyra', 'Hamm'), (4, 'Dov', 'Lenz')",
        "INSERT INTO tree VALUES (1, 'Pippin', 'Quarry', 2001, 1), (2, 'Russet', 'Brook', 2003, 1), (3, 'Pippin', "
        "'Quarry', 2005, 2), (4, 'Bramley', 'Mill', 2007, 3), (5, 'Russet', 'Brook', 2009, 3), (6, 'Pippin', 'Mill', "
        "2011, 4), (7, 'Bramley', 'Quarry', 2013, 4), (8, 'Russet', 'Quarry', 2015, 2)"},
       "Which trees are not in field Mill?\ten\tSELECT tree_id, variety, field FROM tree WHERE field <> 'Mill'\n"
       "which trees are in the Brook field and not the Quarry field\ten\tSELECT tree_id, variety, field FROM tree "
       "WHERE field = 'Brook'\n"
       "List the trees not in the Quarry field but in the Brook field.\ten\tSELECT tree_id, variety, field FROM "
       "tree WHERE field = 'Brook'\n"},
      {"huerto",
       {"CREATE TABLE agricultor (id_agricultor INTEGER PRIMARY KEY, nombre VARCHAR(20), aldea VARCHAR(20))",
        "CREATE TABLE arbol (id_arbol INTEGER PRIMARY KEY, variedad VARCHAR(20), parcela VARCHAR(10), plantado "
        "INTEGER, id_agricultor INTEGER REFERENCES agricultor(id_agricultor))",
        "INSERT INTO agricultor VALUES (1, 'Oda', 'Hamm'), (2, 'Berto', 'Lenz'), (3, 'Ciro', 'Hamm')",
        "INSERT INTO arbol VALUES (1, 'Reineta', 'Cantera', 2001, 1), (2, 'Golden', 'Arroyo', 2003, 1), (3, "
        "'Reineta', 'Cantera', 2005, 2), (4, 'Fuji', 'Molino', 2007, 3), (5, 'Golden', 'Arroyo', 2009, 3), (6, "
        "'Fuji', 'Cantera', 2011, 2)"},
       "¿Qué árboles no están en la parcela Molino?\tes\tSELECT id_arbol, variedad, parcela FROM arbol WHERE "
       "parcela <> 'Molino'\n"},
  };
  return databases;
}

class ValuesSetAgainstEachOtherAsks : public own_database::AskSuite {};

// The contrast word between the values, the negation after it or before
// the first one: each value negated, or records that stand for several
// rows.
TEST_F(ValuesSetAgainstEachOtherAsks, OneValueNegatedAcrossAContrastIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Which growers have trees in the Quarry field but not in the Brook field?", "en", "Quarry"},
      {0, "List the trees in the Quarry field but not in the Brook field.", "en", "Quarry"},
      {0, "Which villages have growers with trees in field Quarry but not field Mill?", "en", "Quarry"},
      {1, "¿Qué agricultores tienen árboles en la parcela Cantera pero no en la parcela Molino?", "es", "Cantera"},
      {1, "¿Qué árboles están en la parcela Cantera pero no en la parcela Arroyo?", "es", "Cantera"},
  };
  EXPECT_EQ(own_database::claimed_among(values_set_orchard_databases(), asks, dir_), "");
}

TEST_F(ValuesSetAgainstEachOtherAsks, NoAskIsClaimedWrong) {
  const OwnDatabase asks{values_set_orchard_databases().front().name, values_set_orchard_databases().front().statements,
                         "Which growers have trees in the Quarry field but not in the Brook field?\ten\tSELECT "
                         "grower_name FROM grower AS g JOIN tree AS t ON g.grower_id = t.grower_id WHERE t.field = "
                         "'Quarry' EXCEPT SELECT grower_name FROM grower AS g JOIN tree AS t ON g.grower_id = "
                         "t.grower_id WHERE t.field = 'Brook'\n"
                         "List the trees in the Quarry field but not in the Brook field.\ten\tSELECT tree_id, "
                         "variety, field FROM tree WHERE field = 'Quarry'\n"
                         "Which trees are not in the Quarry or Brook field?\ten\tSELECT tree_id, variety, field "
                         "FROM tree WHERE field NOT IN ('Quarry', 'Brook')\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED(ValuesSetAgainstEachOtherAsks, values_set_orchard_databases())

}  // namespace
