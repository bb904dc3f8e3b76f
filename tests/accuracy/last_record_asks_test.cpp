// The last or first records, said with a limit word alone ("the last
// delivery", "the first 2 deliveries", "the latest delivery"): the records
// dated latest or earliest by the column that dates them, not the order of
// their keys. On small databases of the tests' own (keys that do not follow
// the dates), each ask scored against hand-written SQL on SQLite, PostgreSQL
// and MariaDB, row order compared: it must be answered rightly and claimed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& last_record_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"depot",
       {"CREATE TABLE deliveries (delivery_id INTEGER PRIMARY KEY, recipient TEXT, delivered_on DATE, parcels "
        "INTEGER)",
        "INSERT INTO deliveries VALUES (1, 'Hale Farm', '2025-03-04', 2), (2, 'Brook Mill', '2025-01-18', 5), "
        "(3, 'Stone Cottage', '2025-05-22', 1), (4, 'Quay House', '2025-02-09', 3)"},
       "what was the last delivery?\ten\tSELECT recipient FROM deliveries ORDER BY delivered_on DESC LIMIT 1\n"
       "what was the first delivery?\ten\tSELECT recipient FROM deliveries ORDER BY delivered_on LIMIT 1\n"
       "what was the latest delivery?\ten\tSELECT recipient FROM deliveries ORDER BY delivered_on DESC LIMIT 1\n"
       "show the last 2 deliveries\ten\tSELECT recipient FROM deliveries ORDER BY delivered_on DESC LIMIT 2\n"},
  };
  return databases;
}

class LastRecord : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(LastRecord, last_record_databases())

}  // namespace
