// A word that is both a state a column stores and the verb whose past form
// names another column of the records ("open" of a status 'open' and of
// opened_year): after "did" it is the verb ("What year did the shop Crumb
// open?"), and a statement that also keeps the records in that state reads
// it twice, answering with no shop where the one asked about is closed. The
// ask is declined with the word listed. Said as the state ("Which shops are
// open?") or with the past form ("was ... opened") it reads once and is
// answered. On a database of the tests' own, scored against hand-written
// SQL on SQLite.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& state_word_bakery_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"bakeries",
       {"CREATE TABLE shop (shop_id INTEGER PRIMARY KEY, shop_name TEXT, status TEXT, opened_year INTEGER)",
        "INSERT INTO shop VALUES (1, 'Crumb', 'open', 2011), (2, 'Rye Corner', 'closed', 1998), (3, 'Oven Door', "
        "'open', 2019), (4, 'Flour Mill', 'closed', 2005)"},
       "Which shops are open?\ten\tSELECT shop_name FROM shop WHERE status = 'open'\n"
       "How many shops are open?\ten\tSELECT count(*) FROM shop WHERE status = 'open'\n"
       "What year was the shop Crumb opened?\ten\tSELECT opened_year FROM shop WHERE shop_name = 'Crumb'\n"
       "Which shops opened after 2000?\ten\tSELECT shop_name FROM shop WHERE opened_year > 2000\n"},
  };
  return databases;
}

class StateWordReadAsAColumnsVerb : public own_database::AskSuite {};

TEST_F(StateWordReadAsAColumnsVerb, TheVerbAfterDidIsNoStateToo) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What year did the shop Crumb open?", "en", "open"},
      {0, "What year did Rye Corner open?", "en", "open"},
      {0, "In which year did the shop Oven Door open?", "en", "open"},
  };
  EXPECT_EQ(own_database::claimed_among(state_word_bakery_databases(), asks, dir_), "");
}

OWN_DATABASE_EVERY_ASK_ANSWERED_TEST(StateWordReadAsAColumnsVerb, Sqlite, state_word_bakery_databases())

}  // namespace
