// "How many stays does kennel K-C have?": the tagger takes "kennel" for a
// participle, and a participle whose word names a table says the records
// have related rows there. The word names the kennels the statement reads
// already; the longer name that holds it (kennel_visits) is no table the
// stays must have rows in. Kennel K-C was never visited, so reading it so
// counted none of its stays. Scored against hand-written SQL on SQLite,
// PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& noun_taken_for_a_verb_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"kennel_stays",
       {"CREATE TABLE kennels (kennel_id INTEGER PRIMARY KEY, kennel_code TEXT, size_m2 INTEGER)",
        "INSERT INTO kennels VALUES (1, 'K-A', 4), (2, 'K-B', 6), (3, 'K-C', 5)",
        "CREATE TABLE stays (stay_id INTEGER PRIMARY KEY, kennel_id INTEGER REFERENCES kennels(kennel_id), dog_name "
        "TEXT, fee REAL)",
        "INSERT INTO stays VALUES (1, 1, 'Rex', 60), (2, 2, 'Luna', 40), (3, 3, 'Milo', 20), (4, 3, 'Kira', 80)",
        "CREATE TABLE kennel_visits (visit_id INTEGER PRIMARY KEY, kennel_id INTEGER REFERENCES kennels(kennel_id), "
        "visit_date TEXT, visitor_count INTEGER)",
        "INSERT INTO kennel_visits VALUES (1, 1, '2024-05-01', 3), (2, 2, '2024-05-04', 1)"},
       "How many stays does kennel K-C have?\ten\tSELECT count(*) FROM stays s JOIN kennels k ON k.kennel_id = "
       "s.kennel_id WHERE k.kennel_code = 'K-C'\n"
       "How many stays does kennel K-A have?\ten\tSELECT count(*) FROM stays s JOIN kennels k ON k.kennel_id = "
       "s.kennel_id WHERE k.kennel_code = 'K-A'\n"},
  };
  return databases;
}

class NounTakenForAVerbAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(NounTakenForAVerbAsks, noun_taken_for_a_verb_databases())

}  // namespace
