// A schema written in one spelling of English ("centre", "harbour",
// "offence", a table LicenceKind) asked about in the other ("centers",
// "harbors", "offenses", "license kinds"): the other spelling names the same
// tables. Without it the ask was declined with the word named, or found
// nothing to answer by. A database of the tests' own, scored against
// hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& angling_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"angling_board",
       {"CREATE TABLE centre (centre_id INTEGER PRIMARY KEY, centre_name TEXT, town TEXT)",
        "INSERT INTO centre VALUES (1, 'Riverside Tackle', 'Kelso'), (2, 'Loch Gate Office', 'Callander'), "
        "(3, 'Mill Lade Kiosk', 'Kelso')",
        "CREATE TABLE LicenceKind (kind_code VARCHAR(4) PRIMARY KEY, kind_desc TEXT, max_rods INTEGER)",
        "INSERT INTO LicenceKind VALUES ('S', 'Seasonal', 2), ('D', 'Day ticket', 1), ('J', 'Junior', 1)",
        "CREATE TABLE harbour (harbour_id INTEGER PRIMARY KEY, harbour_name TEXT, berths INTEGER)",
        "INSERT INTO harbour VALUES (1, 'Eyemouth', 40), (2, 'Anstruther', 25), (3, 'Pittenweem', 18)",
        "CREATE TABLE offence (offence_id INTEGER PRIMARY KEY, offence_name TEXT, fine INTEGER)",
        "INSERT INTO offence VALUES (1, 'Fishing without a permit', 200), (2, 'Undersized catch', 80), "
        "(3, 'Night fishing', 120)"},
       "How many centers are there in Kelso?\ten\tSELECT count(*) FROM centre WHERE town = 'Kelso'\n"
       "List the descriptions of all license kinds.\ten\tSELECT kind_desc FROM LicenceKind\n"
       "how many license kinds are there\ten\tSELECT count(*) FROM LicenceKind\n"
       "list the harbor names\ten\tSELECT harbour_name FROM harbour\n"
       "list the names of the offenses\ten\tSELECT offence_name FROM offence\n"},
  };
  return databases;
}

class NameInAnotherSpellingAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NameInAnotherSpellingAsks, angling_databases())

}  // namespace
