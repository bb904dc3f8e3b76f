// "In each family" over records that keep the family as a code referring to
// a small table of codes and their descriptions: the word names the
// families, not the code column, though the column's name starts with it
// (FamilyCd, BREED_CD). The groups are the referred records, shown by their
// description beside their code, whether the records counted hold the code
// themselves or reach it through the records they belong to. On databases
// of the tests' own, scored against hand-written SQL on SQLite, PostgreSQL
// and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& lookup_group_databases() {
  static const std::vector<OwnDatabase> databases = {
      // CamelCase, a declared key, the code's column named with the
      // description table's word
      {"seed_library",
       {"CREATE TABLE PlantFamilies (FamilyCd TEXT PRIMARY KEY, FamilyDesc TEXT)",
        "CREATE TABLE Seeds (SeedNo INTEGER PRIMARY KEY, SeedName TEXT, FamilyCd TEXT REFERENCES "
        "PlantFamilies(FamilyCd), GramsInStock REAL)",
        "INSERT INTO PlantFamilies VALUES ('SOL', 'Nightshades'), ('BRA', 'Brassicas'), ('CUC', 'Gourds')",
        "INSERT INTO Seeds VALUES (1, 'Cherry tomato', 'SOL', 40), (2, 'Kale', 'BRA', 120), (3, 'Aubergine', "
        "'SOL', 15), (4, 'Courgette', 'CUC', 60), (5, 'Savoy cabbage', 'BRA', 80), (6, 'Pepper', 'SOL', 25)"},
       "How many seeds are in each family?\ten\tSELECT T2.FamilyDesc, count(*) FROM Seeds AS T1 JOIN PlantFamilies "
       "AS T2 ON T1.FamilyCd = T2.FamilyCd GROUP BY T1.FamilyCd\n"},
      // UPPER_CASE with short forms; the stays reach the breed through their
      // dog
      {"kennel",
       {"CREATE TABLE REF_BREED (BREED_CD TEXT PRIMARY KEY, BREED_DESC TEXT, SIZE_CLASS TEXT)",
        "CREATE TABLE DOG (DOG_NO INTEGER PRIMARY KEY, DOG_NM TEXT, BREED_CD TEXT REFERENCES REF_BREED(BREED_CD), "
        "OWNER_NM TEXT)",
        "CREATE TABLE STAY (STAY_NO INTEGER PRIMARY KEY, DOG_NO INTEGER REFERENCES DOG(DOG_NO), CHECKIN_DT TEXT, "
        "NIGHTS_QTY INTEGER, FEE_AMT REAL)",
        "INSERT INTO REF_BREED VALUES ('BGL', 'Beagle', 'M'), ('COL', 'Collie', 'L'), ('DCH', 'Dachshund', 'S')",
        "INSERT INTO DOG VALUES (1, 'Rex', 'BGL', 'P. Marsh'), (2, 'Fern', 'COL', 'L. Okoro'), (3, 'Pip', 'DCH', "
        "'L. Okoro'), (4, 'Moss', 'COL', 'J. Ruiz'), (5, 'Tig', 'BGL', 'A. Lund')",
        "INSERT INTO STAY VALUES (1, 1, '2025-07-01', 3, 75), (2, 2, '2025-07-02', 5, 140), (3, 3, '2025-07-05', 2, "
        "40), (4, 4, '2025-07-09', 7, 196), (5, 1, '2025-08-01', 1, 25), (6, 5, '2025-08-03', 4, 100)"},
       "Give the average fee amount in each breed.\ten\tSELECT T3.BREED_DESC, avg(T1.FEE_AMT) FROM STAY AS T1 "
       "JOIN DOG AS T2 ON T1.DOG_NO = T2.DOG_NO JOIN REF_BREED AS T3 ON T2.BREED_CD = T3.BREED_CD GROUP BY "
       "T2.BREED_CD\n"
       "How many dogs are there of each breed?\ten\tSELECT T2.BREED_DESC, count(*) FROM DOG AS T1 JOIN REF_BREED "
       "AS T2 ON T1.BREED_CD = T2.BREED_CD GROUP BY T1.BREED_CD\n"},
  };
  return databases;
}

class GroupNamedByItsLookupTableAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(GroupNamedByItsLookupTableAsks, lookup_group_databases())

}  // namespace
