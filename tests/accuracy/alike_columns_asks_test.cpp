// Two columns of one record named alike ("felled_on" and "milled_on" for a
// date, "min_grade" and "max_grade" for a grade): an ask that names one of
// them, by its own word, is answered with it; one that says only what both
// are ("dated after June 2021", "a grade over 3") does not say which, and is
// declined rather than read with the first. A record's own date beside
// another ("delivery_date" beside "due_date" of a delivery) is the one a bare
// period means.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& alike_columns_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"sawmill",
       {"CREATE TABLE logs (log_id INTEGER PRIMARY KEY, log_label TEXT, felled_on DATE, milled_on DATE, "
        "min_width_cm REAL, max_width_cm REAL, min_grade INTEGER, max_grade INTEGER)",
        "CREATE TABLE deliveries (delivery_id INTEGER PRIMARY KEY, log_id INTEGER REFERENCES logs(log_id), "
        "delivery_date DATE, due_date DATE, price REAL)",
        "INSERT INTO logs VALUES (1, 'oak A', '2021-03-02', '2022-01-10', 31.0, 44.5, 1, 3), "
        "(2, 'oak B', '2020-11-20', '2021-06-01', 28.0, 35.0, 2, 2), "
        "(3, 'ash C', '2022-02-14', '2022-09-30', 40.5, 52.0, 4, 5), "
        "(4, 'elm D', '2021-08-09', '2023-03-03', 22.0, 41.0, 2, 4)",
        "INSERT INTO deliveries VALUES (1, 1, '2022-02-01', '2022-01-25', 900.0), (2, 2, '2021-07-15', "
        "'2021-08-01', 640.0), (3, 3, '2022-10-12', '2022-11-01', 1250.0), (4, 4, '2023-04-02', '2023-03-20', "
        "700.0)"},
       "list the logs felled in 2021\ten\tSELECT log_label FROM logs WHERE felled_on LIKE '2021%'\n"
       "show the logs whose max width is over 42\ten\tSELECT log_label FROM logs WHERE max_width_cm > 42\n"
       "show the logs whose max grade is over 3\ten\tSELECT log_label FROM logs WHERE max_grade > 3\n"
       // "min" of a column's name asks no minimum of the records
       "show the logs whose min width is under 30\ten\tSELECT log_label FROM logs WHERE min_width_cm < 30\n"
       "how many deliveries were there in 2022?\ten\tSELECT count(*) FROM deliveries WHERE delivery_date LIKE "
       "'2022%'\n"},
  };
  return databases;
}

class AlikeColumns : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(AlikeColumns, alike_columns_databases())

TEST_F(AlikeColumns, AWordBothColumnsHoldIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "list the logs dated after 2021-06-01", "en"},
      {0, "List the labels of logs with grade over 3.", "en"},
      {0, "show the logs whose width is over 42", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(alike_columns_databases(), asks, dir_), "");
}

}  // namespace
