// "the titles and scores of the plays" where each play keeps a score and a
// table of scores holds the critics' marks, several a play: the word names
// the column of the table the ask is about, and read as the other table it
// listed every play once per critic's mark. The table stays the reading
// where the ask names it alone, and where the records asked keep no column
// so named.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& related_table_databases() {
  static const std::vector<OwnDatabase> databases = {
      // snake_case: plays keep a score, and a table of scores refers to them
      {"stage_guide",
       {"CREATE TABLE play (play_id INTEGER PRIMARY KEY, title TEXT, playwright TEXT, score REAL)",
        "CREATE TABLE score (score_id INTEGER PRIMARY KEY, play_id INTEGER REFERENCES play(play_id), marks "
        "INTEGER, critic TEXT)",
        "INSERT INTO play VALUES (1, 'The Lamp Room', 'Vera Osk', 7.5), (2, 'Tin Harbour', 'Rui Dalen', 6.0), "
        "(3, 'North of Noon', 'Vera Osk', 8.5), (4, 'Pale Orchard', 'Lev Marr', 5.5)",
        "INSERT INTO score VALUES (1, 1, 4, 'Amos'), (2, 1, 5, 'Bea'), (3, 3, 5, 'Amos'), (4, 3, 4, 'Cai'), "
        "(5, 3, 3, 'Bea'), (6, 2, 2, 'Cai')"},
       "list the titles and scores of the plays\ten\tSELECT title, score FROM play\n"
       "Show the critics of the scores.\ten\tSELECT critic FROM score\n"},
      // CamelCase: kilns keep a Rating, and a Rating table rates them
      {"pottery_hall",
       {"CREATE TABLE Kiln (KilnId INTEGER PRIMARY KEY, KilnName TEXT, Site TEXT, Rating INTEGER)",
        "CREATE TABLE Rating (RatingId INTEGER PRIMARY KEY, KilnId INTEGER REFERENCES Kiln(KilnId), Stars "
        "INTEGER, Inspector TEXT)",
        "INSERT INTO Kiln VALUES (1, 'Ember', 'Yard', 3), (2, 'Cinder', 'Shed', 4), (3, 'Flint', 'Yard', 2)",
        "INSERT INTO Rating VALUES (1, 1, 5, 'Orla'), (2, 1, 3, 'Piet'), (3, 2, 4, 'Orla'), (4, 3, 1, 'Piet'), "
        "(5, 3, 2, 'Quin')"},
       "What are the names and ratings of the kilns?\ten\tSELECT KilnName, Rating FROM Kiln\n"},
  };
  return databases;
}

class ColumnNamedLikeARelatedTableAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnNamedLikeARelatedTableAsks, related_table_databases())

}  // namespace
