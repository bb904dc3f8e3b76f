// "members with at least two passes": a number said in words counts the
// related records. Spelled like a part of a column's name ("two" beside
// date_valid_to, "one" inside phone_number), it names no column, so the
// statement shows none beside the groups and the ask is claimed.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& pass_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"leisure_centre",
       {"CREATE TABLE Members (member_id INTEGER PRIMARY KEY, member_first_name TEXT, member_last_name TEXT, "
        "phone_number TEXT)",
        "CREATE TABLE Member_Passes (pass_id INTEGER PRIMARY KEY, member_id INTEGER REFERENCES Members(member_id), "
        "pass_type TEXT, date_valid_from DATE, date_valid_to DATE)",
        "INSERT INTO Members VALUES (1, 'Ana', 'Ruiz', '555-1'), (2, 'Ben', 'Sanz', '555-2'), (3, 'Cid', 'Mora', "
        "'555-3')",
        "INSERT INTO Member_Passes VALUES (1, 1, 'gym', '2024-01-01', '2025-01-01'), (2, 1, 'pool', '2024-02-01', "
        "'2025-02-01'), (3, 2, 'gym', '2024-03-01', '2025-03-01'), (4, 3, 'gym', '2024-01-01', '2025-01-01'), "
        "(5, 3, 'spa', '2024-05-01', '2025-05-01'), (6, 3, 'pool', '2024-06-01', '2025-06-01')"},
       "Show the id and last name of every member with at least two passes.\ten\tSELECT member_id, "
       "member_last_name FROM Members JOIN Member_Passes USING (member_id) GROUP BY member_id HAVING COUNT(*) >= 2\n"},
  };
  return databases;
}

class SpelledNumberAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SpelledNumberAsks, pass_databases())

}  // namespace
