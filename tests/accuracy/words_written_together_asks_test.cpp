// Asks on schemas whose names write their words together in one case, as
// exports and old systems do ("HIVETYPE", "framecount"), and on the same
// tables named in CamelCase: no capital or "_" sets the words apart, so a column
// is found by the words its name is made of. Scored against hand-written SQL
// on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& words_written_together_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"apiary_upper",
       {"CREATE TABLE HIVE (HIVEID INTEGER PRIMARY KEY, HIVENAME TEXT, BOXTYPE TEXT, SITELOCATION TEXT, "
        "FRAMECOUNT INTEGER)",
        "INSERT INTO HIVE VALUES (1, 'Amber', 'Langstroth', 'Ridge', 10), (2, 'Clover', 'Warre', 'Orchard', 8), "
        "(3, 'Heather', 'Langstroth', 'Ridge', 12), (4, 'Linden', 'Top bar', 'Meadow', 9), "
        "(5, 'Sorrel', 'Langstroth', 'Orchard', 10)"},
       "How many hives are there for each box type?\ten\tSELECT BOXTYPE, count(*) FROM HIVE GROUP BY BOXTYPE\n"
       "Give the names of hives whose site location is Ridge.\ten\tSELECT HIVENAME FROM HIVE WHERE "
       "SITELOCATION = 'Ridge'\n"
       "What is the frame count of the hive Clover?\ten\tSELECT FRAMECOUNT FROM HIVE WHERE HIVENAME = 'Clover'\n"},
      {"apiary_camel",
       {"CREATE TABLE Hive (HiveId INTEGER PRIMARY KEY, HiveName TEXT, BoxType TEXT, SiteLocation TEXT, "
        "FrameCount INTEGER)",
        "INSERT INTO Hive VALUES (1, 'Amber', 'Langstroth', 'Ridge', 10), (2, 'Clover', 'Warre', 'Orchard', 8), "
        "(3, 'Heather', 'Langstroth', 'Ridge', 12), (4, 'Linden', 'Top bar', 'Meadow', 9)"},
       "How many hives are there for each box type?\ten\tSELECT BoxType, count(*) FROM Hive GROUP BY BoxType\n"
       "What is the frame count of the hive Clover?\ten\tSELECT FrameCount FROM Hive WHERE HiveName = 'Clover'\n"},
      // a key named by a short form of its table no lexicon knows and "id"
      {"rangers_upper",
       {"CREATE TABLE RANGER (RANGID INTEGER PRIMARY KEY, FNAME TEXT, LNAME TEXT, SEX TEXT, AGE INTEGER)",
        "INSERT INTO RANGER VALUES (501, 'Ada', 'Moss', 'F', 31), (502, 'Bram', 'Reed', 'M', 44), "
        "(503, 'Cora', 'Holt', 'F', 19), (504, 'Dov', 'Finch', 'M', 27)"},
       "List the ranger ids of the female rangers.\ten\tSELECT RANGID FROM RANGER WHERE SEX = 'F'\n"
       "Give the ranger ids of rangers aged over 25.\ten\tSELECT RANGID FROM RANGER WHERE AGE > 25\n"},
      {"rangers_camel",
       {"CREATE TABLE Ranger (RangId INTEGER PRIMARY KEY, FirstName TEXT, LastName TEXT, Sex TEXT, Age INTEGER)",
        "INSERT INTO Ranger VALUES (501, 'Ada', 'Moss', 'F', 31), (502, 'Bram', 'Reed', 'M', 44), "
        "(503, 'Cora', 'Holt', 'F', 19), (504, 'Dov', 'Finch', 'M', 27)"},
       "List the ranger ids of the female rangers.\ten\tSELECT RangId FROM Ranger WHERE Sex = 'F'\n"},
      // all in lower case, the kilns' fuel named by two words written as one
      {"pottery_lower",
       {"CREATE TABLE kiln (kilnid INTEGER PRIMARY KEY, kilnname TEXT, fueltype TEXT, shelfwidth INTEGER)",
        "INSERT INTO kiln VALUES (1, 'Old Bottle', 'wood', 40), (2, 'Shed', 'gas', 115), (3, 'Studio', 'electric', "
        "230), (4, 'Yard', 'wood', 12)"},
       "Which kilns burn wood as their fuel type? Give the kiln names.\ten\tSELECT kilnname FROM kiln WHERE fueltype "
       "= 'wood'\n"
       "What is the average shelf width of the kilns?\ten\tSELECT avg(shelfwidth) FROM kiln\n"},
  };
  return databases;
}

class WordsWrittenTogetherAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(WordsWrittenTogetherAsks, words_written_together_databases())

}  // namespace
