// Asks that name the schema in other words than its own, on databases of the
// tests' own, scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB: a table named by a broader kind it is a kind of ("the
// physicians" for a table of surgeons, "the ships" for freighters), a column
// by a synonym of its name ("telephone", "nation"); and what must stay
// declined: a broader kind that two tables share ("musicians" of violinists
// and cellists), which names neither.
#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& reworded_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"clinic",
       {"CREATE TABLE surgeons (surgeon_id INTEGER PRIMARY KEY, surgeon_name TEXT, phone TEXT, hired_year INTEGER)",
        "CREATE TABLE patients (patient_id INTEGER PRIMARY KEY, patient_name TEXT, surgeon_id INTEGER REFERENCES "
        "surgeons(surgeon_id), country TEXT)",
        "INSERT INTO surgeons VALUES (1, 'Ines Alba', '555-0101', 2012), (2, 'Omar Reyes', '555-0102', 2018), "
        "(3, 'Lena Voss', '555-0103', 2020)",
        "INSERT INTO patients VALUES (1, 'Tom Hale', 1, 'Peru'), (2, 'Ana Sol', 2, 'Chile'), (3, 'Raj Mehta', 2, "
        "'Peru'), (4, 'Lia Park', 3, 'Korea')"},
       "How many physicians are there?\ten\tSELECT count(*) FROM surgeons\n"
       "List the names of the doctors.\ten\tSELECT surgeon_name FROM surgeons\n"
       "How many doctors were hired after 2015?\ten\tSELECT count(*) FROM surgeons WHERE hired_year > 2015\n"
       "Show the telephone of the surgeons.\ten\tSELECT phone FROM surgeons\n"
       "List the names and telephones of the physicians hired before 2019.\ten\tSELECT surgeon_name, phone FROM "
       "surgeons WHERE hired_year < 2019\n"
       "Show the nation of every patient.\ten\tSELECT country FROM patients\n"
       "List the patients whose nation is Peru.\ten\tSELECT patient_name FROM patients WHERE country = 'Peru'\n"},
      {"harbour",
       {"CREATE TABLE freighters (freighter_id INTEGER PRIMARY KEY, freighter_name TEXT, tonnage INTEGER, "
        "built_year INTEGER)",
        "INSERT INTO freighters VALUES (1, 'Kestrel', 12000, 1998), (2, 'Osprey', 8000, 2004), (3, 'Merlin', "
        "15000, 2011)"},
       "List the names of the ships with a tonnage above 10000.\ten\tSELECT freighter_name FROM freighters WHERE "
       "tonnage > 10000\n"},
  };
  return databases;
}

class RewordedAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RewordedAsks, reworded_databases())

TEST_F(RewordedAsks, ABroaderKindTwoTablesShareIsDeclined) {
  const OwnDatabase quartet = {
      "quartet",
      {"CREATE TABLE violinists (violinist_id INTEGER PRIMARY KEY, full_name TEXT, joined_year INTEGER)",
       "CREATE TABLE cellists (cellist_id INTEGER PRIMARY KEY, full_name TEXT, joined_year INTEGER)",
       "INSERT INTO violinists VALUES (1, 'Ada Grey', 2001), (2, 'Ben Holt', 2010)",
       "INSERT INTO cellists VALUES (1, 'Cy Moss', 2005)"},
      "How many musicians are there?\ten\tSELECT count(*) FROM violinists\n"
      "List the names of the instrumentalists.\ten\tSELECT full_name FROM violinists\n"
      "How many violinists are there?\ten\tSELECT count(*) FROM violinists\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(quartet, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 3u);
  EXPECT_FALSE(score.asks[0].claimed) << score.asks[0].sql;
  EXPECT_FALSE(score.asks[1].claimed) << score.asks[1].sql;
  // the table's own name still names it
  EXPECT_TRUE(score.asks[2].claimed && score.asks[2].passed) << score.asks[2].sql;
}

}  // namespace
