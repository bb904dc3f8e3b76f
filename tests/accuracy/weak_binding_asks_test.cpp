// Asks whose words reach the schema only loosely, on databases of the
// tests' own: a binding the ask gives no evidence for must not be claimed.
// A value a column keeps in the plural, said as it is kept, is what the
// records are about, not what they are ("how many mites are there?" of
// beekeepers whose interest is mites); the same value answers where a word
// names the records, and a value kept in the singular, or one of a column
// of kinds or names, still calls its records by it. A superlative said of
// the records ("the heaviest batch") is no order of the number they are
// told apart by, and a column named like the command's -ing form ("the
// seeing") is no word of how the answer is shown. A measure whose name
// ends in its unit ("AltitudeM") is named by the words of its meaning, as
// the name without the unit is ("elevation"). Scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& weak_binding_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"apiary",
       {"CREATE TABLE keepers (keeper_id INTEGER PRIMARY KEY, full_name TEXT, interest TEXT, town TEXT)",
        "CREATE TABLE colonies (colony_id INTEGER PRIMARY KEY, colony_name TEXT, colony_type TEXT, hive_maker "
        "TEXT, keeper_id INTEGER REFERENCES keepers(keeper_id))",
        "INSERT INTO keepers VALUES (1, 'Odile Marsk', 'mites', 'Velmor'), (2, 'Tamsin Quill', 'swarms', 'Ostrik'), "
        "(3, 'Bertil Quay', 'drones', 'Velmor'), (4, 'Yuna Pell', 'mites', 'Brannow')",
        "INSERT INTO colonies VALUES (1, 'Lime Row', 'swarm', 'Dadant', 1), (2, 'Mill Pond', 'nucleus', 'Kenyan', "
        "2), (3, 'Hazel End', 'swarm', 'Dadant', 2), (4, 'Bramble', 'feral', 'Langstroth', 3), (5, 'Clover "
        "Bank', 'swarm', 'Kenyan', 4)"},
       "How many keepers have the interest mites?\ten\tSELECT count(*) FROM keepers WHERE interest = 'mites'\n"
       "Which keepers are interested in drones?\ten\tSELECT full_name FROM keepers WHERE interest = 'drones'\n"
       "How many Dadants are there?\ten\tSELECT count(*) FROM colonies WHERE hive_maker = 'Dadant'\n"
       "List the colonies of type swarm.\ten\tSELECT colony_name FROM colonies WHERE colony_type = 'swarm'\n"
       "List the ferals.\ten\tSELECT colony_name FROM colonies WHERE colony_type = 'feral'\n"},
      // no key declared: the batch number is a number column like another
      {"honey_house",
       {"CREATE TABLE JAR_BATCH (BATCH_NO INTEGER, FLAVOUR TEXT, JARS INTEGER, NET_KG REAL)",
        "INSERT INTO JAR_BATCH VALUES (101, 'Ling', 40, 18.5), (102, 'Acacia', 65, 29.0), (103, 'Borage', 52, "
        "23.4), (104, 'Ling', 30, 13.2)"},
       "What is the flavour of the batch with the highest batch number?\ten\tSELECT FLAVOUR FROM JAR_BATCH ORDER "
       "BY BATCH_NO DESC LIMIT 1\n"},
      // a column named by the -ing form of a verb that asks for the answer
      {"club_nights",
       {"CREATE TABLE NightLog (NightId INTEGER PRIMARY KEY, ObservedOn TEXT, Seeing REAL, Transparency INTEGER)",
        "INSERT INTO NightLog VALUES (1, '2025-01-03', 1.2, 10), (2, '2025-01-09', 2.4, 55), (3, '2025-02-11', "
        "0.9, 0)"},
       "Show the nights with a seeing below 1.5.\ten\tSELECT ObservedOn FROM NightLog WHERE Seeing < 1.5\n"},
      // a measure named by a word of its meaning, its column's name ending
      // in the unit it is kept in
      {"hill_apiaries",
       {"CREATE TABLE Apiary (ApiaryId INTEGER PRIMARY KEY, ApiaryName TEXT, AltitudeM INTEGER)",
        "CREATE TABLE keeper (keeper_id INTEGER PRIMARY KEY, full_name TEXT, height_cm INTEGER, apiary_id INTEGER "
        "REFERENCES Apiary(ApiaryId))",
        "INSERT INTO Apiary VALUES (1, 'Heath Top', 420), (2, 'Valley Farm', 85), (3, 'Pine Ridge', 610)",
        "INSERT INTO keeper VALUES (1, 'Odile Marsk', 168, 1), (2, 'Tamsin Quill', 181, 2), (3, 'Bertil Quay', "
        "175, 3)"},
       "What is the elevation of each apiary?\ten\tSELECT AltitudeM FROM Apiary\n"
       "Which apiary has the highest elevation?\ten\tSELECT ApiaryName FROM Apiary ORDER BY AltitudeM DESC LIMIT 1\n"
       "What is the stature of each keeper?\ten\tSELECT height_cm FROM keeper\n"},
  };
  return databases;
}

class WeakBindingAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(WeakBindingAsks, weak_binding_databases())

// Each value is kept in the plural by the keepers' interests and names no
// keeper: counting, listing or joining keepers answers another question.
TEST_F(WeakBindingAsks, RecordsNamedOnlyByAPluralTheyKeepAreDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "How many mites are there?", "en", "table keepers"},
      {0, "List the mites.", "en", "table keepers"},
      {0, "Show the drones.", "en", "table keepers"},
      // the keepers joined to the colonies for their interest
      {0, "Which colonies are swarms?", "en", "table keepers"},
  };
  EXPECT_EQ(own_database::claimed_among(weak_binding_databases(), asks, dir_), "");
}

// "the heaviest batch" of batches numbered by BATCH_NO: the records' noun
// that names their number with a word of numbering names no measure of
// them, so the adjective measures nothing the schema keeps by name.
TEST_F(WeakBindingAsks, ASuperlativeOfTheRecordsIsNoOrderOfTheirNumber) {
  const std::vector<DeclinedAsk> asks = {
      {1, "What is the flavour of the heaviest batch?", "en", "heaviest"},
      {1, "What is the flavour of the largest batch?", "en", "largest"},
  };
  EXPECT_EQ(own_database::claimed_among(weak_binding_databases(), asks, dir_), "");
}

// "net kg": the word before the unit only qualifies the measure, and read
// alone it is a noun of something else (the lexicon's "net" is the
// internet): it gives the column no words of the lexicon.
TEST_F(WeakBindingAsks, AModifierBeforeAUnitGivesNoWordsOfItsOwn) {
  const std::vector<DeclinedAsk> asks = {
      {1, "What is the internet of each batch?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(weak_binding_databases(), asks, dir_), "");
}

// "Show the seeing of each night": the command and the -ing form after its
// article are no phrase of how the answer is shown (the tagger reads the
// noun as a form of "see"); the word names the column the statement
// leaves out, and the ask is declined naming it.
TEST_F(WeakBindingAsks, AColumnNamedLikeTheCommandIsNoWayOfShowing) {
  const std::vector<DeclinedAsk> asks = {
      {2, "Show the seeing of each night.", "en", "seeing"},
      {2, "List the seeing of every night log.", "en", "seeing"},
  };
  EXPECT_EQ(own_database::claimed_among(weak_binding_databases(), asks, dir_), "");
}

}  // namespace
