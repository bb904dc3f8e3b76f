// "List cakes baked on at least 2 trays": the verb's doer names a reference
// of the cakes (baker_id), one the join does not take. That reference is
// declared to lead to the bakers, whose records the statement does not read,
// so it is no other way the cakes and trays are related: the ask is claimed.
// A reference with no declared link may lead to a table read, and still
// holds the claim back.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& doer_verb_bakery_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"bakehouse_trays",
       {"CREATE TABLE baker (baker_id INTEGER PRIMARY KEY, baker_name TEXT)",
        "CREATE TABLE cake (cake_id INTEGER PRIMARY KEY, cake_name TEXT, baker_id INTEGER REFERENCES "
        "baker(baker_id))",
        "CREATE TABLE tray (tray_id INTEGER PRIMARY KEY, cake_id INTEGER REFERENCES cake(cake_id), tray_date TEXT)",
        "INSERT INTO baker VALUES (1, 'Ilse'), (2, 'Marek')",
        "INSERT INTO cake VALUES (1, 'Poppy roll', 1), (2, 'Honey slab', 2), (3, 'Quince tart', 1)",
        "INSERT INTO tray VALUES (1, 1, '2024-02-01'), (2, 1, '2024-02-03'), (3, 2, '2024-02-03'), "
        "(4, 3, '2024-02-04'), (5, 3, '2024-02-05'), (6, 3, '2024-02-06')"},
       "List cakes baked on at least 2 trays\ten\tSELECT T1.cake_name FROM cake AS T1 JOIN tray AS T2 ON "
       "T1.cake_id = T2.cake_id GROUP BY T1.cake_id HAVING COUNT(*) >= 2\n"},
  };
  return databases;
}

class DoerOfAVerbReferringElsewhereAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(DoerOfAVerbReferringElsewhereAsks, doer_verb_bakery_databases())

}  // namespace
