// Ports in three countries and the ferries based at them, shared by the
// tests of negated places and negated quoted values.
#pragma once

#include <vector>

namespace own_database {

inline const std::vector<const char*>& ferry_ports() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE port (port_id INTEGER PRIMARY KEY, port_name VARCHAR(20), country VARCHAR(20), berths INTEGER)",
      "CREATE TABLE ferry (ferry_id INTEGER PRIMARY KEY, ferry_name VARCHAR(20), home_port_id INTEGER REFERENCES "
      "port(port_id), seats INTEGER)",
      "INSERT INTO port VALUES (1, 'Bergen', 'Norway', 12), (2, 'Aarhus', 'Denmark', 8), (3, 'Malmo', 'Sweden', "
      "6), (4, 'Stavanger', 'Norway', 9), (5, 'Esbjerg', 'Denmark', 5), (6, 'Visby', 'Sweden', 3)",
      "INSERT INTO ferry VALUES (1, 'Skarv', 1, 400), (2, 'Tern', 1, 250), (3, 'Lomvi', 2, 300), (4, 'Alke', 4, "
      "120), (5, 'Ejder', 3, 500)"};
  return statements;
}

}  // namespace own_database
