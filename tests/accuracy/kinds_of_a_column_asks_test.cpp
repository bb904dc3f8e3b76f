// A noun of the sort of thing a column tells its records apart by ("type",
// "kind", "category"; "tipo", "clase"), said beside the column's own word
// ("the tray types", "los tipos de nave"), asks for the column's values and
// is never one of them: listed, each once; counted, each once; a grouping
// by the column. A column whose own name holds the noun (soil_type) is named
// by it as before. Scored against hand-written SQL on SQLite, PostgreSQL and
// MariaDB; asks whose words fit another column stay right or declined.
#include <gtest/gtest.h>

#include <vector>

#include "greenhouse_plants.h"
#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const char* const kColumnKindSeedlings =
    "CREATE TABLE seedlings (seedling_id INTEGER PRIMARY KEY, seedling_name TEXT, tray TEXT, soil_type TEXT, "
    "sown TEXT)";
const char* const kColumnKindSeedlingRows =
    "INSERT INTO seedlings VALUES (1, 'Kale', 'Tray A', 'loam', '2024-03-01'), (2, 'Leek', 'Tray A', 'clay', "
    "'2024-03-02'), (3, 'Pea', 'Tray B', 'loam', '2024-03-05'), (4, 'Bean', 'Tray C', 'sand', '2024-03-07'), "
    "(5, 'Chard', 'Tray B', 'loam', '2024-03-09')";

const std::vector<OwnDatabase>& column_kind_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"greenhouse",
       own_database::greenhouse_plants(),
       "how many different glasshouse kinds are there?\ten\tSELECT count(DISTINCT glasshouse) FROM plants\n"
       "list the glasshouse types\ten\tSELECT DISTINCT glasshouse FROM plants\n"
       "how many plants grow in each glasshouse type?\ten\tSELECT glasshouse, count(*) FROM plants GROUP BY "
       "glasshouse\n"},
      {"nursery",
       {kColumnKindSeedlings, kColumnKindSeedlingRows},
       "how many seedlings sit in each tray type?\ten\tSELECT tray, count(*) FROM seedlings GROUP BY tray\n"
       // the column's own name holds the noun
       "how many soil types are there?\ten\tSELECT count(DISTINCT soil_type) FROM seedlings\n"
       "list the soil types\ten\tSELECT DISTINCT soil_type FROM seedlings\n"
       "show the seedlings of the soil type clay\ten\tSELECT seedling_name FROM seedlings WHERE soil_type = "
       "'clay'\n"},
      {"bodega",
       {"CREATE TABLE barricas (id_barrica INTEGER PRIMARY KEY, nombre TEXT, bodeguero TEXT, nave TEXT, "
        "litros INTEGER)",
        "INSERT INTO barricas VALUES (1, 'B-1', 'Lucía', 'Norte', 225), (2, 'B-2', 'Lucía', 'Sur', 300), "
        "(3, 'B-3', 'Tomás', 'Sur', 225), (4, 'B-4', 'Tomás', 'Sur', 500), (5, 'B-5', 'Elena', 'Norte', 225)"},
       "¿cuántos tipos de nave hay?\tes\tSELECT count(DISTINCT nave) FROM barricas\n"
       "¿cuántas clases de nave hay?\tes\tSELECT count(DISTINCT nave) FROM barricas\n"
       "muestra los tipos de nave\tes\tSELECT DISTINCT nave FROM barricas\n"
       "¿cuántas barricas hay en cada tipo de nave?\tes\tSELECT nave, count(*) FROM barricas GROUP BY nave\n"},
  };
  return databases;
}

class ColumnKinds : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ColumnKinds, column_kind_databases())

