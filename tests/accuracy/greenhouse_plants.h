// A small table of plants and the gardeners who tend them, shared by the
// tests of counts: a column whose values repeat (gardener, glasshouse), a
// key, a name and an amount.
#pragma once

#include <vector>

namespace own_database {

inline const std::vector<const char*>& greenhouse_plants() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE plants (plant_id INTEGER PRIMARY KEY, plant_name TEXT, gardener TEXT, glasshouse TEXT, "
      "height_cm INTEGER)",
      "INSERT INTO plants VALUES (1, 'Basil', 'Ruth', 'East', 30), (2, 'Fern', 'Ruth', 'East', 55), "
      "(3, 'Lily', 'Omar', 'West', 40), (4, 'Mint', 'Omar', 'East', 20), (5, 'Sage', 'Ines', 'West', 35), "
      "(6, 'Thyme', 'Ruth', 'North', 15)"};
  return statements;
}

}  // namespace own_database
