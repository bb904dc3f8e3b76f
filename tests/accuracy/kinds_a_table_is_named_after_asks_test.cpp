// A table named after the kinds its rows are sorted into (fabric_types, each
// row a fabric whose column fabric_type says its kind): "the fabric types"
// are the values of that column, several rows sharing each, not the rows.
// The table may be named in the plural or the singular alike; the plural of
// the ask says kinds either way, so both namings answer the same. A count of
// the different kinds, which the reading does not build, is declined rather
// than counted as rows. Databases of the tests' own, scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

#define FABRIC_ROWS                                                                                             \
  "('Cotton poplin', 'natural', 110), ('Linen', 'natural', 180), ('Wool flannel', 'natural', 260), ('Polyester " \
  "satin', 'synthetic', 90), ('Nylon ripstop', 'synthetic', 70), ('Viscose crepe', 'semi-synthetic', 150), "    \
  "('Poly-cotton twill', 'blend', 200), ('Acrylic fleece', 'synthetic', 280)"

const std::vector<OwnDatabase>& fabric_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"fabric_kinds_plural",
       {"CREATE TABLE fabric_types (fabric_name VARCHAR(40) PRIMARY KEY, fabric_type TEXT, weight_gsm INTEGER)",
        "INSERT INTO fabric_types VALUES " FABRIC_ROWS},
       "Show all fabric types.\ten\tSELECT DISTINCT fabric_type FROM fabric_types\n"
       "What are the different fabric types?\ten\tSELECT DISTINCT fabric_type FROM fabric_types\n"
       "List the names of all fabrics.\ten\tSELECT fabric_name FROM fabric_types\n"},
      {"fabric_kinds_singular",
       {"CREATE TABLE FABRIC_TYPE (FABRIC_NM VARCHAR(40) PRIMARY KEY, FABRIC_TYPE TEXT, WEIGHT_GSM INTEGER)",
        "INSERT INTO FABRIC_TYPE VALUES " FABRIC_ROWS},
       "Show all fabric types.\ten\tSELECT DISTINCT FABRIC_TYPE FROM FABRIC_TYPE\n"
       "What are the different fabric types?\ten\tSELECT DISTINCT FABRIC_TYPE FROM FABRIC_TYPE\n"},
  };
  return databases;
}

class KindsATableIsNamedAfterAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(KindsATableIsNamedAfterAsks, fabric_databases())

TEST_F(KindsATableIsNamedAfterAsks, NoAskIsClaimedWrongInEitherNaming) {
  for (const OwnDatabase& db : fabric_databases()) {
    const bool plural = std::string(db.name).ends_with("plural");
    const OwnDatabase asks{db.name, db.statements,
                           plural ? "How many different fabric types are there?\ten\tSELECT count(DISTINCT "
                                    "fabric_type) FROM fabric_types\n"
                                    "List all fabric types.\ten\tSELECT DISTINCT fabric_type FROM fabric_types\n"
                                  : "How many different fabric types are there?\ten\tSELECT count(DISTINCT "
                                    "FABRIC_TYPE) FROM FABRIC_TYPE\n"
                                    "List all fabric types.\ten\tSELECT DISTINCT FABRIC_TYPE FROM FABRIC_TYPE\n"};
    EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "") << db.name;
  }
}

}  // namespace
