// "What are the features of Pine Lodge?" of a schema keeping a lodge's
// features in a table of links (a lodge's id beside a feature's id) and
// their names in another table: a noun that names the table of links as
// closely as the table of features must not be answered by the rows of
// links alone. Their columns only refer to other records, so the answer
// shows two ids and none of what was asked; the noun is declined.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

class TableOfLinksAloneAsks : public own_database::AskSuite {};

TEST_F(TableOfLinksAloneAsks, RecordsShownByTheirLinksAloneAreDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"mountain_lodges",
       {"CREATE TABLE Lodge (lodge_id INTEGER PRIMARY KEY, lodge_name TEXT, beds INTEGER)",
        "CREATE TABLE Lodge_feature (feature_id INTEGER PRIMARY KEY, feature_name TEXT)",
        "CREATE TABLE Has_feature (lodge_id INTEGER REFERENCES Lodge(lodge_id), "
        "feature_id INTEGER REFERENCES Lodge_feature(feature_id))",
        "INSERT INTO Lodge VALUES (1, 'Pine Lodge', 24), (2, 'Cedar Hut', 8), (3, 'Birch Cabin', 12)",
        "INSERT INTO Lodge_feature VALUES (1, 'Sauna'), (2, 'Drying Room'), (3, 'Wood Stove'), (4, 'Boot Rack')",
        "INSERT INTO Has_feature VALUES (1, 1), (1, 2), (1, 4), (2, 3), (3, 3), (3, 4)"},
       ""},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "What are the features of Pine Lodge?", "en", "features"},
      {0, "list the features", "en", "features"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
