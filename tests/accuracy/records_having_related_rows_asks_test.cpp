// "the cabin numbers of the cabins having bookings with status code Held"
// answered by each cabin once per booking, beside the booking's key: the
// word after "having" (or "with", articles and the words of its phrase
// between) says what the cabins listed have, a condition on them, not other
// records the ask lists beside them. The repeated rows are declined with the
// table named, as where the ask names no related records at all. Scored on
// SQLite.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& having_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"lake_cabins",
       {"CREATE TABLE cabin (cabin_id INTEGER PRIMARY KEY, cabin_number TEXT, beds INTEGER)",
        "CREATE TABLE cabin_booking (booking_id INTEGER PRIMARY KEY, cabin_id INTEGER, status_code TEXT, "
        "nights INTEGER, FOREIGN KEY (cabin_id) REFERENCES cabin (cabin_id))",
        "CREATE TABLE guest (guest_id INTEGER PRIMARY KEY, name TEXT)",
        "INSERT INTO cabin VALUES (1, 'C-11', 2), (2, 'C-12', 4), (3, 'D-01', 3)",
        "INSERT INTO cabin_booking VALUES (1, 1, 'Held', 2), (2, 1, 'Held', 5), (3, 2, 'Void', 1), (4, 3, 'Held', 3), "
        "(5, 2, 'Held', 2), (6, 1, 'Void', 4)"},
       ""},
      {"kite_sales",
       {"CREATE TABLE kite (kite_id INTEGER PRIMARY KEY, title TEXT, maker TEXT)",
        "CREATE TABLE kite_market_estimation (estimation_id INTEGER PRIMARY KEY, kite_id INTEGER, low_estimate REAL, "
        "high_estimate REAL, kind TEXT, FOREIGN KEY (kite_id) REFERENCES kite (kite_id))",
        "INSERT INTO kite VALUES (1, 'Red Box', 'Arlo'), (2, 'Sky Eel', 'Bree'), (3, 'Dart', 'Cole')",
        "INSERT INTO kite_market_estimation VALUES (1, 1, 10, 40, 'retail'), (2, 1, 12, 35, 'trade'), "
        "(3, 2, 20, 90, 'retail'), (4, 3, 5, 25, 'trade'), (5, 1, 11, 38, 'retail')"},
       ""},
  };
  return databases;
}

class RecordsHavingRelatedRows : public own_database::AskSuite {};

TEST_F(RecordsHavingRelatedRows, RowsRepeatedPerRelatedRowAreDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "Show the cabin numbers of the cabins having bookings with status code \"Held\".", "en", "table cabin_booking"},
      {1, "show titles of the kites with a market estimation of kind retail", "en", "table kite_market_estimation"},
  };
  EXPECT_EQ(own_database::claimed_among(having_databases(), asks, dir_), "");
}

}  // namespace
