// A reference some of whose rows name a record its table lacks (paddlers of
// crew 9, which no crew row has), beside rows that name none. "Paddlers in
// a crew" are then those joined to a crew row: the join is kept, not read
// as a reference holding a value, which would keep crew 9's paddlers too.
// "Paddlers without a crew" are those with no crew named to one reader and
// also those of crew 9 to another: declined. Records on the other side
// ("crews with no paddlers") are answered as before. "The ids of crews and
// the number of paddlers each had" asks for the ids the paddlers keep, crew 9
// among them: a count grouped by the crews' key over the join loses crew 9's
// group and is declined; with no stray reference the two agree. Rows of a
// table between two others read for the records of one ("the different
// quilters who came to bees", read through the attendance rows) keep those
// naming an absent bee to a reader of the attendance alone, and lose them by
// a join to the bees: declined where some rows name one, answered where none
// do. So are the quilters counted as records, kept by the attendance rows
// naming them ("the different quilters who came to bees in the Church Hall"),
// where some rows name a quilter the quilters lack: counted as the rows'
// values, those count too. The rows are written with the references
// unchecked, as a loaded sample database keeps them.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

constexpr const char* quilter_table =
    "CREATE TABLE quilters (quilter_id INTEGER PRIMARY KEY, quilter_name TEXT, town TEXT)";
constexpr const char* bee_table = "CREATE TABLE bees (bee_id INTEGER PRIMARY KEY, bee_date TEXT, hall TEXT)";
constexpr const char* attendance_table =
    "CREATE TABLE attendance (bee_id INTEGER REFERENCES bees(bee_id), quilter_id INTEGER REFERENCES "
    "quilters(quilter_id), squares INTEGER)";
constexpr const char* quilter_rows =
    "INSERT INTO quilters VALUES (1, 'Edna Pryce', 'Marlow'), (2, 'Opal Ketter', 'Henley'), (3, 'Ruth Sallis', "
    "'Marlow'), (4, 'Vera Hume', 'Wargrave'), (5, 'Iona Dray', 'Henley')";
constexpr const char* bee_rows =
    "INSERT INTO bees VALUES (1, '2024-03-02', 'Church Hall'), (2, '2024-04-06', 'Scout Hut'), (3, '2024-05-04', "
    "'Church Hall')";

