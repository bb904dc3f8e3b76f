// "How many seats do the minibuses have in total": the parser may hang "how" and
// "many" each on the noun. Taken alone first, "how" left "many" no group of
// its own, so the noun went without its quantity words, the column was listed
// row by row and the answer declined. "how" now goes with its quantity word.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& minibus_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"minibus_fleet",
       {"CREATE TABLE minibus (bus_id INTEGER PRIMARY KEY, plate TEXT, seats INTEGER, depot TEXT)",
        "INSERT INTO minibus VALUES (1, 'KX12 RTY', 16, 'Harle'), (2, 'LM09 PQA', 12, 'Harle'), (3, 'BT71 ZZE', 22, "
        "'Corve'), (4, 'OP66 WER', 9, 'Corve')"},
       "How many seats do the minibuses have in total\ten\tSELECT SUM(seats) FROM minibus\n"
       "How many seats do the minibuses at depot Corve have\ten\tSELECT SUM(seats) FROM minibus WHERE depot = "
       "'Corve'\n"
       "How many minibuses are there\ten\tSELECT COUNT(*) FROM minibus\n"},
  };
  return databases;
}

class TotalAskedWithHowHungBesideManyAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(TotalAskedWithHowHungBesideManyAsks, minibus_databases())

}  // namespace
