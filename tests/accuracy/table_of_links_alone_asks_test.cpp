// "What are the features of Pine Lodge?" of a schema keeping a lodge's
// features in a table of links (a lodge's id beside a feature's id) and
// their names in another table: a noun that names the table of links as
// closely as the table of features must not be answered by the rows of
// links alone. Their columns only refer to other records, so the answer
// shows two ids and none of what was asked, whatever it shows of the lodge
// beside them; the noun is declined. Asks answered through the links (the
// lodges with a feature, the feature names of each lodge, a count of
// links) are answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& lodge_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"mountain_lodges",
       {"CREATE TABLE Lodge (lodge_id INTEGER PRIMARY KEY, lodge_name TEXT, beds INTEGER)",
        "CREATE TABLE Lodge_feature (feature_id INTEGER PRIMARY KEY, feature_name TEXT)",
        "CREATE TABLE Has_feature (lodge_id INTEGER REFERENCES Lodge(lodge_id), "
        "feature_id INTEGER REFERENCES Lodge_feature(feature_id))",
        "INSERT INTO Lodge VALUES (1, 'Pine Lodge', 24), (2, 'Cedar Hut', 8), (3, 'Birch Cabin', 12)",
        "INSERT INTO Lodge_feature VALUES (1, 'Sauna'), (2, 'Drying Room'), (3, 'Wood Stove'), (4, 'Boot Rack')",
        "INSERT INTO Has_feature VALUES (1, 1), (1, 2), (1, 4), (2, 3), (3, 3), (3, 4)"},
       "which lodges have a Sauna\ten\tSELECT T1.lodge_name FROM Lodge AS T1 JOIN Has_feature AS T2 ON T1.lodge_id = "
       "T2.lodge_id JOIN Lodge_feature AS T3 ON T2.feature_id = T3.feature_id WHERE T3.feature_name = 'Sauna'\n"
       "list the lodges and the feature names they have\ten\tSELECT T1.lodge_name, T3.feature_name FROM Lodge AS T1 "
       "JOIN Has_feature AS T2 ON T1.lodge_id = T2.lodge_id JOIN Lodge_feature AS T3 ON T2.feature_id = "
       "T3.feature_id\n"
       "How many features does each lodge have?\ten\tSELECT T1.lodge_name, count(*) FROM Lodge AS T1 JOIN "
       "Has_feature AS T2 ON T1.lodge_id = T2.lodge_id GROUP BY T1.lodge_id\n"},
  };
  return databases;
}

class TableOfLinksAloneAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TableOfLinksAloneAsks, lodge_databases())

TEST_F(TableOfLinksAloneAsks, RecordsShownByTheirLinksAloneAreDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What are the features of Pine Lodge?", "en", "features"},
      {0, "list the features", "en", "features"},
      // the lodge shown beside the links: still nothing of the features
      {0, "what features does Cedar Hut offer", "en", "features"},
      {0, "Which features does Birch Cabin have?", "en", "features"},
  };
  EXPECT_EQ(own_database::claimed_among(lodge_databases(), asks, dir_), "");
}

}  // namespace
