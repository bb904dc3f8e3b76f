// "What is the total miles of the truck Bluebell?": the trucks keep no
// miles; the runs that refer to a truck do. Summed or averaged whole, with
// no groups, that column is of the records referring to the truck the ask
// holds, so the answer is claimed. (Shown as it is, a column of records that
// refer to the owner stays another thing than the owner's.)
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& haulage_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"haulage_yard",
       {"CREATE TABLE route (route_id INTEGER PRIMARY KEY, route_name TEXT)",
        "CREATE TABLE Trucks (truck_id INTEGER PRIMARY KEY, Truck TEXT, depot TEXT)",
        "CREATE TABLE run_log (route_id INTEGER REFERENCES route(route_id), truck_id INTEGER REFERENCES "
        "Trucks(truck_id), Stops INTEGER, Miles INTEGER)",
        "INSERT INTO route VALUES (1, 'Coast loop'), (2, 'Hill spur'), (3, 'Town ring')",
        "INSERT INTO Trucks VALUES (1, 'Bluebell', 'North'), (2, 'Marigold', 'South'), (3, 'Thistle', 'North')",
        "INSERT INTO run_log VALUES (1, 1, 12, 140), (2, 1, 5, 60), (3, 2, 20, 35), (1, 3, 11, 150), "
        "(3, 1, 18, 30), (2, 2, 6, 70)"},
       "What is the total miles of the truck Bluebell?\ten\tSELECT SUM(T2.Miles) FROM Trucks AS T1 JOIN run_log AS "
       "T2 ON T1.truck_id = T2.truck_id WHERE T1.Truck = 'Bluebell'\n"
       "give the average miles of the truck Bluebell\ten\tSELECT AVG(T2.Miles) FROM Trucks AS T1 JOIN run_log AS T2 "
       "ON T1.truck_id = T2.truck_id WHERE T1.Truck = 'Bluebell'\n"},
  };
  return databases;
}

class TotalOfAReferringTablesColumnAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TotalOfAReferringTablesColumnAsks, haulage_databases())

}  // namespace
