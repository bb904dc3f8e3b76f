// Asks listing a column of some records and, after "and their", another:
// "Give the names of sculptors and their home towns". The parser joins the
// second noun to the records' noun of the "of" phrase, as if the names were
// of the sculptors and of the home towns; the possessive says the second is
// the records' own, a term of its own asked for beside the first. A relative
// "whose" opens a clause about the records instead. Databases of the tests'
// own; scored against hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& possessive_conjunct_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"sculpture_park",
       {"CREATE TABLE sculptor (id INTEGER PRIMARY KEY, sculptor_name TEXT, home_town TEXT)",
        "CREATE TABLE statue (id INTEGER PRIMARY KEY, sculptor_id INTEGER REFERENCES sculptor(id), material TEXT, "
        "weight_kg REAL)",
        "INSERT INTO sculptor VALUES (1, 'Ida Brenn', 'Lusk'), (2, 'Omar Tey', 'Vell'), (3, 'Pia Sund', 'Lusk')",
        "INSERT INTO statue VALUES (1, 1, 'bronze', 120), (2, 2, 'marble', 300), (3, 3, 'granite', 410), "
        "(4, 1, 'marble', 95)"},
       "Give the names of sculptors and their home towns.\ten\tSELECT sculptor_name, home_town FROM sculptor\n"
       "List the materials of statues and their weights.\ten\tSELECT material, weight_kg FROM statue\n"
       "Give the materials of statues and their weights, ordered by weight descending.\ten\tSELECT material, "
       "weight_kg FROM statue ORDER BY weight_kg DESC\n"},
  };
  return databases;
}

class PossessiveConjunctAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(PossessiveConjunctAsks, possessive_conjunct_databases())

// "sculptors whose statues were shown in exhibitions ...": the parser may
// coordinate the clause's noun with the records' noun; "whose" leaves it
// the clause's.
TEST_F(PossessiveConjunctAsks, ARelativeWhoseIsNoTermOfItsOwn) {
  const OwnDatabase asks = {
      "sculpture_shows",
      {"CREATE TABLE sculptor (id INTEGER PRIMARY KEY, sculptor_name TEXT)",
       "CREATE TABLE statue (id INTEGER PRIMARY KEY, sculptor_id INTEGER REFERENCES sculptor(id), material TEXT)",
       "CREATE TABLE exhibition (id INTEGER PRIMARY KEY, theme TEXT, town TEXT)",
       "CREATE TABLE showing (id INTEGER PRIMARY KEY, statue_id INTEGER REFERENCES statue(id), exhibition_id "
       "INTEGER REFERENCES exhibition(id), fee REAL)",
       "INSERT INTO sculptor VALUES (1, 'Ida Brenn'), (2, 'Omar Tey'), (3, 'Pia Sund')",
       "INSERT INTO statue VALUES (1, 1, 'bronze'), (2, 2, 'marble'), (3, 3, 'granite'), (4, 1, 'marble')",
       "INSERT INTO exhibition VALUES (1, 'Stone Age', 'Lusk'), (2, 'Metal Work', 'Vell'), (3, 'New Forms', 'Lusk')",
       "INSERT INTO showing VALUES (1, 1, 1, 50), (2, 4, 3, 20), (3, 2, 2, 35), (4, 1, 3, 40), (5, 3, 2, 25)"},
      "Show the names of sculptors whose statues were shown in exhibitions in the town 'Lusk'.\ten\tSELECT DISTINCT "
      "T1.sculptor_name FROM sculptor AS T1 JOIN statue AS T2 ON T1.id = T2.sculptor_id JOIN showing AS T3 ON T2.id "
      "= T3.statue_id JOIN exhibition AS T4 ON T3.exhibition_id = T4.id WHERE T4.town = 'Lusk'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
