// Records counted per record of a table whose records are named by a column
// called as the table ("depot" of a table depot, beside its key): "how many
// vans does each depot have" groups by each depot's key and that name, one
// group per record, which is what "each", "per" and "for each" ask. A
// column so named that keeps kinds or numbers (a grade of a table grade)
// still groups by the values many records share, not the records. On small
// databases of the tests' own, each ask scored against hand-written SQL on
// SQLite, PostgreSQL and MariaDB: it must be answered rightly and claimed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

constexpr const char* kVansPerDepot =
    "SELECT count(*), d.yard FROM yard AS d JOIN van AS v ON v.yard_id = d.yard_id GROUP BY d.yard_id, d.yard";

const std::vector<OwnDatabase>& records_named_like_their_table_databases() {
  static const std::string asks = std::string("How many vans does each yard have?\ten\t") + kVansPerDepot + "\n" +
                                  "How many vans are there in each yard?\ten\t" + kVansPerDepot + "\n" +
                                  "How many vans per yard?\ten\t" + kVansPerDepot + "\n" +
                                  "For each yard, how many vans are there?\ten\t" + kVansPerDepot + "\n";
  static const std::vector<OwnDatabase> databases = {
      {"fleet",
       {"CREATE TABLE yard (yard_id INTEGER PRIMARY KEY, yard TEXT, borough TEXT)",
        "CREATE TABLE van (van_id INTEGER PRIMARY KEY, reg TEXT, yard_id INTEGER REFERENCES yard(yard_id))",
        "INSERT INTO yard VALUES (1, 'Kestrel Wharf', 'Ashby'), (2, 'Lark Mews', 'Ashby'), (3, 'Wren Quay', 'Corby')",
        "INSERT INTO van VALUES (1, 'KX1', 1), (2, 'KX2', 1), (3, 'LM3', 2), (4, 'WQ4', 3), (5, 'WQ5', 3), "
        "(6, 'WQ6', 3)"},
       asks.c_str()},
  };
  return databases;
}

class RecordsNamedLikeTheirTable : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RecordsNamedLikeTheirTable, records_named_like_their_table_databases())

// A column called as its table that keeps numbers many records share (two
// grades of 4): grouped by the grades' keys, the groups are records, not
// the grade values the words ask for; such a statement is not claimed.
TEST_F(RecordsNamedLikeTheirTable, GroupsOfAValueManyRecordsShareAreNoGroupsOfRecords) {
  const OwnDatabase asks{
      "marks",
      {"CREATE TABLE grade (grade_id INTEGER PRIMARY KEY, grade INTEGER)",
       "CREATE TABLE essay (essay_id INTEGER PRIMARY KEY, topic TEXT, grade_id INTEGER REFERENCES grade(grade_id))",
       "INSERT INTO grade VALUES (1, 4), (2, 4), (3, 5)",
       "INSERT INTO essay VALUES (1, 'tides', 1), (2, 'moss', 2), (3, 'owls', 3), (4, 'rust', 3)"},
      "How many essays are there for each grade?\ten\t"
      "SELECT g.grade, count(*) FROM grade AS g JOIN essay AS e ON e.grade_id = g.grade_id GROUP BY g.grade\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
