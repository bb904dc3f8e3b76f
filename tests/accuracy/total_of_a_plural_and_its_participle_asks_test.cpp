// A column named by the plural it keeps a number of and the participle of
// what was done with them (Pies_Baked, Marks_Awarded): "the total number of
// pies baked" is the total of the column, not a count of its values. The
// term the ask names it by ends in the plural, not in the name's last word,
// so the column was counted instead; the participle written in the ask now
// tells the column keeps how many.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& pie_fair_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pie_fair",
       {"CREATE TABLE stall (stall_id INTEGER PRIMARY KEY, stall_name TEXT, town TEXT, Pies_Baked INTEGER)",
        "CREATE TABLE judge_visit (visit_id INTEGER PRIMARY KEY, stall_id INTEGER REFERENCES stall(stall_id), "
        "Marks_Awarded INTEGER)",
        "INSERT INTO stall VALUES (1, 'Crust and Crumb', 'Hendry', 120), (2, 'Pastry Lane', 'Oakhollow', 85), "
        "(3, 'The Lattice', 'Hendry', 40), (4, 'Golden Pleat', 'Marrow', 66)",
        "INSERT INTO judge_visit VALUES (1, 1, 7), (2, 1, 9), (3, 2, 6), (4, 3, 8), (5, 4, 5), (6, 4, 9)"},
       "Tell me the total number of pies baked\ten\tSELECT SUM(Pies_Baked) FROM stall\n"
       "how many marks were awarded to Pastry Lane in total\ten\tSELECT SUM(T2.Marks_Awarded) FROM stall AS T1 JOIN "
       "judge_visit AS T2 ON T1.stall_id = T2.stall_id WHERE T1.stall_name = 'Pastry Lane'\n"
       "How many stalls are there in Hendry\ten\tSELECT COUNT(*) FROM stall WHERE town = 'Hendry'\n"},
  };
  return databases;
}

class TotalOfAPluralAndItsParticipleAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TotalOfAPluralAndItsParticipleAsks, pie_fair_databases())

}  // namespace
