// "Which studio district has the most lessons": the column is said with its
// table's name before it, and the studios themselves are never named, so
// the lessons are counted per district. Counted per studio, a district
// shared by two smaller studios loses to one larger studio of another
// district. The studios named themselves, or their key shown, stay ranked
// one by one. A database of the tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& studio_district_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pottery_studios",
       {"CREATE TABLE studio (studio_id INTEGER PRIMARY KEY, studio_name TEXT, district TEXT, opened INTEGER)",
        "CREATE TABLE lesson (lesson_id INTEGER PRIMARY KEY, studio_id INTEGER REFERENCES studio(studio_id), "
        "lesson_title TEXT, fee INTEGER)",
        "INSERT INTO studio VALUES (1, 'Bramble End', 'Wexmoor', 1998), (2, 'Copper Gate', 'Wexmoor', 2004), "
        "(3, 'High Fold', 'Arnside', 2011), (4, 'Marsh Hollow', 'Lenfield', 2016)",
        "INSERT INTO lesson VALUES (1, 1, 'Clay basics', 20), (2, 1, 'Glazing', 25), (3, 2, 'Throwing', 30), "
        "(4, 2, 'Raku', 35), (5, 3, 'Handbuilding', 20), (6, 3, 'Slip casting', 28), (7, 3, 'Firing', 22), "
        "(8, 4, 'Kiln care', 18)"},
       "Which studio district has the most lessons\ten\tSELECT T1.district FROM studio AS T1 JOIN lesson AS T2 ON "
       "T1.studio_id = T2.studio_id GROUP BY T1.district ORDER BY COUNT(*) DESC LIMIT 1\n"
       "which studio runs the most lessons\ten\tSELECT T1.studio_name FROM studio AS T1 JOIN lesson AS T2 ON "
       "T1.studio_id = T2.studio_id GROUP BY T1.studio_id ORDER BY COUNT(*) DESC LIMIT 1\n"
       "show the studio id and studio district of the studio with the most lessons\ten\tSELECT T1.studio_id, "
       "T1.district FROM studio AS T1 JOIN lesson AS T2 ON T1.studio_id = T2.studio_id GROUP BY T1.studio_id "
       "ORDER BY COUNT(*) DESC LIMIT 1\n"},
  };
  return databases;
}

class ValuesOfAColumnRankedByARelatedCountAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValuesOfAColumnRankedByARelatedCountAsks, studio_district_databases())

}  // namespace
