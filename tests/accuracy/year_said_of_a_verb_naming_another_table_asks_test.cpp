// "How many trees were pruned in 2022?" where a table Pruning keeps the day
// of each in a column named Date alone: the verb before the year names that table's records, so a
// statement that holds the year on the one column of years of the trees
// (planted_year) answers another question; the ask is declined. A year said
// of a verb that names no table still compares the records' own year. An
// irregular past ("dug", "sung") names the table of its base the same way,
// though the tagger leaves its lemma as written.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const OwnDatabase& orchard_database() {
  static const OwnDatabase database = {
      "orchard_rows",
      {"CREATE TABLE Trees (tree_id INTEGER PRIMARY KEY, variety TEXT, planted_year INTEGER)",
       "CREATE TABLE Pruning (pruning_id INTEGER PRIMARY KEY, tree_id INTEGER REFERENCES Trees(tree_id), "
       "Date TEXT, hours REAL)",
       "CREATE TABLE Inspection (inspection_id INTEGER PRIMARY KEY, tree_id INTEGER REFERENCES Trees(tree_id), "
       "Date TEXT, verdict TEXT)",
       "INSERT INTO Trees VALUES (1, 'Bramley', 2022), (2, 'Cox', 2019), (3, 'Russet', 2022), (4, 'Egremont', 2015), "
       "(5, 'Discovery', 2019)",
       "INSERT INTO Pruning VALUES (1, 2, '2022-02-10', 1.5), (2, 4, '2022-03-01', 2.0), (3, 5, '2022-11-20', 1.0), "
       "(4, 1, '2023-01-15', 0.5), (5, 2, '2021-12-02', 1.0)",
       "INSERT INTO Inspection VALUES (1, 4, '2022-06-01', 'sound'), (2, 5, '2021-06-03', 'canker'), "
       "(3, 2, '2022-07-09', 'sound')"},
      "How many trees were pruned in 2022?\ten\tSELECT count(DISTINCT tree_id) FROM Pruning WHERE Date LIKE '2022%'\n"
      "how many trees were inspected in 2022\ten\tSELECT count(DISTINCT tree_id) FROM Inspection WHERE Date LIKE "
      "'2022%'\n"};
  return database;
}

const OwnDatabase& allotment_database() {
  static const OwnDatabase database = {
      "allotment_digs",
      {"CREATE TABLE Allotments (plot_id INTEGER PRIMARY KEY, holder TEXT, let_year INTEGER)",
       "CREATE TABLE Dig (dig_id INTEGER PRIMARY KEY, plot_id INTEGER REFERENCES Allotments(plot_id), "
       "dig_year INTEGER, depth_cm INTEGER)",
       "INSERT INTO Allotments VALUES (1, 'Ines Parra', 2020), (2, 'Tom Achebe', 2015), (3, 'Lev Antonov', 2020), "
       "(4, 'Rui Maki', 2011)",
       "INSERT INTO Dig VALUES (1, 2, 2020, 30), (2, 4, 2020, 25), (3, 1, 2022, 40), (4, 2, 2017, 35)"},
      "which allotments were dug in 2020? give the holders\ten\tSELECT DISTINCT a.holder FROM Dig d JOIN "
      "Allotments a ON d.plot_id = a.plot_id WHERE d.dig_year = 2020\n"
      "show the holder of every allotment dug in 2020\ten\tSELECT DISTINCT a.holder FROM Dig d JOIN Allotments a "
      "ON d.plot_id = a.plot_id WHERE d.dig_year = 2020\n"};
  return database;
}

const std::vector<OwnDatabase>& orchard_own_year_databases() {
  static const std::vector<OwnDatabase> databases = {{
      "orchard_rows",
      {"CREATE TABLE Trees (tree_id INTEGER PRIMARY KEY, variety TEXT, planted_year INTEGER)",
       "CREATE TABLE Prunings (pruning_id INTEGER PRIMARY KEY, tree_id INTEGER REFERENCES Trees(tree_id), "
       "pruned_on DATE, hours REAL)",
       "INSERT INTO Trees VALUES (1, 'Bramley', 2022), (2, 'Cox', 2019), (3, 'Russet', 2022), (4, 'Egremont', 2015)",
       "INSERT INTO Prunings VALUES (1, 2, '2022-02-10', 1.5), (2, 4, '2022-03-01', 2.0)"},
      "How many trees were planted in 2022?\ten\tSELECT count(*) FROM Trees WHERE planted_year = 2022\n"}};
  return databases;
}

class YearSaidOfAVerbNamingAnotherTableAsks : public own_database::AskSuite {};

TEST_F(YearSaidOfAVerbNamingAnotherTableAsks, NoAskIsClaimedWrong) {
  EXPECT_EQ(own_database::claimed_wrong_among(orchard_database(), dir_), "");
}

TEST_F(YearSaidOfAVerbNamingAnotherTableAsks, NoAskOfAnIrregularPastIsClaimedWrong) {
  EXPECT_EQ(own_database::claimed_wrong_among(allotment_database(), dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED(YearSaidOfAVerbNamingAnotherTableAsks, orchard_own_year_databases())

}  // namespace
