// "how many sacks of each grade were loaded onto all lorries": the distributive
// "each" is the grade's; the lorries said of with "all" are taken together.
// The last term with no words of its own got the verb's leftover words, the
// "each" of the grade among them, and the totals were broken down by lorry as
// well, one row per grade and lorry. Asking for each lorry still breaks the
// totals down by it.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& quarry_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"quarry_haulage",
       {"CREATE TABLE grade (grade_cd TEXT PRIMARY KEY, grade_label TEXT)",
        "CREATE TABLE lorry (lorry_no TEXT PRIMARY KEY, make TEXT, axles INTEGER)",
        "CREATE TABLE haul (lorry_no TEXT REFERENCES lorry(lorry_no), grade_cd TEXT REFERENCES grade(grade_cd), "
        "sacks INTEGER)",
        "INSERT INTO grade VALUES ('G1', 'Gravel'), ('SL', 'Slate'), ('GR', 'Granite')",
        "INSERT INTO lorry VALUES ('L-11', 'Scania', 3), ('L-12', 'Volvo', 4), ('L-14', 'Scania', 2)",
        "INSERT INTO haul VALUES ('L-11', 'G1', 20), ('L-11', 'SL', 5), ('L-12', 'G1', 14), ('L-12', 'GR', 9), "
        "('L-14', 'SL', 7), ('L-14', 'GR', 3)"},
       "How many sacks of each grade were loaded onto all lorries\ten\tSELECT T1.grade_label, sum(T2.sacks) FROM "
       "grade AS T1 JOIN haul AS T2 ON T1.grade_cd = T2.grade_cd GROUP BY T1.grade_cd\n"
       "how many sacks of each grade are carried by all the lorries\ten\tSELECT T1.grade_label, sum(T2.sacks) "
       "FROM grade AS T1 JOIN haul AS T2 ON T1.grade_cd = T2.grade_cd GROUP BY T1.grade_cd\n"
       "How many sacks does each lorry carry\ten\tSELECT lorry_no, sum(sacks) FROM haul GROUP BY lorry_no\n"},
  };
  return databases;
}

class TotalOverAllRecordsOfTheVerbAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TotalOverAllRecordsOfTheVerbAsks, quarry_databases())

}  // namespace