const std::vector<OwnDatabase>& kayak_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kayak_hire",
       {"PRAGMA foreign_keys = OFF",
        "CREATE TABLE crews (crew_id INTEGER PRIMARY KEY, crew_name TEXT, home_water TEXT)",
        "CREATE TABLE paddlers (paddler_id INTEGER PRIMARY KEY, full_name TEXT, crew_id INTEGER REFERENCES "
        "crews(crew_id), joined_year INTEGER)",
        "INSERT INTO crews VALUES (1, 'Otter Reach', 'Lake Brenn'), (2, 'Heron Point', 'River Aske'), (3, 'Slate "
        "Run', 'Lake Brenn'), (4, 'Kestrel Bay', 'River Aske')",
        "INSERT INTO paddlers VALUES (1, 'Mira Tolland', 1, 2015), (2, 'Owen Falk', 2, 2018), (3, 'Ida Renn', NULL, "
        "2020), (4, 'Cass Whitby', 9, 2017), (5, 'Noel Hart', 1, 2019), (6, 'Bea Lorne', NULL, 2021), (7, 'Tam "
        "Greave', 9, 2016), (8, 'Rhys Aldin', 3, 2022)"},
       "how many paddlers belong to a crew\ten\tSELECT COUNT(*) FROM paddlers AS p JOIN crews AS c ON p.crew_id = "
       "c.crew_id\n"
       "how many crews have no paddlers\ten\tSELECT COUNT(*) FROM crews WHERE crew_id NOT IN (SELECT crew_id FROM "
       "paddlers WHERE crew_id IS NOT NULL)\n"
       "How many paddlers are in each crew? give the crew names\ten\tSELECT c.crew_name, COUNT(*) FROM paddlers AS p "
       "JOIN crews AS c ON p.crew_id = c.crew_id GROUP BY c.crew_id\n"},
      // two attendance rows name bee 7, which no bee row has
      {"quilting_bees",
       {"PRAGMA foreign_keys = OFF", quilter_table, bee_table, attendance_table, quilter_rows, bee_rows,
        "INSERT INTO attendance VALUES (1, 1, 4), (1, 2, 3), (2, 1, 5), (2, 3, 2), (3, 2, 6), (7, 4, 3), (7, 5, 1)"},
       ""},
      // every attendance row names a bee the bees keep
      {"quilting_bees_checked",
       {quilter_table, bee_table, attendance_table, quilter_rows, bee_rows,
        "INSERT INTO attendance VALUES (1, 1, 4), (1, 2, 3), (2, 1, 5), (2, 3, 2), (3, 2, 6), (3, 4, 3), (2, 5, 1)"},
       "how many different quilters took part in bees\ten\tSELECT COUNT(DISTINCT quilter_id) FROM attendance\n"
       "how many different quilters came to bees in the Church Hall\ten\tSELECT COUNT(DISTINCT a.quilter_id) FROM "
       "attendance AS a JOIN bees AS b ON a.bee_id = b.bee_id WHERE b.hall = 'Church Hall'\n"},
      // two attendance rows name quilters 8 and 9, whom no quilter row has
      {"quilting_bees_strays",
       {"PRAGMA foreign_keys = OFF", quilter_table, bee_table, attendance_table, quilter_rows, bee_rows,
        "INSERT INTO attendance VALUES (1, 1, 4), (1, 2, 3), (2, 1, 5), (2, 3, 2), (3, 2, 6), (1, 8, 3), (3, 9, 1)"},
       ""},
      // Every paddler's crew is a row of crews.
      {"kayak_hire_kept",
       {"CREATE TABLE crews (crew_id INTEGER PRIMARY KEY, crew_name TEXT, home_water TEXT)",
        "CREATE TABLE paddlers (paddler_id INTEGER PRIMARY KEY, full_name TEXT, crew_id INTEGER REFERENCES "
        "crews(crew_id), joined_year INTEGER)",
        "INSERT INTO crews VALUES (1, 'Otter Reach', 'Lake Brenn'), (2, 'Heron Point', 'River Aske'), (3, 'Slate "
        "Run', 'Lake Brenn'), (4, 'Kestrel Bay', 'River Aske')",
        "INSERT INTO paddlers VALUES (1, 'Mira Tolland', 1, 2015), (2, 'Owen Falk', 2, 2018), (3, 'Ida Renn', 4, "
        "2020), (4, 'Cass Whitby', 2, 2017), (5, 'Noel Hart', 1, 2019), (6, 'Bea Lorne', 3, 2021)"},
       "Give the ids of crews and the number of paddlers each crew had\ten\tSELECT crew_id, COUNT(*) FROM paddlers "
       "GROUP BY crew_id\n"},
  };
  return databases;
}

class ReferenceToAbsentRecordsAsks : public own_database::AskSuite {};

TEST_F(ReferenceToAbsentRecordsAsks, RecordsWithARelatedOneAreJoinedToIt) {
  for (const OwnDatabase& database : kayak_databases()) {
    const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(database, dir_.path()), {});
    EXPECT_EQ(own_database::failures(score), "") << database.name;
  }
}

TEST_F(ReferenceToAbsentRecordsAsks, RecordsReadThroughRowsNamingAnAbsentRecordAreDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {1, "how many different quilters took part in bees", "en", "bees"},
      {1, "count the distinct quilters who came to bees", "en", "bees"},
      {3, "how many different quilters came to bees in the Church Hall", "en", "quilters"},
      {3, "count the distinct quilters who attended a bee held at the Scout Hut", "en", "quilters"},
  };
  EXPECT_EQ(own_database::claimed_among(kayak_databases(), asks, dir_), "");
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(kayak_databases()[2], dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
}

TEST_F(ReferenceToAbsentRecordsAsks, RecordsWithoutARelatedOneAreDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "list the full names of paddlers that have no crew", "en", nullptr},
      {0, "Give the ids of crews and the number of paddlers each crew had", "en", "ids"},
  };
  EXPECT_EQ(own_database::claimed_among(kayak_databases(), asks, dir_), "");
}

}  // namespace
