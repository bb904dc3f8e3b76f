// "the names of the lodges and their troupe names": a noun of a kind of
// value said of one table ("names of the lodges") asks for that table's
// column of that kind. A column of another table the noun names as well
// (the troupes' names, shown for the second phrase) does not answer it, nor
// does a column named by a noun of its own that only ends in the kind (a
// byname is not what a lodge is called). Such an ask is declined, never
// answered by another thing's names.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const char* const kLodges =
    "CREATE TABLE lodge (lodge_id INTEGER PRIMARY KEY, hall TEXT, byname TEXT, town TEXT)";
const char* const kTroupes =
    "CREATE TABLE troupe (troupe_id INTEGER PRIMARY KEY, lodge_id INTEGER REFERENCES lodge(lodge_id), "
    "troupe_name TEXT, members INTEGER)";
const char* const kLodgeRows =
    "INSERT INTO lodge VALUES (1, 'Harrow Hall', 'the Owls', 'Penby'), (2, 'Mill Rooms', 'the Larks', 'Ostry'), "
    "(3, 'Quay House', 'the Wrens', 'Penby')";
const char* const kTroupeRows =
    "INSERT INTO troupe VALUES (1, 1, 'Lanterns', 12), (2, 2, 'Marchers', 8), (3, 1, 'Tumblers', 5)";

class KindSaidOfAnotherTable : public own_database::AskSuite {};

TEST_F(KindSaidOfAnotherTable, AnotherTablesNamesDoNotAnswerTheNamesOfTheRecords) {
  static const OwnDatabase asks = {
      "fellowship",
      {kLodges, kTroupes, kLodgeRows, kTroupeRows},
      "show the names of lodges and their troupe names\ten\tSELECT T1.hall, T2.troupe_name FROM lodge AS T1 JOIN "
      "troupe AS T2 ON T1.lodge_id = T2.lodge_id\n"
      "the names of every lodge and of its troupes\ten\tSELECT T1.hall, T2.troupe_name FROM lodge AS T1 JOIN "
      "troupe AS T2 ON T1.lodge_id = T2.lodge_id\n"
      "titles of all lodges and their troupe names\ten\tSELECT T1.hall, T2.troupe_name FROM lodge AS T1 "
      "JOIN troupe AS T2 ON T1.lodge_id = T2.lodge_id\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

// The names of a table that has a column so named stay answered; so does a
// kind an owner's pronoun gives ("its type"), said of that owner though an
// of-phrase of another table follows it.
static const std::vector<OwnDatabase> kNamedTroupes = {
    {"fellowship",
     {kLodges, kTroupes, kLodgeRows, kTroupeRows},
     "give every troupe name\ten\tSELECT troupe_name FROM troupe\n"
     "show the troupe names and the towns of their lodges\ten\tSELECT T2.troupe_name, T1.town FROM lodge AS T1 "
     "JOIN troupe AS T2 ON T1.lodge_id = T2.lodge_id\n"},
    {"street_lighting",
     {"CREATE TABLE Street (street_id INTEGER PRIMARY KEY, name TEXT, ward TEXT)",
      "CREATE TABLE Lanterns (lantern_id INTEGER PRIMARY KEY, street_id INTEGER REFERENCES Street(street_id), "
      "type TEXT, lit_year INTEGER)",
      "INSERT INTO Street VALUES (1, 'Ropewalk', 'North'), (2, 'Tanner Row', 'East'), (3, 'Glebe Lane', 'North')",
      "INSERT INTO Lanterns VALUES (1, 1, 'Gas', 1888), (2, 1, 'Sodium', 1961), (3, 2, 'LED', 2019), "
      "(4, 3, 'Gas', 1902)"},
     "For every lantern, show the lantern id, its type and also the ward of its street\ten\tSELECT "
     "l.lantern_id, l.type, s.ward FROM Lanterns l JOIN Street s ON l.street_id = s.street_id\n"}};

OWN_DATABASE_EVERY_ASK_ANSWERED(KindSaidOfAnotherTable, kNamedTroupes)

}  // namespace