// Beside a column soil_type the kind noun after "tray" may be read as the
// soil's: such readings list or count the wrong values, and must not be
// claimed.
TEST_F(ColumnKinds, AKindNounNearAnotherColumnOfKindsIsNotClaimedWrongly) {
  static const OwnDatabase asks = {
      "nursery",
      {kColumnKindSeedlings, kColumnKindSeedlingRows},
      "how many different tray kinds are there?\ten\tSELECT count(DISTINCT tray) FROM seedlings\n"
      "list the tray types\ten\tSELECT DISTINCT tray FROM seedlings\n"
      "how many sorts of soil do the seedlings use?\ten\tSELECT count(DISTINCT soil_type) FROM seedlings\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// "Which clubs have rowers older than 30?": the question's noun names a
// column and the verb's object the records that hold its values; the
// values are asked for, each once, not listed once per record.
TEST_F(ColumnKinds, ValuesTheQuestionAsksForAreNotClaimedOncePerRecord) {
  static const OwnDatabase asks = {
      "rowing",
      {"CREATE TABLE rowers (rower_id INTEGER PRIMARY KEY, name TEXT, club TEXT, age INTEGER)",
       "INSERT INTO rowers VALUES (1, 'Ada Voss', 'Tide', 34), (2, 'Ben Lark', 'Tide', 41), (3, 'Cas Mol', 'Reed', "
       "29), (4, 'Dag Ulm', 'Reed', 38), (5, 'Eva Sund', 'Weir', 22), (6, 'Fin Oya', 'Tide', 25)"},
      "Which clubs have rowers older than 30?\ten\tSELECT DISTINCT club FROM rowers WHERE age > 30\n"
      "Which clubs have rowers aged over 30?\ten\tSELECT DISTINCT club FROM rowers WHERE age > 30\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// "Which composers are sung by choirs from Tartu?" over a table of songs no
// word names: listed row by row, each composer shows once per song. So after
// a command, where a relative clause makes the noun the question's ("List
// the composers that are sung by ...", "Give all the cities which have
// choirs"). "List the composers" alone lists each once.
TEST_F(ColumnKinds, ValuesOfRecordsNoWordNamesAreNotClaimedOncePerRecord) {
  static const OwnDatabase asks = {
      "choir_songs",
      {"CREATE TABLE choir (choir_id INTEGER PRIMARY KEY, choir_name TEXT, city TEXT)",
       "CREATE TABLE repertoire (song_id INTEGER PRIMARY KEY, title TEXT, composer TEXT, choir_id INTEGER "
       "REFERENCES choir(choir_id))",
       "INSERT INTO choir VALUES (1, 'Swift Voices', 'Tartu'), (2, 'Heron Chorale', 'Turku'), (3, "
       "'Kestrel Singers', 'Tartu')",
       "INSERT INTO repertoire VALUES (1, 'Evening Hymn', 'Holst', 1), (2, 'Sea Psalm', 'Holst', 1), (3, "
       "'Night Canticle', 'Tavener', 3), (4, 'Dawn Carol', 'Holst', 3), (5, 'River Song', 'Sibelius', 2)"},
      "Which composers are sung by choirs from Tartu?\ten\tSELECT DISTINCT T2.composer FROM choir AS T1 JOIN "
      "repertoire AS T2 ON T1.choir_id = T2.choir_id WHERE T1.city = 'Tartu'\n"
      "List the composers that are sung by choirs from Tartu.\ten\tSELECT DISTINCT T2.composer FROM choir AS T1 "
      "JOIN repertoire AS T2 ON T1.choir_id = T2.choir_id WHERE T1.city = 'Tartu'\n"
      "Show the composers who are sung by choirs in Tartu.\ten\tSELECT DISTINCT T2.composer FROM choir AS T1 JOIN "
      "repertoire AS T2 ON T1.choir_id = T2.choir_id WHERE T1.city = 'Tartu'\n"
      "List the composers.\ten\tSELECT DISTINCT composer FROM repertoire\n"
      // the choirs' own values, after a command and "all the"
      "Give all the cities which have choirs.\ten\tSELECT DISTINCT city FROM choir\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// "Which spotters watched birds in the wetland?" over one table of
// sightings that no word names: the condition keeps sightings, and listed
// row by row each spotter shows once per sighting kept.
TEST_F(ColumnKinds, ValuesOfKeptRecordsOfOneUnnamedTableAreNotClaimedOncePerRecord) {
  static const OwnDatabase asks = {
      "birding",
      {"CREATE TABLE sightings (sighting_id INTEGER PRIMARY KEY, bird TEXT, spotter TEXT, habitat TEXT, seen_on TEXT)",
       "INSERT INTO sightings VALUES (1, 'Heron', 'Ruiz', 'wetland', '2024-04-01'), (2, 'Kestrel', 'Ruiz', 'meadow', "
       "'2024-04-02'), (3, 'Bittern', 'Ruiz', 'wetland', '2024-04-09'), (4, 'Lapwing', 'Osei', 'meadow', "
       "'2024-05-01'), (5, 'Grebe', 'Tamm', 'wetland', '2024-05-03')"},
      "Which spotters watched birds in the wetland?\ten\tSELECT DISTINCT spotter FROM sightings WHERE habitat = "
      "'wetland'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// "Which makes of kayak are there?": the tagger may read "makes" after the
// question word as a verb; before "of" it is the plural noun asked about,
// and the makes, not the kayaks they title, are asked for.
TEST_F(ColumnKinds, APluralNounReadAsAVerbBeforeOfIsTheQuestionsNoun) {
  static const OwnDatabase asks = {
      "kayak_hire",
      {"CREATE TABLE kayak (kayak_no INTEGER PRIMARY KEY, make TEXT, length_cm INTEGER)",
       "INSERT INTO kayak VALUES (1, 'Perth', 420), (2, 'Perth', 380), (3, 'Ostra', 510), (4, 'Lumen', 440)"},
      "Which makes of kayak are there?\ten\tSELECT DISTINCT make FROM kayak\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// "How many lamps are there of each kind?" over lamps with a style and no
// column named by a kind noun: the kind says what the groups are, and a
// count per lamp (grouped by its key) is no count per kind.
TEST_F(ColumnKinds, AGroupOfKindsIsNoGroupOfEachRecord) {
  static const OwnDatabase asks = {
      "lamps",
      {"CREATE TABLE lamp (lamp_id INTEGER PRIMARY KEY, model TEXT, style TEXT, watts INTEGER)",
       "INSERT INTO lamp VALUES (1, 'Ayla', 'desk', 40), (2, 'Bryn', 'floor', 60), (3, 'Cato', 'desk', 25), "
       "(4, 'Dee', 'wall', 40)"},
      "How many lamps are there of each kind?\ten\tSELECT style, count(*) FROM lamp GROUP BY style\n"
      "What is the average wattage of lamps of each sort?\ten\tSELECT style, avg(watts) FROM lamp GROUP BY style\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// "What are all the boat types of the owner Ada Moss?" over a table of
// boats named by no other column than its type code: the boats are listed
// by that column with their key, one row a boat, and two boats of one type
// show it twice; the kinds are asked for, each once. Asked with the boats
// themselves, each boat keeps its row. In CamelCase and in UPPER names.
TEST_F(ColumnKinds, KindsOfRecordsShownByTheirKeyAreNotClaimedOncePerRecord) {
  static const OwnDatabase camel = {
      "marina_camel",
      {"CREATE TABLE Owners (OwnerId INTEGER PRIMARY KEY, OwnerName TEXT)",
       "CREATE TABLE Boats (BoatId INTEGER PRIMARY KEY, BoatTypeCode TEXT, MooringPhone TEXT)",
       "CREATE TABLE OwnerBoats (OwnerId INTEGER NOT NULL REFERENCES Owners(OwnerId), BoatId INTEGER NOT NULL "
       "REFERENCES Boats(BoatId), DateBought DATE, PRIMARY KEY (OwnerId, BoatId))",
       "INSERT INTO Owners VALUES (1, 'Ada Moss'), (2, 'Bram Reed')",
       "INSERT INTO Boats VALUES (10, 'Catamaran', '555-1'), (11, 'Catamaran', '555-2'), (12, 'Dinghy', '555-3')",
       "INSERT INTO OwnerBoats VALUES (1, 10, '2020-01-01'), (1, 11, '2021-01-01'), (2, 12, '2022-02-02')"},
      "What are all the boat types of the owner named \"Ada Moss\"?\ten\tSELECT DISTINCT T3.BoatTypeCode FROM "
      "Owners AS T1 JOIN OwnerBoats AS T2 ON T1.OwnerId = T2.OwnerId JOIN Boats AS T3 ON T2.BoatId = T3.BoatId "
      "WHERE T1.OwnerName = 'Ada Moss'\n"
      "List the boats and their boat types.\ten\tSELECT BoatId, BoatTypeCode FROM Boats\n"};
  static const OwnDatabase upper = {
      "marina_upper",
      {"CREATE TABLE OWNERS (OWNERID INTEGER PRIMARY KEY, OWNERNAME TEXT)",
       "CREATE TABLE BOATS (BOATID INTEGER PRIMARY KEY, BOATTYPECODE TEXT, MOORINGPHONE TEXT)",
       "CREATE TABLE OWNER_BOATS (OWNERID INTEGER NOT NULL REFERENCES OWNERS(OWNERID), BOATID INTEGER NOT NULL "
       "REFERENCES BOATS(BOATID), DATEBOUGHT DATE, PRIMARY KEY (OWNERID, BOATID))",
       "INSERT INTO OWNERS VALUES (1, 'Ada Moss'), (2, 'Bram Reed')",
       "INSERT INTO BOATS VALUES (10, 'Catamaran', '555-1'), (11, 'Catamaran', '555-2'), (12, 'Dinghy', '555-3')",
       "INSERT INTO OWNER_BOATS VALUES (1, 10, '2020-01-01'), (1, 11, '2021-01-01'), (2, 12, '2022-02-02')"},
      "What are all the boat types of the owner named \"Ada Moss\"?\ten\tSELECT DISTINCT T3.BOATTYPECODE FROM "
      "OWNERS AS T1 JOIN OWNER_BOATS AS T2 ON T1.OWNERID = T2.OWNERID JOIN BOATS AS T3 ON T2.BOATID = T3.BOATID "
      "WHERE T1.OWNERNAME = 'Ada Moss'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(camel, dir_), "");
  EXPECT_EQ(own_database::claimed_wrong_among(upper, dir_), "");
}

}  // namespace
