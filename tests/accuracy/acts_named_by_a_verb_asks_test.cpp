// Records kept or left out by the rows of the act a past verb names:
// "inspected" names a table of inspections as "repaired" names one of
// repairs. The "-ion" noun of a verb in "-ted" was no name of its table, so
// "bridges never inspected" was declined; and a verb said before a negation
// in a clause of its own ("inspected but never repaired") went unread once
// the negation was written, so its records were not kept.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& acts_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"crossings",
       {"CREATE TABLE bridge (bridge_id INTEGER PRIMARY KEY, bridge_name TEXT, river TEXT, span_m INTEGER)",
        "CREATE TABLE inspection (insp_id INTEGER PRIMARY KEY, bridge_id INTEGER REFERENCES bridge(bridge_id), "
        "insp_date TEXT, grade TEXT)",
        "CREATE TABLE repairs (repair_id INTEGER PRIMARY KEY, bridge_id INTEGER REFERENCES bridge(bridge_id), "
        "cost INTEGER, contractor TEXT)",
        "INSERT INTO bridge VALUES (1, 'Harl Viaduct', 'Teme', 140), (2, 'Mossop Arch', 'Lugg', 35), (3, 'Quill "
        "Footway', 'Teme', 22), (4, 'Stanner Span', 'Arrow', 80), (5, 'Wyle Crossing', 'Lugg', 60)",
        "INSERT INTO inspection VALUES (1, 1, '2023-04-02', 'B'), (2, 2, '2023-05-11', 'C'), (3, 1, '2024-03-20', "
        "'A'), (4, 4, '2024-06-01', 'B')",
        "INSERT INTO repairs VALUES (1, 2, 12000, 'Kestrel Works'), (2, 5, 4500, 'Lowe and Sons')"},
       "which bridges were never inspected\ten\tSELECT bridge_name FROM bridge WHERE bridge_id NOT IN (SELECT "
       "bridge_id FROM inspection)\n"
       "list the bridges that were inspected but never repaired\ten\tSELECT bridge_name FROM bridge WHERE "
       "bridge_id IN (SELECT bridge_id FROM inspection) AND bridge_id NOT IN (SELECT bridge_id FROM repairs)\n"
       "bridges repaired but not inspected\ten\tSELECT bridge_name FROM bridge WHERE bridge_id IN (SELECT "
       "bridge_id FROM repairs) AND bridge_id NOT IN (SELECT bridge_id FROM inspection)\n"},
  };
  return databases;
}

class ActsNamedByAVerb : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ActsNamedByAVerb, acts_databases())

}  // namespace
