// "What is the latest launch year?": the superlative's own word reads as
// the schema's columns of moments (the dates kept anywhere), but the column
// named right after it is the one measured; its largest or smallest value
// answers the ask, which is claimed. Where the words after it name no
// measure the statement takes ("the cheapest week fare"), the superlative's
// own word says what it measures.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& fleet_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"island_fleet",
       {"CREATE TABLE ferries (ferry_id INTEGER PRIMARY KEY, ferry_name TEXT, launch_year INTEGER, refit_date DATE)",
        "CREATE TABLE crossings (crossing_id INTEGER PRIMARY KEY, ferry_id INTEGER REFERENCES ferries(ferry_id), "
        "sailing_date DATE, cars INTEGER)",
        "INSERT INTO ferries VALUES (1, 'Gannet', 1994, '2023-04-11'), (2, 'Skerry Star', 2008, '2024-02-20'), "
        "(3, 'Old Tern', 1979, NULL), (4, 'Kelpie', 2016, '2022-10-05')",
        "INSERT INTO crossings VALUES (1, 1, '2025-01-03', 40), (2, 2, '2025-01-04', 52), (3, 4, '2025-01-04', 31)",
        "CREATE TABLE fares (fare_id INTEGER PRIMARY KEY, fare_type TEXT, price REAL)",
        "INSERT INTO fares VALUES (1, 'day', 12.5), (2, 'week', 48.0), (3, 'week', 41.5), (4, 'season', 300.0)"},
       "What is the latest launch year?\ten\tSELECT max(launch_year) FROM ferries\n"
       "what is the earliest launch year of the ferries\ten\tSELECT min(launch_year) FROM ferries\n"
       "What is the price of the cheapest week fare?\ten\tSELECT min(price) FROM fares WHERE fare_type = 'week'\n"},
  };
  return databases;
}

class ExtremeOfAYearNamedAfterItAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ExtremeOfAYearNamedAfterItAsks, fleet_databases())

}  // namespace
