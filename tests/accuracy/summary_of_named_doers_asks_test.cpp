// Totals of the records a doer narrows down, on a database of the tests'
// own: "the total cargo by the rafts that are based in Sabie" is one total
// over the rafts a condition keeps (records named in the plural after "by",
// and narrowed at once, are whose total it is), while "by raft" still breaks
// it down; a count of the records a subject value narrows ("how many trips
// does Sabie have") is one count, on SQLite, PostgreSQL and MariaDB, with no
// count of the column the value was found in beside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<const char*> river_rafting = {
    "CREATE TABLE raft (raft_id INTEGER PRIMARY KEY, raft_label TEXT, base_town TEXT, seats INTEGER)",
    "CREATE TABLE trip (trip_id INTEGER PRIMARY KEY, raft_id INTEGER REFERENCES raft(raft_id), "
    "cargo_kg INTEGER, trip_year INTEGER)",
    "INSERT INTO raft VALUES (1, 'Otter', 'Sabie', 8), (2, 'Heron', 'Graskop', 6), (3, 'Kingfisher', 'Sabie', 10), "
    "(4, 'Egret', 'Hazyview', 8)",
    "INSERT INTO trip VALUES (1, 1, 7, 2022), (2, 1, 5, 2023), (3, 2, 6, 2022), (4, 3, 9, 2023), (5, 3, 10, 2023), "
    "(6, 4, 4, 2022), (7, 2, 3, 2023)"};

const std::vector<OwnDatabase>& named_doer_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"river_rafting", river_rafting,
       "What is the total cargo by the rafts that are based in Sabie?\ten\tSELECT SUM(T2.cargo_kg) FROM raft AS T1 "
       "JOIN trip AS T2 ON T1.raft_id = T2.raft_id WHERE T1.base_town = 'Sabie'\n"
       "What is the total number of seats by rafts from Sabie?\ten\tSELECT SUM(seats) FROM raft WHERE base_town = "
       "'Sabie'\n"
       "What is the total cargo by raft?\ten\tSELECT T1.raft_label, SUM(T2.cargo_kg) FROM raft AS T1 JOIN trip AS T2 "
       "ON T1.raft_id = T2.raft_id GROUP BY T1.raft_id\n"
       "How many trips does Sabie have?\ten\tSELECT count(*) FROM raft AS T1 JOIN trip AS T2 ON T1.raft_id = "
       "T2.raft_id WHERE T1.base_town = 'Sabie'\n"
       "How many rafts does Sabie have?\ten\tSELECT count(*) FROM raft WHERE base_town = 'Sabie'\n"},
  };
  return databases;
}

class SummaryOfNamedDoersAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SummaryOfNamedDoersAsks, named_doer_databases())

// The rows of a count are the same with a count of the value's column beside
// it, so the statement itself is read: one count is shown, the one asked.
TEST_F(SummaryOfNamedDoersAsks, ACountOfRecordsAValueNamesShowsThatCountAlone) {
  const OwnDatabase asks = {"river_rafting", river_rafting,
                            "How many trips does Sabie have?\ten\tSELECT count(*) FROM raft AS T1 JOIN trip AS T2 ON "
                            "T1.raft_id = T2.raft_id WHERE T1.base_town = 'Sabie'\n"
                            "How many rafts does Hazyview have?\ten\tSELECT count(*) FROM raft WHERE base_town = "
                            "'Hazyview'\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(asks, dir_.path()), {});
  for (const auto& a : score.asks) {
    const std::string select = a.sql.substr(0, a.sql.find(" FROM "));
    std::size_t counts = 0;
    for (std::size_t at = select.find("COUNT("); at != std::string::npos; at = select.find("COUNT(", at + 1)) ++counts;
    EXPECT_EQ(counts, 1u) << a.ask.ask << "\n  " << a.sql;
  }
}

}  // namespace
