// "What are the skater ids on session 4?": the number right after the word
// for sessions picks the session numbered 4. Compared with the skaters' own
// key instead, it picks skater 4, whom the ask never named, and the rows of
// every session he skated in were claimed. A number after a word naming a
// table the statement reads, compared only with keys of other tables, is
// now unread, and the ask declined with it named; numbers compared with a
// column of their own ("more than 10 laps") are read as before. A database
// of the tests' own, scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& rink_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"rink",
       {"CREATE TABLE skater (skater_id INTEGER PRIMARY KEY, skater_name VARCHAR(20), club VARCHAR(20))",
        "CREATE TABLE session (session_id INTEGER PRIMARY KEY, rink VARCHAR(20), held_on DATE)",
        "CREATE TABLE entry (entry_id INTEGER PRIMARY KEY, session_id INTEGER REFERENCES session(session_id), "
        "skater_id INTEGER REFERENCES skater(skater_id), laps INTEGER)",
        "INSERT INTO skater VALUES (1, 'Ines', 'North'), (2, 'Tarek', 'South'), (3, 'Wen', 'North'), (4, 'Pavla', "
        "'East'), (5, 'Odo', 'South')",
        "INSERT INTO session VALUES (1, 'Arena', '2024-01-05'), (2, 'Pond', '2024-01-12'), (3, 'Arena', "
        "'2024-01-19'), (4, 'Pond', '2024-01-26')",
        "INSERT INTO entry VALUES (1, 1, 1, 12), (2, 1, 2, 9), (3, 2, 3, 15), (4, 2, 1, 11), (5, 3, 4, 8), (6, 3, "
        "5, 14), (7, 4, 2, 10), (8, 4, 3, 13), (9, 4, 4, 7)"},
       "How many entries have more than 10 laps?\ten\tSELECT count(*) FROM entry WHERE laps > 10\n"
       "Which sessions were held at rink Pond? Give the session ids.\ten\tSELECT session_id FROM session WHERE "
       "rink = 'Pond'\n"},
  };
  return databases;
}

class NumberOfANamedRecordAsks : public own_database::AskSuite {};

TEST_F(NumberOfANamedRecordAsks, ANumberReadAsAnotherTablesKeyIsUnread) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What are the skater ids on session 4?", "en", "4"},
      {0, "What are the entry ids on session 2?", "en", "2"},
  };
  EXPECT_EQ(own_database::claimed_among(rink_databases(), asks, dir_), "");
}

TEST_F(NumberOfANamedRecordAsks, NoAskIsClaimedWrong) {
  const OwnDatabase asks{rink_databases().front().name, rink_databases().front().statements,
                         "What are the skater ids on session 4?\ten\tSELECT skater_id FROM entry WHERE session_id = "
                         "4\n"
                         "What are the entry ids on session 2?\ten\tSELECT entry_id FROM entry WHERE session_id = "
                         "2\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED(NumberOfANamedRecordAsks, rink_databases())

}  // namespace
