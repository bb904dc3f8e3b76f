// A table of links whose rows repeat a pair of records (one binder down
// twice for one volume's repair). "How many volumes has each binder
// repaired" counts the binder's rows to one reader and the distinct volumes
// to another: a distinct count the ask does not ask for is declined. Asked
// for different volumes, the distinct count is answered. "the volumes that
// Agnes Pell repaired" lists each volume once by a block of related rows, and
// once per repair by a join: where the repairs are records of their own (a
// key of one column) and hers repeat a volume, the two differ and the list is
// declined; where no pair repeats it is answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

// The binders, volumes and repairs of both binderies; their repairs differ.
constexpr const char* binders_table = "CREATE TABLE binders (binder_id INTEGER PRIMARY KEY, binder_name TEXT)";
constexpr const char* volumes_table = "CREATE TABLE volumes (volume_id INTEGER PRIMARY KEY, title TEXT, shelf TEXT)";
constexpr const char* repairs_table =
    "CREATE TABLE repairs (volume_id INTEGER REFERENCES volumes(volume_id), binder_id INTEGER REFERENCES "
    "binders(binder_id), repair_note TEXT)";
constexpr const char* binder_rows = "INSERT INTO binders VALUES (1, 'Agnes Pell'), (2, 'Oskar Wynd'), (3, 'Lior Bask')";
constexpr const char* volume_rows =
    "INSERT INTO volumes VALUES (1, 'Herbal of Ely', 'A'), (2, 'Tide Tables', 'B'), (3, 'Parish Rolls', 'A'), "
    "(4, 'Map Folio', 'C')";

const std::vector<OwnDatabase>& bindery_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"bindery",
       {binders_table, volumes_table, repairs_table, binder_rows, volume_rows,
        "INSERT INTO repairs VALUES (1, 1, 'spine'), (1, 1, 'spine'), (2, 1, 'corner'), (3, 2, 'sewing'), (4, 2, "
        "'cover'), (2, 3, 'spine'), (3, 3, 'corner')"},
       "how many different volumes has each binder repaired\ten\tSELECT b.binder_id, b.binder_name, COUNT(DISTINCT "
       "r.volume_id) FROM binders AS b JOIN repairs AS r ON b.binder_id = r.binder_id GROUP BY b.binder_id\n"},
      {"bindery_once",
       {binders_table, volumes_table, repairs_table, binder_rows, volume_rows,
        "INSERT INTO repairs VALUES (1, 1, 'spine'), (2, 1, 'corner'), (3, 2, 'sewing'), (4, 2, 'cover'), (2, 3, "
        "'spine'), (3, 3, 'corner')"},
       "list the titles of the volumes that Agnes Pell repaired\ten\tSELECT T1.title FROM volumes AS T1 JOIN repairs "
       "AS T2 ON T1.volume_id = T2.volume_id JOIN binders AS T3 ON T2.binder_id = T3.binder_id WHERE T3.binder_name "
       "= 'Agnes Pell'\n"},
      {"bindery_log",
       {"CREATE TABLE binders (binder_id INTEGER PRIMARY KEY, binder_name TEXT)",
        "CREATE TABLE volumes (volume_id INTEGER PRIMARY KEY, title TEXT, shelf TEXT)",
        "CREATE TABLE repairs (repair_id INTEGER PRIMARY KEY, volume_id INTEGER REFERENCES volumes(volume_id), "
        "binder_id INTEGER REFERENCES binders(binder_id), repair_note TEXT)",
        "INSERT INTO binders VALUES (1, 'Agnes Pell'), (2, 'Oskar Wynd')",
        "INSERT INTO volumes VALUES (1, 'Herbal of Ely', 'A'), (2, 'Tide Tables', 'B'), (3, 'Parish Rolls', 'A')",
        "INSERT INTO repairs VALUES (1, 1, 1, 'spine'), (2, 1, 1, 'corner'), (3, 2, 1, 'sewing'), (4, 3, 2, "
        "'cover')"},
       "how many volumes are there\ten\tSELECT COUNT(*) FROM volumes\n"},
  };
  return databases;
}

class LinkRowsRepeatingAPairAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(LinkRowsRepeatingAPairAsks, bindery_databases())

TEST_F(LinkRowsRepeatingAPairAsks, ACountOfRecordsNotSaidToBeDifferentIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "How many volumes has each binder repaired", "en", nullptr},
  };
  EXPECT_EQ(own_database::claimed_among(bindery_databases(), asks, dir_), "");
}

TEST_F(LinkRowsRepeatingAPairAsks, ARecordListedOnceWhereItsLinksRepeatIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {2, "list the titles of the volumes that Agnes Pell repaired", "en",
       "records listed once where their links repeat"},
  };
  EXPECT_EQ(own_database::claimed_among(bindery_databases(), asks, dir_), "");
}

}  // namespace
