// "the rental dates and return dates of every rental" beside a column
// return_date: the parse may read "return" as an imperative of a second
// clause ("... and return the dates"), whose "dates" then names the rental
// date again, and the return dates are lost. A word that frames asks but
// opens the whole name of a column the statement leaves unused is no frame
// of the ask: it stays unread and the ask is declined. Where the statement
// uses the column, or the imperative is followed by no such name, the ask
// is answered, as are asks framed by a verb that relates nothing ("the
// names that correspond to each tool"). A database of the tests' own,
// scored against hand-written SQL.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& tool_rental_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"tool_rentals",
       {"CREATE TABLE tool (tool_id INTEGER PRIMARY KEY, tool_name VARCHAR(20), kind VARCHAR(10))",
        "CREATE TABLE rental (rental_id INTEGER PRIMARY KEY, tool_id INTEGER REFERENCES tool(tool_id), rental_date "
        "DATE, return_date DATE, fee INTEGER)",
        "INSERT INTO tool VALUES (1, 'Auger', 'garden'), (2, 'Planer', 'wood'), (3, 'Trowel', 'garden')",
        "INSERT INTO rental VALUES (1, 1, '2024-05-01', '2024-05-03', 12), (2, 2, '2024-05-02', '2024-05-02', 8), "
        "(3, 1, '2024-05-06', '2024-05-09', 15), (4, 3, '2024-05-07', NULL, 10), (5, 2, '2024-05-10', "
        "'2024-05-12', 9)"},
       "What are the return dates of the rentals of tool Auger?\ten\tSELECT return_date FROM rental WHERE tool_id = "
       "1\n"
       "Show the rental dates of the rentals of tool Planer.\ten\tSELECT rental_date FROM rental WHERE tool_id = 2\n"
       "What are the tool names and kinds that correspond to each tool?\ten\tSELECT tool_name, kind FROM tool\n"},
  };
  return databases;
}

class FrameWordOpeningAColumnNameAsks : public own_database::AskSuite {};

TEST_F(FrameWordOpeningAColumnNameAsks, AnImperativeThatSpellsAnUnusedColumnIsUnread) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What are the rental dates and return dates of the rentals of tool Auger?", "en", "return"},
      {0, "list the rental dates and return dates of every rental", "en", "return"},
      {0, "Show the rental date and return date of rentals of the Planer.", "en", "return"},
  };
  EXPECT_EQ(own_database::claimed_among(tool_rental_databases(), asks, dir_), "");
}

TEST_F(FrameWordOpeningAColumnNameAsks, NoAskIsClaimedWrong) {
  const OwnDatabase asks{tool_rental_databases().front().name, tool_rental_databases().front().statements,
                         "list the rental dates and return dates of every rental\ten\tSELECT rental_date, "
                         "return_date FROM rental\n"
                         "What are the rental dates and return dates of the rentals of tool Auger?\ten\tSELECT "
                         "rental_date, return_date FROM rental WHERE tool_id = 1\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED(FrameWordOpeningAColumnNameAsks, tool_rental_databases())

}  // namespace
