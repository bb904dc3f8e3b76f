// "Which judges scored Simnel?" parsed as the noun "judges" at the root, the
// verb hung on it as a participle and the name as the participle's
// complement: no verb was read, the name was left a modifier of the judges
// and no record was held to it. A verb so hung on the noun a question word
// opens, with a name right after it, is the verb of that noun and the name
// its object: the records are those related through the link table the
// verb names to the record the name is a value of. A participle said with
// "by" stays one. On small databases of the tests' own in two naming
// styles, each ask scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& verbs_read_as_participles() {
  static const std::vector<OwnDatabase> databases = {
      {"bake_off",
       {"CREATE TABLE judges (judge_id INTEGER PRIMARY KEY, judge_name TEXT)",
        "CREATE TABLE cakes (cake_id INTEGER PRIMARY KEY, cake_name TEXT, baker TEXT)",
        "CREATE TABLE scores (judge_id INTEGER REFERENCES judges(judge_id), cake_id INTEGER REFERENCES "
        "cakes(cake_id), score REAL)",
        "INSERT INTO judges VALUES (1, 'Hugo Lind'), (2, 'Asha Mehta'), (3, 'Dario Conti')",
        "INSERT INTO cakes VALUES (1, 'Parkin', 'Ros Hale'), (2, 'Simnel', 'Jo Dunn'), (3, 'Battenberg', 'Ros Hale')",
        "INSERT INTO scores VALUES (1, 1, 7.5), (2, 1, 8.0), (2, 2, 6.5), (3, 3, 9.0), (3, 2, 7.0)"},
       "Which judges scored Simnel?\ten\tSELECT j.judge_name FROM judges j JOIN scores s ON s.judge_id = j.judge_id "
       "JOIN cakes c ON c.cake_id = s.cake_id WHERE c.cake_name = 'Simnel'\n"
       "Which judges scored Parkin?\ten\tSELECT j.judge_name FROM judges j JOIN scores s ON s.judge_id = j.judge_id "
       "JOIN cakes c ON c.cake_id = s.cake_id WHERE c.cake_name = 'Parkin'\n"
       "Which cakes were scored by Asha Mehta?\ten\tSELECT c.cake_name FROM cakes c JOIN scores s ON s.cake_id = "
       "c.cake_id JOIN judges j ON j.judge_id = s.judge_id WHERE j.judge_name = 'Asha Mehta'\n"},
      {"oil_panel",
       {"CREATE TABLE Taster (TasterId INTEGER PRIMARY KEY, TasterName TEXT)",
        "CREATE TABLE Oil (OilId INTEGER PRIMARY KEY, OilName TEXT, Region TEXT)",
        "CREATE TABLE Rating (TasterId INTEGER REFERENCES Taster(TasterId), OilId INTEGER REFERENCES Oil(OilId), "
        "Stars INTEGER)",
        "INSERT INTO Taster VALUES (1, 'Carla Pinto'), (2, 'Yusuf Kaya'), (3, 'Elin Berg')",
        "INSERT INTO Oil VALUES (1, 'Arbequina', 'Catalonia'), (2, 'Koroneiki', 'Crete'), (3, 'Picual', 'Jaen')",
        "INSERT INTO Rating VALUES (1, 1, 4), (2, 1, 5), (2, 2, 3), (3, 3, 4), (3, 2, 5)"},
       "Which tasters rated Arbequina?\ten\tSELECT t.TasterName FROM Taster t JOIN Rating r ON r.TasterId = "
       "t.TasterId JOIN Oil o ON o.OilId = r.OilId WHERE o.OilName = 'Arbequina'\n"
       "Which tasters rated Koroneiki?\ten\tSELECT t.TasterName FROM Taster t JOIN Rating r ON r.TasterId = "
       "t.TasterId JOIN Oil o ON o.OilId = r.OilId WHERE o.OilName = 'Koroneiki'\n"},
  };
  return databases;
}

class VerbTakenForParticiple : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(VerbTakenForParticiple, verbs_read_as_participles())

}  // namespace
