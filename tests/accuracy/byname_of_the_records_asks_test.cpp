// A table whose only column named for a name is a byname, a noun of its
// own that ends in "name" (one more name each record goes by): its records
// are written down by the first text that does not sort them into kinds,
// not by the byname. A part of a person's name ("surname") still titles.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& byname_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"fellowship",
       {"CREATE TABLE lodge (lodge_id INTEGER PRIMARY KEY, hall TEXT, byname TEXT, town TEXT)",
        "CREATE TABLE troupe (troupe_id INTEGER PRIMARY KEY, lodge_id INTEGER REFERENCES lodge(lodge_id), "
        "troupe_name TEXT, members INTEGER)",
        "INSERT INTO lodge VALUES (1, 'Harrow Hall', 'the Owls', 'Penby'), (2, 'Mill Rooms', 'the Larks', "
        "'Ostry'), (3, 'Quay House', 'the Wrens', 'Penby')",
        "INSERT INTO troupe VALUES (1, 1, 'Lanterns', 12), (2, 2, 'Marchers', 8), (3, 1, 'Tumblers', 5)"},
       "list the lodges and their troupe names\ten\tSELECT T1.hall, T2.troupe_name FROM lodge AS T1 JOIN troupe AS "
       "T2 ON T1.lodge_id = T2.lodge_id\n"
       "which lodges have no troupe\ten\tSELECT hall FROM lodge WHERE lodge_id NOT IN (SELECT lodge_id FROM troupe)\n"
       "show every lodge in Penby\ten\tSELECT hall FROM lodge WHERE town = 'Penby'\n"},
      {"harbour_roll",
       {"CREATE TABLE pilot (pilot_id INTEGER PRIMARY KEY, surname TEXT, berth TEXT)",
        "INSERT INTO pilot VALUES (1, 'Okafor', 'North'), (2, 'Lindqvist', 'South'), (3, 'Marsh', 'North')"},
       "which pilots have the berth North\ten\tSELECT surname FROM pilot WHERE berth = 'North'\n"},
  };
  return databases;
}

class BynameOfTheRecordsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(BynameOfTheRecordsAsks, byname_databases())

}  // namespace
