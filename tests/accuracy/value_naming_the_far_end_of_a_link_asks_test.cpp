// "list the wardens of the guilds" over seats that tie weavers to guilds
// with a post: "wardens" is a value of the seats' post, and those it names
// are the weavers who hold it, the link's other end. A statement that reads
// only the seats and the guilds shows which guild has a warden, not who the
// wardens are; the ask is declined. A count of the seats so kept, and a
// list that reads the weavers, stay answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<const char*>& guild_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE Weaver (weaver_id INTEGER PRIMARY KEY, name TEXT, town TEXT)",
      "CREATE TABLE Guild (guild_id INTEGER PRIMARY KEY, guild_name TEXT, founded INTEGER)",
      "CREATE TABLE Seat (weaver_id INTEGER REFERENCES Weaver(weaver_id), guild_id INTEGER REFERENCES "
      "Guild(guild_id), post TEXT, since INTEGER, PRIMARY KEY (weaver_id, guild_id))",
      "INSERT INTO Weaver VALUES (1, 'Ada Moss', 'Leek'), (2, 'Ben Hale', 'Bury'), (3, 'Cara Lunt', 'Leek'), "
      "(4, 'Dev Oakes', 'Hyde')",
      "INSERT INTO Guild VALUES (1, 'Loom Hall', 1890), (2, 'Shuttle Club', 1921)",
      "INSERT INTO Seat VALUES (1, 1, 'Warden', 2001), (2, 1, 'Clerk', 2010), (3, 2, 'Warden', 2015), "
      "(4, 2, 'Member', 2019), (2, 2, 'Member', 2012)"};
  return statements;
}

class ValueNamingTheFarEndOfALinkAsks : public own_database::AskSuite {};

TEST_F(ValueNamingTheFarEndOfALinkAsks, TheLinksRowsDoNotAnswerWhoHoldsTheValue) {
  static const OwnDatabase asks = {
      "weaving_guilds", guild_statements(),
      "list the wardens of the guilds\ten\tSELECT w.name FROM Seat s JOIN Weaver w ON s.weaver_id = w.weaver_id "
      "WHERE s.post = 'Warden'\n"
      "show the clerks of each guild\ten\tSELECT g.guild_name, w.name FROM Seat s JOIN Weaver w ON s.weaver_id = "
      "w.weaver_id JOIN Guild g ON s.guild_id = g.guild_id WHERE s.post = 'Clerk'\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

static const std::vector<OwnDatabase> kAnswered = {
    {"weaving_guilds", guild_statements(),
     "how many wardens are there\ten\tSELECT count(*) FROM Seat WHERE post = 'Warden'\n"
     "list the names of weavers and the guilds where they are clerks\ten\tSELECT w.name, g.guild_name FROM Seat s "
     "JOIN Weaver w ON s.weaver_id = w.weaver_id JOIN Guild g ON s.guild_id = g.guild_id WHERE s.post = 'Clerk'\n"}};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueNamingTheFarEndOfALinkAsks, kAnswered)

}  // namespace
