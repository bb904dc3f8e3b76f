// "Which cakes were never scored?", "Which oils were rated?": a verb with no
// object, ending its clause, whose noun names a link table that refers to
// the subject's records ("scored": the scores, "rated": the ratings). The
// records kept are those with rows there (or, negated, none), one each. The
// verb was left unread where the tagger cut its lemma short ("scor") or
// where its noun drops the verb's final "e" before "-ing" ("rate":
// rating). On small databases of the tests' own in two naming styles,
// each ask scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& link_tables_a_verb_names() {
  static const std::vector<OwnDatabase> databases = {
      {"village_show",
       {"CREATE TABLE judges (judge_id INTEGER PRIMARY KEY, judge_name TEXT)",
        "CREATE TABLE cakes (cake_id INTEGER PRIMARY KEY, cake_name TEXT, baker TEXT)",
        "CREATE TABLE scores (judge_id INTEGER REFERENCES judges(judge_id), cake_id INTEGER REFERENCES "
        "cakes(cake_id), score REAL)",
        "INSERT INTO judges VALUES (1, 'Hugo Lind'), (2, 'Asha Mehta'), (3, 'Dario Conti'), (4, 'Wren Abbott')",
        "INSERT INTO cakes VALUES (1, 'Parkin', 'Ros Hale'), (2, 'Simnel', 'Jo Dunn'), (3, 'Battenberg', 'Ros Hale'), "
        "(4, 'Dundee', 'Jo Dunn')",
        // Parkin and Simnel scored twice: listed once each
        "INSERT INTO scores VALUES (1, 1, 7.5), (2, 1, 8.0), (2, 2, 6.5), (3, 3, 9.0), (3, 2, 7.0)"},
       "Which cakes were never scored?\ten\tSELECT cake_name FROM cakes WHERE cake_id NOT IN (SELECT cake_id FROM "
       "scores)\n"
       "Which cakes were scored?\ten\tSELECT cake_name FROM cakes WHERE cake_id IN (SELECT cake_id FROM scores)\n"
       "Which judges have never scored?\ten\tSELECT judge_name FROM judges WHERE judge_id NOT IN (SELECT judge_id "
       "FROM scores)\n"},
      {"oil_tasting",
       {"CREATE TABLE Taster (TasterId INTEGER PRIMARY KEY, TasterName TEXT)",
        "CREATE TABLE Oil (OilId INTEGER PRIMARY KEY, OilName TEXT, Region TEXT)",
        "CREATE TABLE Rating (TasterId INTEGER REFERENCES Taster(TasterId), OilId INTEGER REFERENCES Oil(OilId), "
        "Stars INTEGER)",
        "INSERT INTO Taster VALUES (1, 'Carla Pinto'), (2, 'Yusuf Kaya'), (3, 'Elin Berg')",
        "INSERT INTO Oil VALUES (1, 'Arbequina', 'Catalonia'), (2, 'Koroneiki', 'Crete'), (3, 'Picual', 'Jaen'), "
        "(4, 'Hojiblanca', 'Malaga')",
        "INSERT INTO Rating VALUES (1, 1, 4), (2, 1, 5), (2, 2, 3), (3, 3, 4), (3, 2, 5)"},
       "Which oils were never rated?\ten\tSELECT OilName FROM Oil WHERE OilId NOT IN (SELECT OilId FROM Rating)\n"
       "Which oils were rated?\ten\tSELECT OilName FROM Oil WHERE OilId IN (SELECT OilId FROM Rating)\n"},
  };
  return databases;
}

class VerbNamingItsLinkTable : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(VerbNamingItsLinkTable, link_tables_a_verb_names())

}  // namespace
