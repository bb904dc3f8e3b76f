// A stored value of several words said before its column's noun ("the Larch
// Walk 3 corridor", "the Birch Row A corridor") may reach the conditions as
// separate words: a name, then a number, or a capital letter the parse takes
// for an article. Compared one by one (or the letter dropped) they match the
// wrong rows, and the ask was declined; joined in the ask's order they are
// the one value the column stores, also where its first words alone are
// another stored value ("Birch Row").
// A database of the tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& locker_room_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"locker_room",
       {"CREATE TABLE locker (locker_no INTEGER PRIMARY KEY, corridor TEXT, holder TEXT, monthly_fee INTEGER)",
        "INSERT INTO locker VALUES (1, 'Larch Walk 3', 'Ilse Brandauer', 12), (2, 'Birch Row', 'Tomas Rehak', 10), "
        "(3, 'Birch Row A', 'Maren Olufsen', 8), (4, 'Larch Walk 3', 'Ravi Chandran', 14), (5, 'Larch Walk', "
        "'Greta Voss', 9), (6, 'Birch Row A', 'Pablo Ferrer', 11), (7, 'Birch Row', 'Wanda Kiel', 10), (8, "
        "'Birch Row A', 'Jon Sather', 7)"},
       "show the lockers with the Larch Walk 3 corridor\ten\tSELECT * FROM locker WHERE corridor = 'Larch Walk 3'\n"
       "How many lockers have the Birch Row A corridor?\ten\tSELECT count(*) FROM locker WHERE corridor = "
       "'Birch Row A'\n"
       "what is the average monthly fee of lockers with the Birch Row A corridor\ten\tSELECT avg(monthly_fee) "
       "FROM locker WHERE corridor = 'Birch Row A'\n"
       "Show the lockers with the Birch Row corridor.\ten\tSELECT * FROM locker WHERE corridor = 'Birch Row'\n"},
  };
  return databases;
}

class ValueOfSeveralWordsBeforeItsColumnNounAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueOfSeveralWordsBeforeItsColumnNounAsks, locker_room_databases())

}  // namespace
