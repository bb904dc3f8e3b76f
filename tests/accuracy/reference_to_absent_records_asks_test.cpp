// A reference some of whose rows name a record its table lacks (paddlers of
// crew 9, which no crew row has), beside rows that name none. "Paddlers in
// a crew" are then those joined to a crew row: the join is kept, not read
// as a reference holding a value, which would keep crew 9's paddlers too.
// "Paddlers without a crew" are those with no crew named to one reader and
// also those of crew 9 to another: declined. Records on the other side
// ("crews with no paddlers") are answered as before. "The ids of crews and
// the number of paddlers each had" asks for the ids the paddlers keep, crew 9
// among them: a count grouped by the crews' key over the join loses crew 9's
// group and is declined; with no stray reference the two agree. The rows are
// written with the references unchecked, as a loaded sample database keeps
// them.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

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

TEST_F(ReferenceToAbsentRecordsAsks, RecordsWithoutARelatedOneAreDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "list the full names of paddlers that have no crew", "en", nullptr},
      {0, "Give the ids of crews and the number of paddlers each crew had", "en", "ids"},
  };
  EXPECT_EQ(own_database::claimed_among(kayak_databases(), asks, dir_), "");
}

}  // namespace
