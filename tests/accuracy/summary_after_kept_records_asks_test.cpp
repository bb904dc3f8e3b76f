// "Find the kilns with a max temp above 1200. Count the kilns.": the second
// sentence names the kilns again by their table's word and has no value of
// its own. Read alone it counts every kiln; said after a sentence that kept
// some of them by a condition it most likely counts those, and which is
// meant is not told, so the ask is declined. The same holds for a table
// whose records the rows read before refer to, and for a pronoun standing
// for the records before ("firings done in them", "that kiln"). After a
// sentence that kept every record, or one that points back ("their
// names"), the ask is answered. A database of the tests' own, scored
// against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& summary_after_pottery_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pottery",
       {"CREATE TABLE kiln (kiln_id INTEGER PRIMARY KEY, kiln_name VARCHAR(20), max_temp INTEGER, site VARCHAR(20))",
        "CREATE TABLE firing (firing_id INTEGER PRIMARY KEY, kiln_id INTEGER REFERENCES kiln(kiln_id), fired_on "
        "DATE, pieces INTEGER)",
        "INSERT INTO kiln VALUES (1, 'Ember', 1300, 'Yard'), (2, 'Cinder', 1100, 'Shed'), (3, 'Blaze', 1250, "
        "'Yard'), (4, 'Glow', 900, 'Shed')",
        "INSERT INTO firing VALUES (1, 1, '2024-02-01', 40), (2, 1, '2024-02-09', 25), (3, 2, '2024-02-11', 31), "
        "(4, 3, '2024-03-02', 18), (5, 4, '2024-03-05', 44), (6, 3, '2024-03-08', 36)"},
       "List all kilns. How many kilns are there?\ten\tSELECT count(*) FROM kiln\n"
       "Find the kilns with a max temp above 1200. List their names.\ten\tSELECT kiln_name FROM kiln WHERE "
       "max_temp > 1200\n"
       "List the sites of the kilns. Show each site and the number of kilns at that site.\ten\tSELECT "
       "site, count(*) FROM kiln GROUP BY site\n"},
  };
  return databases;
}

class SummaryAfterKeptRecordsAsks : public own_database::AskSuite {};

TEST_F(SummaryAfterKeptRecordsAsks, ASummaryOfTheRecordsKeptBeforeIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Find the kilns with a max temp above 1200. Count the kilns.", "en"},
      {0, "Which firings used kiln Ember? Count the firings.", "en"},
      {0, "Find the kilns at site Yard. What is the average max temp of the kilns?", "en"},
      {0, "List the firings with more than 30 pieces. How many kilns are there?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(summary_after_pottery_databases(), asks, dir_), "");
}

// A pronoun that stands for the records of the sentence before ("in them",
// "in those", "they"), or a determiner pointing at them ("that kiln"),
// wherever it stands, is lost when the sentence is read alone. One
// pointing at what its own sentence named ("each site ... at that site")
// is read with it.
TEST_F(SummaryAfterKeptRecordsAsks, APronounForTheRecordsBeforeIsNotDropped) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Find the kilns at site Yard. How many firings were done in them?", "en"},
      {0, "Find the kilns with a max temp above 1200. Sum up the pieces fired in those.", "en"},
      {0, "Which kilns are at site Shed? List the firings of them.", "en"},
      {0, "Find the kilns at site Shed. How many firings did they have?", "en"},
      {0, "Show the firings of more than 30 pieces. In which kilns were they done? Give kiln names.", "en"},
      {0, "Which kiln has the highest max temp? How many firings did that kiln have?", "en"},
      {0, "Find the kiln with the lowest max temp. At which site is this kiln?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(summary_after_pottery_databases(), asks, dir_), "");
}

TEST_F(SummaryAfterKeptRecordsAsks, NoAskIsClaimedWrong) {
  const OwnDatabase asks{summary_after_pottery_databases().front().name, summary_after_pottery_databases().front().statements,
                         "Find the kilns with a max temp above 1200. Count the kilns.\ten\tSELECT count(*) FROM "
                         "kiln WHERE max_temp > 1200\n"
                         "Which firings used kiln Ember? Count the firings.\ten\tSELECT count(*) FROM firing WHERE "
                         "kiln_id = 1\n"
                         "Find the kilns at site Yard. How many firings were done in them?\ten\tSELECT count(*) "
                         "FROM firing WHERE kiln_id IN (1, 3)\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED(SummaryAfterKeptRecordsAsks, summary_after_pottery_databases())

}  // namespace
