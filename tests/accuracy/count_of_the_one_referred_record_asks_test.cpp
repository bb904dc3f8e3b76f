// "Show each tree with its variety and keeper": a tree refers to one
// variety at most, so a statement grouped by each tree that shows the
// count of its varieties (0 or 1) in place of the variety answers with a
// number nobody asked for; it is declined with the count left unasked. The
// same records shown with the variety's name are answered. So is a count
// of the one record that such a referred record refers to in turn (the
// league of a fixture's home team). On a small
// database of the tests' own, each ask scored against hand-written SQL on
// SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& orchard_databases() {
  static const std::vector<OwnDatabase> databases = {
      // a tree of no variety
      {"orchard",
       {"CREATE TABLE gardener (gardener_id INTEGER PRIMARY KEY, full_name TEXT)",
        "CREATE TABLE variety (variety_id INTEGER PRIMARY KEY, variety_name TEXT)",
        "CREATE TABLE tree (tree_id INTEGER PRIMARY KEY, label TEXT, planted INTEGER, variety_id INTEGER REFERENCES "
        "variety(variety_id), keeper_id INTEGER REFERENCES gardener(gardener_id))",
        "INSERT INTO gardener VALUES (1, 'Runa Lee'), (2, 'Ike Moss')",
        "INSERT INTO variety VALUES (1, 'Pippin'), (2, 'Bramley')",
        "INSERT INTO tree VALUES (1, 'North Row 1', 2001, 1, 1), (2, 'North Row 2', 2003, 2, 1), (3, 'Gate Tree', "
        "1998, 1, 2), (4, 'Young One', 2020, NULL, 2)"},
       "Show each tree with its variety.\ten\tSELECT t.label, v.variety_name FROM tree t JOIN variety v ON "
       "t.variety_id = v.variety_id\n"
       "Show each tree with its keeper and variety.\ten\tSELECT t.label, v.variety_name, t.keeper_id FROM tree t "
       "JOIN variety v ON t.variety_id = v.variety_id\n"},
      // two references to one table, and the counted record one step further
      // on: a fixture's home team belongs to one league
      {"fixtures",
       {"CREATE TABLE League (League_ID INTEGER PRIMARY KEY, League TEXT, Region TEXT)",
        "CREATE TABLE Team (Team_ID INTEGER PRIMARY KEY, Team_Name TEXT, League_ID INTEGER REFERENCES "
        "League(League_ID), Rating INTEGER)",
        "CREATE TABLE Fixture (Fixture_ID INTEGER PRIMARY KEY, Week INTEGER, Home_ID INTEGER REFERENCES "
        "Team(Team_ID), Away_ID INTEGER REFERENCES Team(Team_ID), Score TEXT)",
        "INSERT INTO League VALUES (1, 'Upper Vale', 'North'), (2, 'Lowland', 'South')",
        "INSERT INTO Team VALUES (1, 'Kestrels', 1, 70), (2, 'Otters', 1, 64), (3, 'Badgers', 2, 58), (4, "
        "'Herons', 2, 61)",
        "INSERT INTO Fixture VALUES (1, 1, 1, 2, '2-1'), (2, 1, 3, 4, '0-0'), (3, 2, 2, 3, '1-3'), (4, 2, 4, 1, "
        "'2-2')"},
       "show every fixture id with the league of its home team\ten\tSELECT f.Fixture_ID, l.League FROM Fixture f "
       "JOIN Team t ON f.Home_ID = t.Team_ID JOIN League l ON t.League_ID = l.League_ID\n"},
  };
  return databases;
}

class CountOfTheOneReferredRecord : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(CountOfTheOneReferredRecord, orchard_databases())

TEST_F(CountOfTheOneReferredRecord, ACountOfEachRecordsOneReferredRecordIsNotClaimed) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Show each tree with its variety and keeper.", "en", "count"},
      {1, "for each fixture give the week and the league of the home team", "en", "count"},
  };
  EXPECT_EQ(own_database::claimed_among(orchard_databases(), asks, dir_), "");
}

}  // namespace
