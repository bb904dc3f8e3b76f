// An adjective that measures several columns of the records ("long": a
// duration, a distance) ranks by the one the ask names after it ("the
// longest trip distance"); where the ask names none, the adjective keeps its
// own reading.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& measure_named_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"canoe_trips",
       {"CREATE TABLE trip (trip_id INTEGER PRIMARY KEY, river TEXT, duration_min INTEGER, distance_km REAL)",
        "INSERT INTO trip VALUES (1, 'Alder', 300, 12.5), (2, 'Birch', 90, 31.0), (3, 'Cedar', 150, 8.0)"},
       "What is the longest trip distance?\ten\tSELECT max(distance_km) FROM trip\n"
       "What is the shortest trip distance?\ten\tSELECT min(distance_km) FROM trip\n"},
  };
  return databases;
}

class MeasureNamedAfterSuperlativeAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(MeasureNamedAfterSuperlativeAsks, measure_named_databases())

}  // namespace
