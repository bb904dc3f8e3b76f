// A column declared yes/no (BOOL) in SQLite keeps whatever was written in
// it, often the letters 'T' and 'F'. The state an ask says of the records
// ("the voyages where they are skipper") is compared with the stored letter:
// compared with a truth (= 1) it matched no row, and the ask went
// unanswered. Scored against hand-written SQL on SQLite alone: the other
// servers keep such a column as a truth or a number, not as letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& letter_flag_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"harbour_crews",
       {"CREATE TABLE sailor (sailor_id INTEGER PRIMARY KEY, name TEXT, rank_title TEXT)",
        "CREATE TABLE voyage (voyage_id INTEGER PRIMARY KEY, port TEXT, year INTEGER)",
        "CREATE TABLE sailor_voyage (sailor_id INTEGER, voyage_id INTEGER, Is_Skipper BOOL, "
        "PRIMARY KEY (sailor_id, voyage_id), FOREIGN KEY (sailor_id) REFERENCES sailor (sailor_id), "
        "FOREIGN KEY (voyage_id) REFERENCES voyage (voyage_id))",
        "INSERT INTO sailor VALUES (1, 'Ada Brenn', 'mate'), (2, 'Colm Dray', 'bosun'), (3, 'Eira Fosk', 'cook'), "
        "(4, 'Gus Hale', 'mate')",
        "INSERT INTO voyage VALUES (1, 'Oban', 2001), (2, 'Tromso', 2003), (3, 'Cadiz', 2005)",
        "INSERT INTO sailor_voyage VALUES (1, 1, 'T'), (2, 1, 'F'), (2, 2, 'T'), (3, 3, 'F'), (4, 3, 'T'), "
        "(1, 2, 'F')"},
       "show the names of sailors and the ports of the voyages where they are skipper\ten\t"
       "SELECT T1.name, T3.port FROM sailor AS T1 JOIN sailor_voyage AS T2 ON T1.sailor_id = T2.sailor_id "
       "JOIN voyage AS T3 ON T2.voyage_id = T3.voyage_id WHERE T2.Is_Skipper = 'T'\n"},
  };
  return databases;
}

class YesNoColumnOfStoredLetters : public own_database::AskSuite {};

TEST_F(YesNoColumnOfStoredLetters, TheStateIsComparedWithTheStoredLetter) {
  std::string absent;
  EXPECT_EQ(own_database::failures_on(own_database::Server::Sqlite, letter_flag_databases(), dir_, absent), "");
}

}  // namespace
