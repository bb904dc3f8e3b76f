// "makers who have sold kites", "shepherds who lost a flock": a past form
// that no "-ed" ending makes ("sold" of sell, "lost" of lose) names what
// was done as a regular one does ("rented" of a table of rentals); where
// its noun (sale, loss) is a table of the schema, the verb says the records
// have rows there. A statement that never reads that table, joining the
// two tables the verb stands between by their own link, counts every kite
// a maker made, sold or not; such an ask is declined. Verbs whose nouns
// name no table ("made") still only join what they stand between.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& irregular_past_databases() {
  static const std::vector<OwnDatabase> databases = {
      // Two of the four kites were sold, both made by the first two makers.
      {"kite_workshop",
       {"CREATE TABLE makers (maker_id INTEGER PRIMARY KEY, maker_name VARCHAR(20), town VARCHAR(20))",
        "CREATE TABLE kites (kite_id INTEGER PRIMARY KEY, kite_name VARCHAR(20), maker_id INTEGER REFERENCES "
        "makers(maker_id), span_cm INTEGER)",
        "CREATE TABLE sales (sale_id INTEGER PRIMARY KEY, kite_id INTEGER REFERENCES kites(kite_id), amount REAL)",
        "INSERT INTO makers VALUES (1, 'Wren', 'Hove'), (2, 'Tamsin', 'Looe'), (3, 'Idris', 'Hove')",
        "INSERT INTO kites VALUES (1, 'Delta Red', 1, 120), (2, 'Box Blue', 1, 90), (3, 'Sled', 2, 70), (4, "
        "'Diamond', 3, 110)",
        "INSERT INTO sales VALUES (1, 1, 40.0), (2, 1, 38.0), (3, 3, 25.0)"},
       "How many kites did each maker make?\ten\tSELECT m.maker_name, count(*) FROM makers m JOIN kites k ON "
       "k.maker_id = m.maker_id GROUP BY m.maker_id\n"
       "Which kites were made by Wren?\ten\tSELECT k.kite_name FROM kites k JOIN makers m ON m.maker_id = k.maker_id "
       "WHERE m.maker_name = 'Wren'\n"
       "How many sales does each kite have?\ten\tSELECT k.kite_name, count(*) FROM kites k JOIN sales s ON s.kite_id "
       "= k.kite_id GROUP BY k.kite_id\n"},
      // CamelCase, a table named in the plural: one flock of the four had losses.
      {"sheep_farm",
       {"CREATE TABLE Shepherd (ShepherdId INTEGER PRIMARY KEY, ShepherdName VARCHAR(20))",
        "CREATE TABLE Flock (FlockId INTEGER PRIMARY KEY, FlockName VARCHAR(20), ShepherdId INTEGER REFERENCES "
        "Shepherd(ShepherdId), Head INTEGER)",
        "CREATE TABLE Losses (LossId INTEGER PRIMARY KEY, FlockId INTEGER REFERENCES Flock(FlockId), Animals "
        "INTEGER)",
        "INSERT INTO Shepherd VALUES (1, 'Aled'), (2, 'Bryn'), (3, 'Ceri')",
        "INSERT INTO Flock VALUES (1, 'Hill', 1, 40), (2, 'Vale', 2, 25), (3, 'Moor', 3, 60), (4, 'Ridge', 1, 15)",
        "INSERT INTO Losses VALUES (1, 3, 2), (2, 3, 1)"},
       "How many flocks does each shepherd have?\ten\tSELECT s.ShepherdName, count(*) FROM Shepherd s JOIN Flock f "
       "ON f.ShepherdId = s.ShepherdId GROUP BY s.ShepherdId\n"},
  };
  return databases;
}

class IrregularPastVerb : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(IrregularPastVerb, irregular_past_databases())

TEST_F(IrregularPastVerb, AVerbWhoseNounIsAnUnreadTableIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many makers have sold at least one kite?", "en", "sold"},
      {0, "Which kites were sold?", "en", "sold"},
      {0, "How many kites were sold by each maker?", "en", "sold"},
      {1, "Which shepherds have lost a flock?", "en", "lost"},
  };
  EXPECT_EQ(own_database::claimed_among(irregular_past_databases(), asks, dir_), "");
}

}  // namespace
