// "how many electric kilns are there": the subject is a value and the noun
// of its records, and no leading run of its words names anything; the last
// word names the records and the words before it are a value of theirs,
// kept in their own column (kiln_type) or in the description of a code they
// keep (glaze_cd of ref_glaze). Answered on SQLite, PostgreSQL and MariaDB.
// A value the column keeps in two letter cases ("Electric", "electric")
// names neither one for sure: declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& value_before_pottery_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pottery_studio",
       {"CREATE TABLE ref_glaze (glaze_cd VARCHAR(3) PRIMARY KEY, glaze_desc VARCHAR(20))",
        "CREATE TABLE tbl_kiln (kiln_no INTEGER PRIMARY KEY, kiln_type VARCHAR(12), max_temp INTEGER)",
        "CREATE TABLE tbl_pot (pot_no INTEGER PRIMARY KEY, pot_nm VARCHAR(30), glaze_cd VARCHAR(3) REFERENCES "
        "ref_glaze(glaze_cd), kiln_no INTEGER REFERENCES tbl_kiln(kiln_no))",
        "INSERT INTO ref_glaze VALUES ('CEL', 'Celadon'), ('TEN', 'Tenmoku'), ('SHI', 'Shino')",
        "INSERT INTO tbl_kiln VALUES (1, 'Electric', 1280), (2, 'Gas', 1300), (3, 'electric', 1220), (4, 'Wood', "
        "1350)",
        "INSERT INTO tbl_pot VALUES (1, 'Tall vase', 'CEL', 1), (2, 'Tea bowl', 'TEN', 2), (3, 'Jug', 'CEL', 4), "
        "(4, 'Platter', 'SHI', 3), (5, 'Mug', 'CEL', 2), (6, 'Bottle', 'TEN', 1)"},
       "how many wood kilns are there\ten\tSELECT count(*) FROM tbl_kiln WHERE kiln_type = 'Wood'\n"
       "how many celadon pots are there?\ten\tSELECT count(*) FROM tbl_pot AS T1 JOIN ref_glaze AS T2 ON "
       "T1.glaze_cd = T2.glaze_cd WHERE T2.glaze_desc = 'Celadon'\n"},
  };
  return databases;
}

class ValueBeforeTheCountedRecordsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueBeforeTheCountedRecordsAsks, value_before_pottery_databases())

TEST_F(ValueBeforeTheCountedRecordsAsks, AValueKeptInTwoLetterCasesIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {{0, "how many electric kilns are there", "en", nullptr}};
  EXPECT_EQ(own_database::claimed_among(value_before_pottery_databases(), asks, dir_), "");
}

}  // namespace
