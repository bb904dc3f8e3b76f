// A stored value of a table that only a link table joins to the records
// ("which mechanics know Hydraulics?", welding a name of the skills table, the
// link table between mechanics and skills): the value's table joins through
// the link, so the value is read, not left unread. The records are kept by
// the linked rows that must exist, each listed (and counted) once however
// many of its linked rows hold the value. On small databases of the tests'
// own in two naming styles, each ask scored against hand-written SQL on
// SQLite, PostgreSQL and MariaDB. Where the link's rows name each mechanic once, the
// join repeats none either.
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
       {"CREATE TABLE mechanics (mechanic_id INTEGER PRIMARY KEY, full_name TEXT, shift TEXT)",
        "CREATE TABLE skills (skill_id INTEGER PRIMARY KEY, skill_name TEXT)",
        "CREATE TABLE mechanic_skill (mechanic_id INTEGER REFERENCES mechanics(mechanic_id), skill_id INTEGER "
        "REFERENCES skills(skill_id), PRIMARY KEY (mechanic_id, skill_id))",
        "INSERT INTO mechanics VALUES (1, 'Rui Sousa', 'night'), (2, 'Ada Kerr', 'day'), (3, 'Tim Oduya', 'day')",
        "INSERT INTO skills VALUES (1, 'Hydraulics'), (2, 'Diesel'), (3, 'Bodywork')",
        "INSERT INTO mechanic_skill VALUES (1, 1), (1, 2), (2, 1), (3, 3)"},
       "which mechanics know Hydraulics?\ten\tSELECT full_name FROM mechanics WHERE mechanic_id IN (SELECT "
       "ms.mechanic_id FROM mechanic_skill ms JOIN skills s ON s.skill_id = ms.skill_id WHERE s.skill_name = "
       "'Hydraulics')\n"
       // Rui knows both: listed once
       "which mechanics know Hydraulics or Diesel?\ten\tSELECT full_name FROM mechanics WHERE mechanic_id IN (SELECT "
       "ms.mechanic_id FROM mechanic_skill ms JOIN skills s ON s.skill_id = ms.skill_id WHERE s.skill_name IN "
       "('Hydraulics', 'Diesel'))\n"
       "how many mechanics know Hydraulics?\ten\tSELECT count(*) FROM mechanics WHERE mechanic_id IN (SELECT "
       "ms.mechanic_id FROM mechanic_skill ms JOIN skills s ON s.skill_id = ms.skill_id WHERE s.skill_name = "
       "'Hydraulics')\n"
       "¿qué mecánicos saben Diesel?\tes\tSELECT full_name FROM mechanics WHERE mechanic_id IN (SELECT "
       "ms.mechanic_id FROM mechanic_skill ms JOIN skills s ON s.skill_id = ms.skill_id WHERE s.skill_name = "
       "'Diesel')\n"},
      // Links kept without a key of their own, every name prefixed.
      {"orchestra",
       {"CREATE TABLE tblPlayer (PlayerID INTEGER PRIMARY KEY, PlayerName TEXT)",
        "CREATE TABLE tblInstrument (InstrumentID INTEGER PRIMARY KEY, InstrumentName TEXT)",
        "CREATE TABLE tblPlayerInstrument (PlayerID INTEGER REFERENCES tblPlayer(PlayerID), InstrumentID INTEGER "
        "REFERENCES tblInstrument(InstrumentID))",
        "INSERT INTO tblPlayer VALUES (1, 'Ines Vidal'), (2, 'Otto Brand'), (3, 'Lena Fisk')",
        "INSERT INTO tblInstrument VALUES (1, 'Oboe'), (2, 'Cello'), (3, 'Harp')",
        "INSERT INTO tblPlayerInstrument VALUES (1, 1), (1, 2), (2, 2), (3, 3)"},
       "which players play the Cello?\ten\tSELECT PlayerName FROM tblPlayer WHERE PlayerID IN (SELECT PlayerID FROM "
       "tblPlayerInstrument pi JOIN tblInstrument i ON i.InstrumentID = pi.InstrumentID WHERE i.InstrumentName = "
       "'Cello')\n"
       "¿qué jugadores tocan el Oboe?\tes\tSELECT PlayerName FROM tblPlayer WHERE PlayerID IN (SELECT PlayerID FROM "
       "tblPlayerInstrument pi JOIN tblInstrument i ON i.InstrumentID = pi.InstrumentID WHERE i.InstrumentName = "
       "'Oboe')\n"},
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

const std::vector<OwnDatabase>& answered_databases() {
  static const std::vector<OwnDatabase> databases = [] {
    std::vector<OwnDatabase> all = link_databases();
    all.insert(all.end(), one_skill_databases().begin(), one_skill_databases().end());
    return all;
  }();
  return databases;
}

class LinkTableValue : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(LinkTableValue, answered_databases())

// A condition on the listed records themselves beside the linked value is
// left to the join, which lists a record once per linked row: not claimed.
TEST_F(LinkTableValue, RecordsJoinedBesideAConditionOfTheirOwnAreNotClaimed) {
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "which mechanics on the day shift know Hydraulics?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(link_databases(), asks, dir_), "");
}

}  // namespace
