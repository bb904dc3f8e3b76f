// "the family names of weavers with at least 2 rugs": the reader may hang the
// count's phrase on the column the ask lists rather than on the records the
// of-phrase names. The column's table is listed too, so its records are the
// groups and the other noun's records are counted per each of them, kept
// where the count compares as written.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& count_said_loom_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"loom_hall",
       {"CREATE TABLE weaver (weaver_id INTEGER PRIMARY KEY, given_name TEXT, family_name TEXT, guild TEXT)",
        "CREATE TABLE rug (rug_id INTEGER PRIMARY KEY, rug_title TEXT, weaver_id INTEGER REFERENCES "
        "weaver(weaver_id), knots INTEGER)",
        "INSERT INTO weaver VALUES (1, 'Oona', 'Brisk', 'Tern Lane'), (2, 'Pavo', 'Lund', 'Marsh Row'), "
        "(3, 'Rilla', 'Keck', 'Tern Lane'), (4, 'Sefa', 'Dorn', 'Marsh Row')",
        "INSERT INTO rug VALUES (1, 'Dawn Field', 1, 120), (2, 'Salt Road', 1, 90), (3, 'Iron Gate', 1, 150), "
        "(4, 'Low Moon', 2, 80), (5, 'Red Kiln', 3, 200), (6, 'Grey Weir', 3, 60)"},
       "Show the family names of weavers with at least 2 rugs.\ten\tSELECT T1.family_name FROM weaver AS T1 JOIN "
       "rug AS T2 ON T1.weaver_id = T2.weaver_id GROUP BY T1.weaver_id HAVING COUNT(*) >= 2\n"
       "give the guild of every weaver with more than 2 rugs\ten\tSELECT T1.guild FROM weaver AS T1 JOIN rug AS T2 "
       "ON T1.weaver_id = T2.weaver_id GROUP BY T1.weaver_id HAVING COUNT(*) > 2\n"
       "Return the given names of weavers with fewer than 3 rugs\ten\tSELECT T1.given_name FROM weaver AS T1 JOIN "
       "rug AS T2 ON T1.weaver_id = T2.weaver_id GROUP BY T1.weaver_id HAVING COUNT(*) < 3\n"},
  };
  return databases;
}

class CountSaidOfAListedColumnAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CountSaidOfAListedColumnAsks, count_said_loom_databases())

}  // namespace
