// A stored value of a table that only a link table joins to the records
// ("which mechanics know Hydraulics?", welding a name of the skills table, the
// link table between mechanics and skills): the value's table joins through
// the link, so the value is read, not left unread. Listed through the link,
// a record may show once per linked row: such an answer is not claimed, and
// says so. Where the link's rows name each mechanic once, no mechanic
// repeats, and the answer is claimed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& link_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"garage",
       {"CREATE TABLE mechanics (mechanic_id INTEGER PRIMARY KEY, full_name TEXT)",
        "CREATE TABLE skills (skill_id INTEGER PRIMARY KEY, skill_name TEXT)",
        "CREATE TABLE mechanic_skill (mechanic_id INTEGER REFERENCES mechanics(mechanic_id), skill_id INTEGER "
        "REFERENCES skills(skill_id), PRIMARY KEY (mechanic_id, skill_id))",
        "INSERT INTO mechanics VALUES (1, 'Rui Sousa'), (2, 'Ada Kerr'), (3, 'Tim Oduya')",
        "INSERT INTO skills VALUES (1, 'Hydraulics'), (2, 'Diesel'), (3, 'Bodywork')",
        "INSERT INTO mechanic_skill VALUES (1, 1), (1, 2), (2, 1), (3, 3)"},
       ""},
  };
  return databases;
}

const std::vector<OwnDatabase>& one_skill_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"garage_one_skill",
       {"CREATE TABLE mechanics (mechanic_id INTEGER PRIMARY KEY, full_name TEXT)",
        "CREATE TABLE skills (skill_id INTEGER PRIMARY KEY, skill_name TEXT)",
        "CREATE TABLE mechanic_skill (mechanic_id INTEGER REFERENCES mechanics(mechanic_id), skill_id INTEGER "
        "REFERENCES skills(skill_id), PRIMARY KEY (mechanic_id, skill_id))",
        "INSERT INTO mechanics VALUES (1, 'Rui Sousa'), (2, 'Ada Kerr'), (3, 'Tim Oduya')",
        "INSERT INTO skills VALUES (1, 'Hydraulics'), (2, 'Diesel'), (3, 'Bodywork')",
        "INSERT INTO mechanic_skill VALUES (1, 1), (2, 1), (3, 3)"},
       "which mechanics know Hydraulics?\ten\tSELECT m.full_name FROM mechanics m JOIN mechanic_skill k ON "
       "k.mechanic_id = m.mechanic_id JOIN skills s ON s.skill_id = k.skill_id WHERE s.skill_name = 'Hydraulics'\n"},
  };
  return databases;
}

class LinkTableValue : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(LinkTableValue, one_skill_databases())

TEST_F(LinkTableValue, RecordsListedThroughTheLinkAreNotClaimed) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "which mechanics know Hydraulics?", "en", "records repeated per related row"},
  };
  EXPECT_EQ(own_database::claimed_among(link_databases(), asks, dir_), "");
}

}  // namespace
